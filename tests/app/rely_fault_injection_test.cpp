// SPDX-License-Identifier: GPL-3.0-or-later
// Every operation that writes a data file, run with one failing file step
// at each step in turn (every kind of step, with the codes of a full disk,
// a write-protected disk, a drive that is not ready and a read error):
//   - the Hebrew message of ReportIOError for that code shows on screen;
//   - the program goes on: the operation returns, its windows are closed;
//   - every file is afterwards either as it was before the operation or as
//     a run without the fault leaves it, never anything else (never torn);
//   - MOVE.DAT is whole, and OBJTINDEX.DAT agrees with it after the start-up
//     check.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/categories/category_list.h"
#include "app/index/index_list.h"
#include "app/maintenance/backup_restore.h"
#include "app/maintenance/system_diskette.h"
#include "app/shell/update_balance.h"
#include "app/shell/zorvik.h"
#include "app/transactions/transaction_screen.h"
#include "core/amounts/today.h"
#include "core/store/category_names.h"
#include "core/store/clean_mark.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/plan_files.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/headless/headless.h"
#include "screen/io_error.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"
#include "support/books_builder.h"
#include "support/books_generator.h"
#include "support/headless_fixture.h"
#include "support/screen_texts.h"

namespace {

using FileSet = std::map<std::string, std::string>;
class RelyFaultTest;

// The operation under test: the keys the user types and the call that runs
// the screen (or the start-up).
struct Operation {
  const char* name;
  std::vector<std::string> keys;
  std::function<void()> run;
  bool wholeProgram = false;  // RunZorvik: no screen to compare afterwards
  BooksSpec books;
  // Called after the books are loaded (changes the files the operation
  // then puts right).
  std::function<void(RelyFaultTest&)> setup;
};

constexpr int kCodes[] = {101, 150, 152, 100};

// The file steps of a run, as the file layer counts them.
struct StepSeen {
  FileStep kind;
  std::string file;
  bool writing;
  bool critical = false;  // inside a critical-write section
};
std::vector<StepSeen> gSteps;
void NoteStep(FileStep kind, std::string_view dosName, bool writing) {
  gSteps.push_back({kind, std::string(dosName), writing, InCriticalWrite()});
}

// Whether a DOS name is one of the six data files of the books directory
// (a copy's temporary file may be cut short: it never counts).
bool IsBooksDataFile(const std::string& dosName) {
  for (std::string_view data : {kMoveFile, kCategoryFile, kIndexFile, kCategorySumsFile, kCategoryIndexFile,
                                kBalanceFile})
    if (dosName == data) return true;
  return false;
}

class RelyFaultTest : public AppTest {
 protected:
  // The books live in memory when the system has a tmpfs: every run syncs
  // its files, thousands of runs.
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    savedTmp_ = tmp ? tmp : "";
    hadTmp_ = tmp != nullptr;
    if (access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    AppTest::SetUp();
    DumpDelays(true);  // timed messages are seen too
  }
  void TearDown() override {
    AppTest::TearDown();
    if (hadTmp_) setenv("TMPDIR", savedTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  std::string savedTmp_;
  bool hadTmp_ = false;

  // Every regular file of the books directory and its drive folders, but the
  // printer's.
  FileSet Files() const {
    FileSet files;
    for (const char* sub : {"", "/A", "/B"}) {
      const std::string dir = BooksDir() + sub;
      DIR* d = opendir(dir.c_str());
      if (!d) continue;
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        const std::string path = dir + "/" + name;
        struct stat st;
        // The mark of books left whole is no data: a run in which a step
        // failed leaves it out, which costs the next start a full check.
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || name == "LPT1.PRN" || name == kCleanMarkFile)
          continue;
        files[std::string(*sub ? sub + 1 : "") + (*sub ? ":" : "") + name] = ReadFileOrEmpty(path);
      }
      closedir(d);
    }
    return files;
  }

  // Fresh books, the tables loaded as the start-up leaves them.
  void Prepare(const Operation& op) {
    for (const auto& [name, bytes] : Files()) std::remove(PathOf(name).c_str());
    std::remove(PathOf(std::string(kCleanMarkFile)).c_str());
    ASSERT_TRUE(WriteBooks(GenerateBooks(op.books), BooksDir()));
    WriteFileBytes("START.EXE", "START");
    Keys("");
    ResetFiles();
    ResetProgram();
    if (!op.wholeProgram) {
      LoadCategoryNames();
      LoadIndexFile();
      CatchUpMonthSums();
      ResetProgramState(ProgramStateReset::StartUp);
    }
    if (op.setup) op.setup(*this);
    LastKey = ' ';
  }

