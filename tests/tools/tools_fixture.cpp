// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/store/books_lock.h"
#include "platform/files.h"
#include "support/books_generator.h"
#include "support/headless_fixture.h"

namespace {

// Gives each test a temporary books directory and runs the real programs in it through the shell.
// SetUp creates the directory, then one of the Make methods fills it and sets date_, which Export,
// Import and Program pass as today's date. Shell is the single path to a program: it fixes the
// environment, captures both output streams in files and returns them with the exit status.
// HoldBooks stands apart, forking a process that keeps the books locked until ReleaseBooks ends
// it.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The trailing blank matters: the HOME= setting and those Import puts before its program follow
// directly, and env reads them as assignments.
constexpr const char* kClearEnvironment =
    "env -u ZORVIK_DIR -u ZORVIK_DATE -u ZORVIK_PRINTER -u ZORVIK_DRIVE_A -u ZORVIK_DRIVE_B -u ZORVIK_MONO ";

}  // namespace

void ToolsTest::SetUp() {
  // mkdtemp overwrites the six X's in place, so it needs this modifiable string.
  std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-tools-XXXXXX";
  ASSERT_NE(mkdtemp(base.data()), nullptr);
  dir_ = base;
}

void ToolsTest::TearDown() {
  // When mkdtemp fails, dir_ is still empty, but the failure is already recorded, so nothing is
  // removed.
  if (!HasFailure()) std::filesystem::remove_all(dir_);
  else std::fprintf(stderr, "books kept in %s\n", dir_.c_str());
}

void ToolsTest::Put(const std::string& name, std::string_view bytes) const {
  // A failed assertion leaves only Put. The caller carries on, with the test marked as failed.
  ASSERT_TRUE(headless_test::WriteWholeFile(Path(name), bytes)) << name;
}

std::string ToolsTest::Read(const std::string& name) const { return headless_test::ReadWholeFile(Path(name)); }

void ToolsTest::MakeHousehold(const HouseholdSpec& plan) {
  std::string error;
  ASSERT_TRUE(MakeHouseholdBooks(plan, dir_, error)) << error;
  char date[16];
  // The zero padding matters to --date and to BooksFaults, which cuts the year and month out by
  // position.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", plan.todayYear, plan.todayMonth, plan.todayDay);
  date_ = date;
  Put("START.EXE", "launcher");  // no backup reminder
  // Stamping has to follow Put, since writing the file sets its time to the present.
  ASSERT_TRUE(headless_test::StampFile(Path("START.EXE"), plan.todayYear, plan.todayMonth, plan.todayDay));
}

void ToolsTest::MakeSmallBooks(const BooksSpec& plan) {
  ASSERT_TRUE(WriteBooks(GenerateBooks(plan), dir_));
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", plan.todayYear, plan.todayMonth, plan.todayDay);
  date_ = date;
  Put("START.EXE", "launcher");
  ASSERT_TRUE(headless_test::StampFile(Path("START.EXE"), plan.todayYear, plan.todayMonth, plan.todayDay));
}

// Generates the whole household, then strips what its transactions left behind: the moves, the
// sums, the balance and each index record's totals and last record. Totals left in place would
// disagree with a MOVE.DAT that holds no moves.
void ToolsTest::MakeEmptyBooks(const HouseholdSpec& plan) {
  GeneratedBooks books = GenerateHouseholdBooks(plan);
  books.moves.clear();
  books.sums.clear();
  books.hasBalance = false;
  for (IndexRecord& r : books.index) {
    r.expenseTotal = Real48{};
    r.incomeTotal = Real48{};
    r.lastRecord = 0;
  }
  ASSERT_TRUE(WriteBooks(books, dir_));
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", plan.todayYear, plan.todayMonth, plan.todayDay);
  date_ = date;
  Put("START.EXE", "launcher");
  ASSERT_TRUE(headless_test::StampFile(Path("START.EXE"), plan.todayYear, plan.todayMonth, plan.todayDay));
}

