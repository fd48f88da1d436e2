// SPDX-License-Identifier: GPL-3.0-or-later
// What an operation wrote is on disk when it returns; a save broken off
// between MOVE.DAT and OBJTINDEX.DAT, or in the middle of a record, is put
// right at the next start-up; a termination signal during a save takes
// effect only once the save is complete.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/app_fixture.h"
#include "app/maintenance/backup_restore.h"
#include "app/maintenance/system_diskette.h"
#include "app/shell/startup_checks.h"
#include "app/shell/zorvik.h"
#include "app/transactions/transaction_screen.h"
#include "core/amounts/today.h"
#include "core/store/balance.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "screen/window_stack.h"
#include "support/books_generator.h"
#include "support/headless_fixture.h"
#include "support/screen_texts.h"

// ---- every fsync of the program, in order ----

namespace {

struct Synced {
  dev_t dev;
  ino_t ino;
  long order;
};
std::vector<Synced> gSyncs;
long gOrder = 0;  // fsyncs and file steps, counted together

}  // namespace

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  struct stat st;
  if (fstat(fd, &st) == 0) gSyncs.push_back({st.st_dev, st.st_ino, ++gOrder});
  return real ? real(fd) : 0;
}

namespace {

// ---- the file steps that write ----

struct WriteStep {
  FileStep kind;     // Write: the content; Open: a create, rename or removal
  std::string path;  // the Linux path the DOS name resolved to
  long order;
  bool existed = false;  // the path, before the step
  bool known = false;  // the file's inode, for a write
  dev_t dev = 0;
  ino_t ino = 0;
};
std::vector<WriteStep> gWrites;

void NoteWrite(FileStep kind, std::string_view dosName, bool writing) {
  if (!writing) return;
  WriteStep w{kind, ResolveDosPath(dosName), ++gOrder};
  struct stat st;
  w.existed = stat(w.path.c_str(), &st) == 0;
  if (kind == FileStep::Write && stat(w.path.c_str(), &st) == 0) {
    w.known = true;
    w.dev = st.st_dev;
    w.ino = st.st_ino;
  }
  gWrites.push_back(w);
}

// ---- steps at which a test steps in ----

std::function<void(FileStep, std::string_view)> gAtStep;
void AtStep(FileStep kind, std::string_view dosName, bool) {
  if (gAtStep) gAtStep(kind, dosName);
}

// A start-up: the first key wait seen, then out of every screen and out of
// the program.
constexpr const char* kStartAndLeave =
    "dump Space Esc Esc Esc \"F\" Esc Esc Esc \"F\" Esc Esc Esc \"F\" Esc Esc Esc \"F\"";

class RelyDurabilityTest : public AppTest {
 protected:
  void TearDown() override {
    SetFileStepObserver(nullptr);
    gAtStep = nullptr;
    ResetTermination();
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    AppTest::TearDown();
  }

  // Books of 40 transactions (past months stored), the tables loaded.
  void Books(int transactions = 40) {
    BooksSpec plan;
    plan.seed = 5;
    plan.baseYear = 2023;
    plan.baseMonth = 10;
    plan.transactions = transactions;
    books_ = GenerateBooks(plan);
    ASSERT_TRUE(WriteBooks(books_, BooksDir()));
    WriteFileBytes("START.EXE", "START");
    ClearCategoryNames();
    LoadCategoryNames();
    LoadIndexFile();
  }

  // Runs `op`; then every file it wrote to has been synced after the write
  // (by its inode: a copy renamed into place counts as the file it became),
  // and every directory in which it created, renamed or removed a file has
  // been synced after that.
  void ExpectDurable(const char* name, const std::function<void()>& op) {
    SCOPED_TRACE(name);
    gSyncs.clear();
    gWrites.clear();
    SetFileStepObserver(NoteWrite);
    op();
    SetFileStepObserver(nullptr);
    ASSERT_FALSE(gWrites.empty()) << "nothing written";
    const auto syncedAfter = [](dev_t dev, ino_t ino, long order) {
      for (const Synced& s : gSyncs)
        if (s.dev == dev && s.ino == ino && s.order > order) return true;
      return false;
    };
    std::map<std::string, long> lastChangeInDir;
    for (const WriteStep& w : gWrites) {
      // A file created, or renamed or removed since: its directory changed.
      struct stat st;
      if (w.kind == FileStep::Open && (!w.existed || stat(w.path.c_str(), &st) != 0)) {
        const std::string dir = w.path.substr(0, w.path.rfind('/'));
        lastChangeInDir[dir] = std::max(lastChangeInDir[dir], w.order);
      }
      // (The launcher's date stamp, the day of the last backup, needs no sync:
      // lost, it only brings the backup reminder back.)
      const bool stamp = w.path.size() >= 9 && w.path.compare(w.path.size() - 9, 9, "START.EXE") == 0;
      if (w.known && !stamp) {
        EXPECT_TRUE(syncedAfter(w.dev, w.ino, w.order)) << w.path << " not synced after it was written";
      }
    }
    for (const auto& [dir, order] : lastChangeInDir) {
      struct stat st;
      ASSERT_EQ(stat(dir.c_str(), &st), 0) << dir;
      EXPECT_TRUE(syncedAfter(st.st_dev, st.st_ino, order))
          << "directory " << dir << " not synced after its files changed";
    }
  }