  // The keys of the operation, each after a screen dump, then Esc keys
  // (and for the whole program yes to leaving) to close whatever a report
  // left open.
  static std::string ScriptOf(const Operation& op) {
    std::string script;
    for (const std::string& k : op.keys) script += "dump " + k + "\n";
    for (int i = 0; i < 12; ++i) script += op.wholeProgram ? "dump Esc dump Esc dump Esc dump \"f\"\n" : "dump Esc\n";
    return script;
  }

  // Runs the operation; with n > 0, the n-th step of that kind fails with
  // `code`.
  void Run(const Operation& op, FileStep kind, int n, int code) {
    Prepare(op);
    Keys(ScriptOf(op));
    const ScreenSnapshot before = TakeSnapshot();
    const uint8_t level = WindowLevel;
    InjectFileFault(kind, n, code);
    gSteps.clear();
    SetFileStepObserver(NoteStep);
    op.run();
    SetFileStepObserver(nullptr);
    for (int k = 0; k < kKinds; ++k) steps_[k] = FileStepsCounted(static_cast<FileStep>(k));
    InjectFileFault(FileStep::Any, 0, 0);
    ASSERT_FALSE(HeadlessEscKeysFed() > 0) << "the operation still wanted keys after its own";
    if (!op.wholeProgram) {
      const ScreenSnapshot after = TakeSnapshot();
      EXPECT_EQ(std::memcmp(before.chars, after.chars, sizeof before.chars), 0) << "a window left open";
      EXPECT_EQ(WindowLevel, level);
    }
  }

  // Whether a dump shows a text.
  bool Shows(std::string_view text) const {
    for (const ScreenSnapshot& s : Dumps())
      if (std::string_view(reinterpret_cast<const char*>(s.chars), sizeof s.chars).find(text) != std::string_view::npos)
        return true;
    return false;
  }

  // Whether a dump shows the message of `code` with its number.
  bool Reported(int code) const {
    std::string message(IOErrorMessage(code));
    while (!message.empty() && message.front() == ' ') message.erase(message.begin());
    while (!message.empty() && message.back() == ' ') message.pop_back();
    for (const ScreenSnapshot& s : Dumps()) {
      const std::string screen(reinterpret_cast<const char*>(s.chars), sizeof s.chars);
      if (screen.find(message) != std::string::npos && screen.find(std::to_string(code)) != std::string::npos)
        return true;
    }
    return false;
  }

  // INDEX.DAT as after the operation, but for months whose totals are both
  // zero: a month not stored yet, which the next start-up stores (the data
  // refresh writes the month table before the sums).
  static bool AfterButNotStored(const std::string& after, const std::string& now) {
    if (after.size() != now.size() || after.size() % kIndexRecordSize != 0) return false;
    for (size_t at = 0; at < after.size(); at += kIndexRecordSize) {
      IndexRecord want = DecodeIndexRecord(reinterpret_cast<const uint8_t*>(after.data()) + at);
      const IndexRecord got = DecodeIndexRecord(reinterpret_cast<const uint8_t*>(now.data()) + at);
      if (IsZero(got.expenseTotal) && IsZero(got.incomeTotal)) {
        want.expenseTotal = got.expenseTotal;
        want.incomeTotal = got.incomeTotal;
        want.lastRecord = got.lastRecord;
      }
      // Record 0's year with or without the creation day packed into it.
      if (at == 0 && BaseYearOf(want.year) == BaseYearOf(got.year)) want.year = got.year;
      if (!(want == got)) return false;
    }
    return true;
  }

  // A copy's temporary file, or a journal whose removal failed (the next
  // start completes its change again, which gives the same files).
  static bool IsCopyLeftover(const std::string& name) {
    return name.find(".$$") != std::string::npos || name.find("ZORVIK.JNL") != std::string::npos;
  }
  static FileSet WithoutLeftovers(FileSet files) {
    std::erase_if(files, [](const auto& entry) { return IsCopyLeftover(entry.first); });
    return files;
  }