// Standard input is /dev/null, so a program that waits for an answer meets end of file instead of
// hanging the test.
ToolRun ToolsTest::Shell(const std::string& command) const {
  // HOME is a folder that does not exist: a tool that finds no books where
  // it runs looks there, never in the home of the one who runs the tests.
  const std::string line = "cd " + Quoted(dir_) + " && " + kClearEnvironment + "HOME=" + Quoted(dir_ + "/no-home") + " " +
                           command +
                           " >tool-out.txt 2>tool-err.txt </dev/null";
  ToolRun run;
  const int status = std::system(line.c_str());
  // -1 covers both a shell that a signal ended and a failure of system() itself.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Read("tool-out.txt");
  run.err = Read("tool-err.txt");
  std::filesystem::remove(Path("tool-out.txt"));
  std::filesystem::remove(Path("tool-err.txt"));
  return run;
}

ToolRun ToolsTest::Export(const std::string& args) const {
  return Shell(std::string(Quoted(ZORVIK_EXPORT_BIN)) + " --date " + date_ + " " + args);
}

ToolRun ToolsTest::Import(const std::string& args) const {
  // The profiles as shipped; the user's configuration folder in the books
  // directory.
  return Shell("ZORVIK_PROFILES=" + Quoted(ZORVIK_SOURCE_PROFILES) + " XDG_CONFIG_HOME=" + Quoted(dir_ + "/config") +
               " " + Quoted(ZORVIK_IMPORT_BIN) + " --date " + date_ + " " + args);
}

std::string ToolsTest::Program(const std::string& keys, int* status) const {
  Put("keys.txt", keys);
  // Without this, a run that writes no dump would hand back the screens of the run before.
  std::filesystem::remove(Path("screens.txt"));
  const ToolRun run = Shell(std::string(Quoted(ZORVIK_BIN)) + " --keys keys.txt --screen screens.txt --printer off --date " +
                            date_);
  if (status != nullptr) *status = run.status;
  return Read("screens.txt");
}

// The child reports 'y' or 'n' through the pipe once it has tried the lock. The parent blocks on
// that byte, so a nonzero pid means the books are already held.
int ToolsTest::HoldBooks() const {
  int ready[2];
  if (pipe(ready) != 0) return 0;
  const pid_t holder = fork();
  if (holder == 0) {
    SetBooksDirectory(dir_);
    const char held = LockBooks() == BooksLockOutcome::Locked ? 'y' : 'n';
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    if (write(ready[1], &held, 1) != 1) _exit(1);
    for (;;) pause();
  }
  // While the parent kept its own write end open, the read below would never see end of file if
  // the child died silently.
  close(ready[1]);
  char held = 'n';
  const bool told = read(ready[0], &held, 1) == 1;
  close(ready[0]);
  // A child that was refused the lock still sits in its pause loop and has to be ended. A failed
  // fork also arrives here, with holder at -1.
  if (!told || held != 'y') {
    ReleaseBooks(holder);
    return 0;
  }
  return holder;
}

void ToolsTest::ReleaseBooks(int pid) const {
  // kill gives 0 and negative numbers a wider meaning: -1 would signal every process the user may
  // signal.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  // Waiting reaps the child, so it is gone, and its lock with it, before the test goes on.
  waitpid(pid, nullptr, 0);
}

std::vector<MoveRecord> ToolsTest::Moves() const {
  const std::string bytes = Read("MOVE.DAT");
  std::vector<MoveRecord> moves;
  // Only whole records are decoded; a shorter tail is left out.
  for (size_t at = 0; at + kMoveRecordSize <= bytes.size(); at += kMoveRecordSize)
    moves.push_back(DecodeMoveRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
  return moves;
}

// Expects the YYYY-MM-DD form: "2025-06-15" gives 2025 and 6, and the day is not used.
std::vector<std::string> BooksFaults(const std::string& dir, const std::string& isoDate) {
  return CheckBooks(dir, std::atoi(isoDate.substr(0, 4).c_str()), std::atoi(isoDate.substr(5, 2).c_str()));
}
