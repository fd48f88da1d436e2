// SPDX-License-Identifier: GPL-3.0-or-later
// Two programs on one books directory, as real processes: the second one
// (headless) says that the books are open elsewhere and leaves without
// writing anything, whether the first is another holder of the books lock
// or ZORVIK itself started through START.EXE in a terminal (tmux); once the
// first has ended, or died, the books open again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "core/store/books_lock.h"
#include "e2e/tmux_pane.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "support/headless_fixture.h"

namespace {

// "the books are already open in another ZORVIK program; leave it and try
// again", as stored.
constexpr std::string_view kOpenElsewhere = "בוש תוסנלו הנממ תאצל שי .תרחא ZORVIK תינכותב רבכ םיחותפ םינותנה";
constexpr std::string_view kMenuLegendTitle = "תינכותה תויורשפא תריחבל םישקמ";
constexpr std::string_view kTransactionsTitle = "תויפסכה תועונתה תמישר";
constexpr std::string_view kExitQuestion = "(ל/כ) תינכותהמ תאצל";
constexpr std::string_view kIntroTitle = "ZORVIK תנכות םע חילצהל דציכ";
constexpr std::string_view kSaved = "םחל";

// Every file of a directory tree with its bytes.
std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      out[e.path().lexically_relative(dir).string()] = headless_test::ReadWholeFile(e.path().string());
  return out;
}

// Runs zorvik headless on `books` with `keys`; the status, and every
// screen dumped (UTF-8) in *screens.
int RunHeadless(const std::string& books, const std::string& keys, std::string* screens) {
  const std::string work = books + "/../work";
  std::filesystem::create_directories(work);
  headless_test::WriteWholeFile(work + "/keys.txt", keys);
  const std::string line = "env -u ZORVIK_DIR -u ZORVIK_DRIVE_A -u ZORVIK_DRIVE_B '" ZORVIK_BIN "' -C '" + books +
                           "' --keys '" + work + "/keys.txt' --screen '" + work +
                           "/screens.txt' --printer off --date 2024-03-15 >/dev/null 2>&1 </dev/null";
  const int status = std::system(line.c_str());
  if (screens) *screens = headless_test::ReadWholeFile(work + "/screens.txt");
  std::filesystem::remove_all(work);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LockRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-lock-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    base_ = base;
    books_ = base_ + "/books";
    std::filesystem::create_directories(books_ + "/A");
  }
  void TearDown() override { std::filesystem::remove_all(base_); }
  std::string base_, books_;
};

TEST_F(LockRun, BooksHeldByAnotherProcessAreLeftAloneUntilItDies) {
  // Another program holds the books: a child that took the books lock.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    SetBooksDirectory(books_);
    const char held = LockBooks() == BooksLockOutcome::Locked ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');

  std::string screen;
  // Keys for a restore follow: the program must have left before them.
  EXPECT_EQ(RunHeadless(books_, "dump Esc F10 F5 \"F\" Space \"F\"", &screen), 1);
  EXPECT_NE(screen.find(std::string(kOpenElsewhere)), std::string::npos) << screen;
  EXPECT_EQ(Tree(books_).size(), 0u);  // not even the month table was made

  kill(holder, SIGKILL);  // it dies without a word
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(RunHeadless(books_, "dump", &screen), 3);  // the script ran out at the introduction
  EXPECT_NE(screen.find(std::string(kIntroTitle)), std::string::npos) << screen;
  close(ready[0]);
  close(ready[1]);
}

class LockTmux : public TmuxBooksTest {};

TEST_F(LockTmux, ASecondProgramWhileStartRunsTheFirstWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartProgram("./START.EXE", "tmux-256color"));
  ASSERT_TRUE(WaitForText(kIntroTitle)) << ScreenDump();
  Press("Space");
  ASSERT_TRUE(WaitForText(kMenuLegendTitle)) << ScreenDump();
  // A transaction saved in the first program.
  Press("F1");
  ASSERT_TRUE(WaitForText(kTransactionsTitle)) << ScreenDump();
  Type("לחם");
  Press("Enter");
  Type("3");
  Press("Enter");
  Type("12.5");
  Press("Enter");
  ASSERT_TRUE(WaitForText("12.50")) << ScreenDump();
  Press("Escape");
  ASSERT_TRUE(WaitForTextGone(kTransactionsTitle)) << ScreenDump();
  WaitForProgramToWait();

  // A second program on the same books, whose keys would restore a backup
  // and save over the transaction: it says why and leaves at once.
  headless_test::WriteWholeFile(BooksDir() + "/A/MOVE.DAT", "");
  const auto before = Tree(BooksDir());
  std::string screens;
  EXPECT_EQ(RunHeadless(BooksDir(), "dump Esc F10 F5 \"F\" Space \"F\" Esc Esc F1 \"x\" Enter Esc Esc \"F\"",
                        &screens),
            1);
  EXPECT_NE(screens.find(std::string(kOpenElsewhere)), std::string::npos) << screens;
  EXPECT_EQ(Tree(BooksDir()), before);

  // The first program goes on and ends; then the books open again.
  Press("F1");
  ASSERT_TRUE(WaitForText("12.50")) << ScreenDump();
  Press("Escape");
  ASSERT_TRUE(WaitForTextGone(kTransactionsTitle)) << ScreenDump();
  Press("Escape");
  ASSERT_TRUE(WaitForText(kExitQuestion)) << ScreenDump();
  Type("F");
  EXPECT_EQ(WaitForProgramEnd(), 0) << ScreenDump();
  EXPECT_EQ(RunHeadless(BooksDir(), "Space F1 dump Esc Esc \"F\"", &screens), 0);
  EXPECT_NE(screens.find(std::string(kSaved)), std::string::npos) << screens;
}

}  // namespace