  // Where two versions of a file part, for messages.
  static std::string Difference(const std::string& x, const std::string& y) {
    size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
    return std::to_string(x.size()) + " vs " + std::to_string(y.size()) + " bytes, first difference at " +
           std::to_string(i);
  }

  // After a faulted run: each file as before or as after a clean run;
  // MOVE.DAT whole and OBJTINDEX.DAT in step after the start-up check.
  void ExpectBeforeOrAfter(const FileSet& before, const FileSet& after) {
    const FileSet now = Files();
    std::map<std::string, int> names;
    for (const FileSet* set : {&before, &after, &now})
      for (const auto& [name, bytes] : *set) names[name] = 0;
    for (const auto& [name, unused] : names) {
      // A torn OBJTINDEX.DAT is put right by the start-up check (below).
      if (name == "OBJTINDEX.DAT") continue;
      // A copy's temporary file or the old file set aside (".$$N", ".$$O"),
      // left when removing it failed, is removed by the next copy.
      if (IsCopyLeftover(name)) continue;
      const auto b = before.find(name), a = after.find(name), n = now.find(name);
      bool same = (n == now.end() && (b == before.end() || a == after.end())) ||
                  (n != now.end() && ((b != before.end() && b->second == n->second) ||
                                      (a != after.end() && a->second == n->second)));
      if (!same && name == "INDEX.DAT" && a != after.end() && n != now.end())
        same = AfterButNotStored(a->second, n->second);
      EXPECT_TRUE(same) << name << " is neither as before nor as after: "
                        << Difference(b == before.end() ? "" : b->second, n == now.end() ? "" : n->second)
                        << " from before, "
                        << Difference(a == after.end() ? "" : a->second, n == now.end() ? "" : n->second)
                        << " from after";
    }
    Keys("Esc Esc Esc");
    CheckTransactionFiles();
    for (const std::string& fault : CheckBooksShape(BooksDir()))
      if (fault.rfind("MOVE.DAT", 0) == 0 || fault.rfind("OBJTINDEX.DAT", 0) == 0) ADD_FAILURE() << fault;
  }

  // Runs the operation once clean and then with a fault at every step of
  // every kind, for every code.
  void ExerciseEveryStep(const Operation& op) {
    Prepare(op);
    const FileSet before = Files();
    Run(op, FileStep::Any, 0, 0);
    const FileSet after = Files();
    const std::vector<StepSeen> seen = gSteps;
    // The n-th step of a kind in the clean run.
    const auto stepOf = [&](int kind, int n) {
      for (const StepSeen& step : seen)
        if (static_cast<int>(step.kind) == kind && --n == 0) return step;
      return StepSeen{FileStep::Any, "?", true};
    };
    // A termination signal waits until a data file is written whole.
    for (const StepSeen& step : seen) {
      if (step.writing && IsBooksDataFile(step.file)) {
        EXPECT_TRUE(step.critical) << op.name << ": " << step.file << " written outside a critical-write section";
      }
    }
    int counted[kKinds];
    std::copy(steps_, steps_ + kKinds, counted);
    ASSERT_GT(counted[static_cast<int>(FileStep::Any)], 0) << op.name << " touches no file";
    EXPECT_FALSE(Reported(101) || Reported(150) || Reported(152) || Reported(100)) << "a clean run reports";
    EXPECT_TRUE(before != after) << op.name << " writes nothing";
    EXPECT_TRUE(WithoutLeftovers(after) == after) << op.name << " leaves temporary files";
    const char* const kindNames[] = {"open", "read", "write", "seek", "close"};
    for (int kind = 0; kind < kKinds - 1; ++kind) {
      for (int n = 1; n <= counted[kind]; ++n) {
        for (int code : kCodes) {
          const StepSeen step = stepOf(kind, n);
          SCOPED_TRACE(std::string(op.name) + ": " + kindNames[kind] + " " + std::to_string(n) + " of " +
                       std::to_string(counted[kind]) + " (" + step.file + ") fails with " + std::to_string(code));
          Run(op, static_cast<FileStep>(kind), n, code);
          if (HasFatalFailure()) return;
          // A failed open or close of a file that is not written (the screen
          // kit's FileExists looking for a file) is no failure of the
          // operation when it did no harm.
          // So is a failed removal of what a copy left behind.
          const bool harmless =
              ((kind == static_cast<int>(FileStep::Open) || kind == static_cast<int>(FileStep::Close)) &&
               !step.writing && Files() == after) ||
              (IsCopyLeftover(step.file) && WithoutLeftovers(Files()) == after) ||
              // Nor is a mark of books left whole that could not be made:
              // the next start checks them in full.
              (step.file == kCleanMarkFile && Files() == after);
          // The program's own words for some failures: an INDEX.DAT that
          // ends early or cannot be read is damaged; a diskette on which
          // MOVE.DAT cannot be found holds no backup.
          const bool ownWords = (op.wholeProgram && code == 100 && Shows(screen_texts::kIndexFileDamaged)) ||
                                (step.file == "A:MOVE.DAT" && Shows(screen_texts::kNotBackupDiskette));
          EXPECT_TRUE(Reported(code) || harmless || ownWords) << "no message";
          ExpectBeforeOrAfter(before, after);
          if (HasFailure()) return;  // the first faulty step is enough to look into
        }
      }
    }
  }