  GeneratedBooks books_;
};

TEST_F(RelyDurabilityTest, EveryWrittenFileIsSyncedBeforeTheOperationReturns) {
  Books();
  Keys("");
  // New files: the directory must be synced too.
  std::remove(PathOf("MOVE.DAT").c_str());
  std::remove(PathOf("OBJTINDEX.DAT").c_str());
  std::remove(PathOf("REMAINDER.DAT").c_str());
  std::remove(PathOf("OBJECTSUM.DAT").c_str());
  ExpectDurable("save into new files", [] {
    MoveRecord r = NewEditRecord();
    r.category = 3;
    r.amount = ToReal48(-4.5);
    SaveTransaction(r, kNewTransaction);
  });
  ExpectDurable("new balance", [] {
    RemainderRecord r;
    r.balance = ToReal48(100.0);
    WriteBalance(r);
  });
  ExpectDurable("month sums into a new OBJECTSUM.DAT", [] { StoreMonthSums(1); });
  ExpectDurable("save over a transaction", [] {
    MoveRecord r = NewEditRecord();
    r.category = 9;
    r.amount = ToReal48(-8.0);
    SaveTransaction(r, 0);
  });
  ExpectDurable("month sums", [] { StoreMonthSums(2); });
  ExpectDurable("index value", [] { StoreIndexChange(3, ToReal48(0.4), false); });
  ExpectDurable("category name", [] { SaveCategoryName(4, MakeObjectName("abc")); });
  ExpectDurable("refresh", [] { RefreshData(); });
  Keys("Enter");
  ExpectDurable("backup", [] { BackupData(); });
  Keys("\"F\" Enter \"F\"");
  ExpectDurable("restore", [] { RestoreData(); });
  Keys("\"k\"");
  ExpectDurable("date setup", [] { DateEntrySetup(); });
  WriteFileBytes("START.EXE", "START");
  WriteFileBytes("ZORVIK.EXE", "ZORVIK");
  WriteFileBytes("HELP.DOC", "HELP\r\n");
  std::remove(PathOf("A:MOVE.DAT").c_str());  // a fresh diskette
  Keys("Enter");
  ExpectDurable("system diskette", [] { MakeSystemDiskette(); });
}

// The save is cut off by a crash after MOVE.DAT took the new transaction and
// before OBJTINDEX.DAT took its category: the next start-up completes the
// save from its journal, says so once, and the transaction is kept.
TEST_F(RelyDurabilityTest, ACrashBetweenTheTwoFilesIsRepairedAtStartUp) {
  Books();
  const std::string moves = ReadFileBytes("MOVE.DAT");
  EXPECT_EXIT(
      {
        gAtStep = [](FileStep kind, std::string_view name) {
          if (kind == FileStep::Write && name == kCategoryIndexFile) _exit(9);
        };
        SetFileStepObserver(AtStep);
        MoveRecord r = NewEditRecord();
        r.category = 42;
        r.amount = ToReal48(-1.0);
        SaveTransaction(r, kNewTransaction);
        _exit(0);
      },
      ::testing::ExitedWithCode(9), "");
  ASSERT_EQ(ReadFileBytes("MOVE.DAT").size(), moves.size() + kMoveRecordSize);
  ASSERT_EQ(ReadFileBytes("OBJTINDEX.DAT").size(), books_.moves.size());

  Keys(kStartAndLeave);
  EXPECT_EQ(RunZorvik(), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_FALSE(Dumps().empty());
  const std::string first(reinterpret_cast<const char*>(Dumps()[0].chars), sizeof Dumps()[0].chars);
  EXPECT_NE(first.find(ChangeCompletedText()), std::string::npos);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT").substr(0, moves.size()), moves);
  EXPECT_TRUE(CheckBooksShape(BooksDir()).empty());
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT").back(), '\x2A');
}

// A record of MOVE.DAT only partly written (a crash or a full disk in the
// middle of it): the start-up cuts it off and says so once; it is never read
// as a transaction, every whole one is kept, and OBJTINDEX.DAT follows.
TEST_F(RelyDurabilityTest, ATornRecordIsCutOffAtStartUpAndNeverRead) {
  Books();
  const std::string moves = ReadFileBytes("MOVE.DAT");
  WriteFileBytes("MOVE.DAT", moves + std::string("\xE8\x07\x03\x0F\x05\x80\x81", 7) + std::string(13, '\x41'));
  WriteFileBytes("OBJTINDEX.DAT", CategoryIndexBytes(books_.moves) + "\x41");  // its category went in

  Keys(kStartAndLeave);
  EXPECT_EQ(RunZorvik(), 0);
  EXPECT_FALSE(KeysRanOut());
  int shown = 0;
  for (const ScreenSnapshot& s : Dumps())
    if (std::string_view(reinterpret_cast<const char*>(s.chars), sizeof s.chars).find(screen_texts::kTornTailCut) !=
        std::string_view::npos)
      ++shown;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moves);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), CategoryIndexBytes(books_.moves));
  std::vector<MoveRecord> read;
  EXPECT_EQ(ReadTransactions(0, 1000, read), static_cast<int32_t>(books_.moves.size()));
  EXPECT_EQ(read, books_.moves);
}

