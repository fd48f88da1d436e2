// SPDX-License-Identifier: GPL-3.0-or-later
// Odd files in the books, met by the real program: a FIFO named like a data
// file or the help file never blocks it, HELP.DOC linked to /dev/zero or of
// three gigabytes is read no further than its pages, and dangling links
// named like the data files never make it create files outside the books.
// Every run has a time limit, so a program that would block fails instead
// of hanging the suite.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/headless_fixture.h"

namespace {

// " ץבוקל השיג ןיא" (file access denied), as stored; the screen file shows
// it as UTF-8.
constexpr std::string_view kAccessDenied = " ץבוקל השיג ןיא";
constexpr std::string_view kMenuTitle = "תורשפא רחב";
constexpr int kTimedOut = 124;

class SpecialFilesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-special-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    base_ = base;
    books_ = base_ + "/books";
    outside_ = base_ + "/outside";
    std::filesystem::create_directories(books_ + "/A");
    std::filesystem::create_directories(outside_);
    // The launcher, whose date the backup reminder reads.
    ASSERT_TRUE(headless_test::WriteWholeFile(Path("START.EXE"), "launcher"));
  }
  void TearDown() override { std::filesystem::remove_all(base_); }

  std::string Path(const std::string& name) const { return books_ + "/" + name; }
  void Fifo(const std::string& name) const { ASSERT_EQ(mkfifo(Path(name).c_str(), 0644), 0); }
  // Books that start without a word: the month table and the categories of
  // a first run (its introduction closed).
  void StartedBooks() {
    ASSERT_EQ(Run("Space Esc \"F\""), 0);
  }

  // Runs zorvik headless with a time limit; its status (124 when it had to
  // be stopped), the dumped screens in screens_.
  int Run(const std::string& keys) {
    headless_test::WriteWholeFile(base_ + "/keys.txt", keys);
    const std::string line = "cd '" + books_ + "' && timeout -s KILL 60 env -u ZORVIK_DIR -u ZORVIK_DRIVE_A "
                             "-u ZORVIK_DRIVE_B '" ZORVIK_BIN "' --keys '" + base_ + "/keys.txt' --screen '" +
                             base_ + "/screens.txt' --printer off --date 2024-03-15 >/dev/null 2>&1 </dev/null";
    const int status = std::system(line.c_str());
    screens_ = headless_test::ReadWholeFile(base_ + "/screens.txt");
    std::filesystem::remove(base_ + "/screens.txt");
    if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 137)) return kTimedOut;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool Shows(std::string_view text) const { return screens_.find(std::string(text)) != std::string::npos; }

  std::string base_, books_, outside_, screens_;
};

TEST_F(SpecialFilesRun, AFifoNamedLikeTheMonthTableStopsTheStartWithTheAccessMessage) {
  Fifo("INDEX.DAT");
  EXPECT_EQ(Run("dump Esc"), 1);
  EXPECT_TRUE(Shows(kAccessDenied)) << screens_;
  struct stat st;
  ASSERT_EQ(lstat(Path("INDEX.DAT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it is
}

TEST_F(SpecialFilesRun, AFifoNamedLikeTheCategoriesOrTheBalanceIsReportedAndTheProgramGoesOn) {
  StartedBooks();
  std::filesystem::remove(Path("OBJECT.LST"));
  Fifo("OBJECT.LST");
  // The report at start-up, then the balance screen (REMAINDER.DAT below).
  const int status = Run("dump Esc Esc Esc Esc Space Esc Esc \"F\"");
  EXPECT_NE(status, kTimedOut);
  EXPECT_TRUE(Shows(kAccessDenied)) << screens_;

  std::filesystem::remove(Path("OBJECT.LST"));
  StartedBooks();
  Fifo("REMAINDER.DAT");
  // A balance typed in: its writing meets the FIFO.
  EXPECT_NE(Run("Space F8 \"100\" Enter dump Esc Esc Esc Esc Esc \"F\""), kTimedOut);
  EXPECT_TRUE(Shows(kAccessDenied)) << screens_;
}

TEST_F(SpecialFilesRun, HelpThatIsAFifoOrEndlessShowsNothingAndNeverBlocks) {
  StartedBooks();
  Fifo("HELP.DOC");
  EXPECT_EQ(Run("Space Alt+F1 dump Esc \"F\""), 0);
  EXPECT_TRUE(Shows(kMenuTitle)) << screens_;

  std::filesystem::remove(Path("HELP.DOC"));
  ASSERT_EQ(symlink("/dev/zero", Path("HELP.DOC").c_str()), 0);
  EXPECT_EQ(Run("Space Alt+F1 dump Esc \"F\""), 0);
  EXPECT_TRUE(Shows(kMenuTitle)) << screens_;
}

TEST_F(SpecialFilesRun, HelpOfThreeGigabytesIsReadOnlyAsFarAsItsPages) {
  StartedBooks();
  ASSERT_TRUE(headless_test::WriteWholeFile(Path("HELP.DOC"), ""));
  ASSERT_EQ(truncate(Path("HELP.DOC").c_str(), 3LL << 30), 0);  // sparse: no room taken
  // The menu's page (2), two pages on, and back to the menu.
  EXPECT_EQ(Run("Space Alt+F1 dump PgDn PgDn dump Esc Esc \"F\""), 0);
  struct rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 512L * 1024L) << "kilobytes at most in any run";  // never the whole file
  EXPECT_TRUE(Shows("PgUp ו PgDn")) << screens_;  // the help window's legend
}

TEST_F(SpecialFilesRun, DanglingLinksNamedLikeDataFilesMakeNothingOutsideTheBooks) {
  for (const char* name : {"INDEX.DAT", "Object.Lst", "move.dat", "OBJTINDEX.DAT"})
    ASSERT_EQ(symlink((outside_ + "/" + name).c_str(), Path(name).c_str()), 0);
  EXPECT_NE(Run("dump Esc Esc Esc Esc"), kTimedOut);
  EXPECT_TRUE(Shows(kAccessDenied)) << screens_;
  EXPECT_TRUE(std::filesystem::is_empty(outside_));
}

}  // namespace