  static BooksSpec SmallBooks() {
    BooksSpec plan;
    plan.seed = 11;
    plan.baseYear = 2023;
    plan.baseMonth = 9;
    plan.todayYear = 2024;
    plan.todayMonth = 3;
    plan.todayDay = 15;
    plan.transactions = 40;
    return plan;
  }

  static constexpr int kKinds = 6;  // FileStep Open .. Any
  int steps_[kKinds] = {};

 public:
  // A backup on the diskette in A: of other, older books.
  void WriteBackupOfOtherBooks() {
    BooksSpec plan = SmallBooks();
    plan.seed = 99;
    plan.transactions = 25;
    plan.todayMonth = 1;
    const GeneratedBooks books = GenerateBooks(plan);
    WriteFileBytes("A:MOVE.DAT", MoveFileBytes(books.moves));
    WriteFileBytes("A:OBJECT.LST", CategoryFileBytes(books.names));
    WriteFileBytes("A:INDEX.DAT", IndexFileBytes(books.index));
    WriteFileBytes("A:REMAINDER.DAT", BalanceFileBytes(books.balance));
  }
  // A deferred transaction of a past month and a standing order from
  // December on, all due.
  void WritePlans() {
    DeferredRecord check;
    check.year = 2024;
    check.month = 1;
    check.day = 10;
    SetDescription(check, "check");
    check.category = 3;
    check.amount = ToReal48(-250.0);
    WriteFileBytes("DEFER.DAT", books_builder::DeferredFileBytes({check}));
    StandingOrder rent;
    rent.number = 1;
    rent.day = 31;
    rent.every = 1;
    rent.firstYear = 2023;
    rent.firstMonth = 12;
    SetDescription(rent, "rent");
    rent.category = 4;
    rent.amount = ToReal48(-3100.0);
    WriteFileBytes("STANDING.DAT", books_builder::StandingFileBytes({rent}));
  }
  // The program files a system diskette takes, and an AUTOEXEC.BAT.
  // The mark the last run leaves on books it left whole.
  void MarkBooksLeftWhole() { WriteFileBytes(std::string(kCleanMarkFile), ""); }

  void WriteProgramFiles() {
    WriteFileBytes("ZORVIK.EXE", std::string(40000, 'Z'));
    WriteFileBytes("HELP.DOC", "HELP\r\n");
    WriteFileBytes("AUTOEXEC.BAT", "START\r\n");
  }