// SIGTERM and SIGHUP that arrive while a transaction is being saved end the
// program only once the save is complete: MOVE.DAT, OBJTINDEX.DAT, the
// stored sums of its month and the balance all have it, and nothing after
// it ran.
TEST_F(RelyDurabilityTest, ATerminationSignalWaitsForTheSaveToComplete) {
  std::string change;
  for (int i = 0; i < 10; ++i) change += "Up ";  // a transaction of a past month
  change += "Enter \"a\" Enter \"5\" Enter \"77\" Enter";
  const struct {
    const char* name;
    int signal;
    std::string keys;  // the save, then keys that must never be acted on
    bool added;
  } cases[] = {
      {"new", SIGHUP, "\"abc\" Enter \"5\" Enter \"12\" Enter \"def\" Enter \"6\" Enter \"30\" Enter Esc", true},
      {"change of a past month", SIGTERM, change + " Esc \"def\" Enter \"6\" Enter \"30\" Enter Esc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Books();
    const size_t count = books_.moves.size();
    const size_t changed = count - 10;
    const double balance = ToDouble(books_.balance.balance);
    Keys(c.keys);
    static int signalToRaise;
    signalToRaise = c.signal;
    // The signal arrives as MOVE.DAT takes the transaction.
    EXPECT_EXIT(
        {
          InstallTerminationSignals();
          gAtStep = [](FileStep kind, std::string_view name) {
            if (kind == FileStep::Write && name == kMoveFile) raise(signalToRaise);
          };
          SetFileStepObserver(AtStep);
          ResetTransactionScreenState();
          TransactionScreen();
          _exit(0);
        },
        ::testing::ExitedWithCode(128 + c.signal), "");
    const std::string moves = ReadFileBytes("MOVE.DAT");
    ASSERT_EQ(moves.size(), (c.added ? count + 1 : count) * kMoveRecordSize) << "a second save was begun";
    const size_t at = c.added ? count : changed;
    const MoveRecord saved = DecodeMoveRecord(reinterpret_cast<const uint8_t*>(moves.data()) + at * kMoveRecordSize);
    EXPECT_EQ(saved.category, 5);
    const double amount = c.added ? -12.0 : -77.0;
    EXPECT_EQ(ToDouble(saved.amount), amount);
    for (const std::string& fault : CheckBooks(BooksDir(), 2024, 3)) ADD_FAILURE() << fault;
    const RemainderRecord after =
        DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(ReadFileBytes("REMAINDER.DAT").data()));
    const double moved = c.added ? amount : amount - ToDouble(books_.moves[changed].amount);
    EXPECT_NEAR(ToDouble(after.balance), balance + moved, 0.005);
  }
}

// A termination signal while the program waits for a key ends it at once,
// without touching a file.
TEST_F(RelyDurabilityTest, ATerminationSignalWhileWaitingEndsTheRunAtOnce) {
  Books();
  const std::string moves = ReadFileBytes("MOVE.DAT");
  Keys("\"abc\" Enter \"5\" Enter \"12\" Enter Esc");
  EXPECT_EXIT(
      {
        InstallTerminationSignals();
        raise(SIGTERM);
        ResetTransactionScreenState();
        TransactionScreen();
        _exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moves);
}

}  // namespace