  // Doubles the amount of the first transaction of a month in MOVE.DAT.
  void ChangeFirstTransactionOf(int year, int month) {
    std::string moves = ReadFileBytes("MOVE.DAT");
    for (size_t at = 0; at + kMoveRecordSize <= moves.size(); at += kMoveRecordSize) {
      MoveRecord r = DecodeMoveRecord(reinterpret_cast<const uint8_t*>(moves.data()) + at);
      if (r.year != year || r.month != month) continue;
      r.amount = ToReal48(ToDouble(r.amount) * 2);
      EncodeMoveRecord(r, reinterpret_cast<uint8_t*>(moves.data()) + at);
      WriteFileBytes("MOVE.DAT", moves);
      return;
    }
    ADD_FAILURE() << "no transaction in " << year << "-" << month;
  }
};

TEST_F(RelyFaultTest, BalanceEntry) {
  ExerciseEveryStep({"balance", {"\"2500.75\"", "Enter"}, [] { UpdateBalance(); }, false, SmallBooks(), {}});
}

TEST_F(RelyFaultTest, CategoryRename) {
  ExerciseEveryStep({"rename category",
                     {"Down", "Down", "F3", "\"abc\"", "Enter", "Esc"},
                     [] { CategoryList(); },
                     false,
                     SmallBooks(),
                     {}});
}

TEST_F(RelyFaultTest, IndexValue) {
  ExerciseEveryStep({"index value", {"Up", "Enter", "\"1.7\"", "Enter", "Esc"}, [] { IndexListScreen(); }, false,
                     SmallBooks(), {}});
}

// Month 3's stored sums are stale (its first transaction changed behind the
// program's back) and are stored again.
TEST_F(RelyFaultTest, StoreMonthSums) {
  ExerciseEveryStep({"store month sums", {}, [] { StoreMonthSums(3); }, false, SmallBooks(),
                     [](RelyFaultTest& t) { t.ChangeFirstTransactionOf(2023, 12); }});
}

TEST_F(RelyFaultTest, Refresh) {
  ExerciseEveryStep({"refresh", {}, [] { RefreshData(); }, false, SmallBooks(), {}});
}

TEST_F(RelyFaultTest, SaveNewTransaction) {
  ExerciseEveryStep({"save new", {"\"abc\"", "Enter", "\"5\"", "Enter", "\"120.5\"", "Enter", "Esc"},
                     [] { TransactionScreen(); }, false, SmallBooks(), {}});
}

// A transaction of a past month changes: its month's sums are stored again.
TEST_F(RelyFaultTest, SaveChangedTransaction) {
  std::vector<std::string> keys(10, "Up");
  for (const char* k : {"Enter", "\"a\"", "Enter", "\"5\"", "Enter", "\"77\"", "Enter", "Esc"}) keys.push_back(k);
  ExerciseEveryStep({"save change", keys, [] { TransactionScreen(); }, false, SmallBooks(), {}});
}

TEST_F(RelyFaultTest, Backup) {
  ExerciseEveryStep({"backup", {"Enter"}, [] { BackupData(); }, false, SmallBooks(), {}});
}

// The diskette holds an older backup of other books.
TEST_F(RelyFaultTest, Restore) {
  ExerciseEveryStep({"restore", {"\"F\"", "Enter", "\"F\""}, [] { RestoreData(); }, false, SmallBooks(),
                     [](RelyFaultTest& t) { t.WriteBackupOfOtherBooks(); }});
}

TEST_F(RelyFaultTest, SystemDiskette) {
  ExerciseEveryStep({"system diskette", {"Enter"}, [] { MakeSystemDiskette(); }, false, SmallBooks(),
                     [](RelyFaultTest& t) { t.WriteProgramFiles(); }});
}

TEST_F(RelyFaultTest, DateSetup) {
  ExerciseEveryStep({"date setup", {"\"k\""}, [] { DateEntrySetup(); }, false, SmallBooks(),
                     [](RelyFaultTest& t) { t.WriteProgramFiles(); }});
}

// The start-up stores the sums of the past months that have none.
TEST_F(RelyFaultTest, StartUpStoresMonthSums) {
  BooksSpec books = SmallBooks();
  books.storedMonths = 1;
  ExerciseEveryStep({"start-up", {}, [] { RunZorvik(); }, true, books, {}});
}

// The same for books the last run left whole (only the new months counted).
TEST_F(RelyFaultTest, StartUpOfBooksLeftWholeStoresMonthSums) {
  BooksSpec books = SmallBooks();
  books.storedMonths = 1;
  ExerciseEveryStep({"start-up, books left whole", {}, [] { RunZorvik(); }, true, books,
                     [](RelyFaultTest& t) { t.MarkBooksLeftWhole(); }});
}

// Deferred transactions and a standing order fallen due enter at start-up.
TEST_F(RelyFaultTest, StartUpEntersPlannedTransactions) {
  ExerciseEveryStep({"start-up entering", {}, [] { RunZorvik(); }, true, SmallBooks(),
                     [](RelyFaultTest& t) { t.WritePlans(); }});
}

}  // namespace
