// SPDX-License-Identifier: GPL-3.0-or-later
// The cases in which the household's data could be lost, each as it was
// seen, now with nothing lost:
//   1. a restore or backup cut short between its renames;
//   4. a save cut short after MOVE.DAT took the transaction and before the
//      balance and the sums did;
//   5. a catch-up cut short after INDEX.DAT took a month and before
//      OBJECTSUM.DAT did, and a full disk that took part of a record;
//   6. INDEX.DAT, OBJECT.LST or REMAINDER.DAT left empty by a cut creation;
//   7. a backup from books without MOVE.DAT;
//   8. a diskette more than half full taking the next backup;
//   9. a stale diskette file that cannot be removed after a whole backup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/maintenance/backup_restore.h"
#include "app/shell/startup_checks.h"
#include "app/shell/zorvik.h"
#include "app/transactions/transaction_screen.h"
#include "core/store/balance.h"
#include "core/store/category_names.h"
#include "core/store/clean_mark.h"
#include "core/store/index_file.h"
#include "core/store/journal.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/transactions.h"
#include "maint_fixture.h"
#include "support/books_generator.h"

namespace {

using maint_test::CurrentBooks;
using maint_test::OlderBooks;

// A start-up, then out of every screen and out of the program.
constexpr const char* kStartAndLeave =
    "dump Space Esc Esc Esc \"F\" Esc Esc Esc \"F\" Esc Esc Esc \"F\" Esc Esc Esc \"F\"";

// The run stops dead (as at a crash) when the file layer is about to take
// the n-th step of a kind on a file.
struct CrashAt {
  FileStep kind;
  std::string file;
  int n;
};
CrashAt gCrashAt;
int gCrashSeen = 0;
void StopAtStep(FileStep kind, std::string_view name, bool) {
  if (kind == gCrashAt.kind && name == gCrashAt.file && ++gCrashSeen == gCrashAt.n) _exit(9);
}

class NothingLostTest : public MaintTest {
 protected:
  void TearDown() override {
    SetFileStepObserver(nullptr);
    MaintTest::TearDown();
  }

  // Runs `op` in a child process that dies at the step.
  void CrashDuring(const CrashAt& at, const std::function<void()>& op) {
    gCrashAt = at;
    gCrashSeen = 0;
    EXPECT_EXIT(
        {
          SetFileStepObserver(StopAtStep);
          op();
          _exit(0);
        },
        ::testing::ExitedWithCode(9), "");
  }

  // The next start, in-process; the first screen it showed.
  std::string StartAgain() {
    ResetFiles();
    ResetWindowStack();
    ReadToday();
    ClearCategoryNames();
    LastKey = ' ';
    Keys(kStartAndLeave);
    EXPECT_EQ(RunZorvik(), 0);
    EXPECT_FALSE(KeysRanOut());
    return Dumps().empty() ? std::string()
                           : std::string(reinterpret_cast<const char*>(Dumps()[0].chars), sizeof Dumps()[0].chars);
  }

  void Load() {
    ClearCategoryNames();
    LoadCategoryNames();
    LoadIndexFile();
  }
};

// 1. A restore cut off between putting its first and its second file in
// place: the next start completes it from its journal, and the books hold
// the backup's four files (never none, never a mixture).
TEST_F(NothingLostTest, Case1RestoreCutBetweenItsRenamesIsCompleted) {
  WriteBooks(CurrentBooks());
  WriteBooks(OlderBooks(), "A:");
  Load();
  Keys("\"F\" \"x\" \"F\"");
  CrashDuring({FileStep::Open, "OBJECT.$$N", 2}, [] { RestoreData(); });  // its creation, then its rename
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), OlderBooks().move);  // the first is in place
  EXPECT_EQ(ReadFileBytes("OBJECT.LST"), CurrentBooks().object);
  EXPECT_TRUE(FileExistsHere("ZORVIK.JNL"));

  // The restore completed, and with it the category bytes and sums of the
  // restored transactions: one message for all.
  const std::string first = StartAgain();
  EXPECT_NE(first.find(BooksRepairedText()), std::string::npos);
  ExpectBooks(OlderBooks(), "", false);
  EXPECT_FALSE(FileExistsHere("ZORVIK.JNL"));
  EXPECT_EQ(FilesIn("A").size(), 4u);
}

// 1. A backup cut off after its first file took its place on the diskette:
// the next start completes it from the books.
TEST_F(NothingLostTest, Case1BackupCutBetweenItsRenamesIsCompleted) {
  WriteBooks(CurrentBooks());
  WriteBooks(OlderBooks(), "A:");
  WriteLauncher();
  Load();
  Keys("\"x\"");
  CrashDuring({FileStep::Open, "A:OBJECT.$$N", 2}, [] { BackupData(); });
  EXPECT_EQ(ReadFileBytes("A:MOVE.DAT"), CurrentBooks().move);
  EXPECT_EQ(ReadFileBytes("A:OBJECT.LST"), OlderBooks().object);

  StartAgain();
  ExpectBooks(CurrentBooks(), "A:");
  EXPECT_EQ(FilesIn("A"), (std::vector<std::string>{"INDEX.DAT", "MOVE.DAT", "OBJECT.LST", "REMAINDER.DAT"}));
  ExpectBooks(CurrentBooks(), "", false);
}

// 4. A save cut off after MOVE.DAT took the new transaction and before
// REMAINDER.DAT took the balance: the next start completes the save; the
// balance, the category bytes and the sums agree with the transactions.
TEST_F(NothingLostTest, Case4SaveCutBeforeTheBalanceIsCompleted) {
  WriteBooks(CurrentBooks());
  Load();
  CrashDuring({FileStep::Write, "REMAINDER.DAT", 1}, [] {
    MoveRecord r = NewEditRecord();
    r.category = 4;
    r.amount = ToReal48(-30.0);
    SaveTransaction(r, kNewTransaction);
  });
  StartAgain();
  EXPECT_EQ(ReadFileBytes("MOVE.DAT").size(), 4u * kMoveRecordSize);
  EXPECT_EQ(ToDouble(books_builder::BalanceOf(ReadFileBytes("REMAINDER.DAT")).balance), 70.0);
  for (const std::string& fault : CheckBooks(BooksDir(), 2024, 3)) ADD_FAILURE() << fault;
}

// 4. A change of a past month's transaction cut off before its month's sums
// were stored: the next start counts the month again and says so.
TEST_F(NothingLostTest, Case4ChangeCutBeforeTheMonthSumsIsRecounted) {
  WriteBooks(CurrentBooks());
  Load();
  CatchUpMonthSums();
  CrashDuring({FileStep::Open, "OBJECTSUM.DAT", 2}, [] {
    MoveRecord r = NewEditRecord();
    r.category = 5;
    r.amount = ToReal48(-99.0);
    SaveTransaction(r, 0);  // January's
  });
  const std::string first = StartAgain();
  EXPECT_NE(first.find(MonthSumsRecountedText()), std::string::npos);
  EXPECT_EQ(ToDouble(books_builder::IndexRecordOf(ReadFileBytes("INDEX.DAT"), 0).expenseTotal), -99.0);
  for (const std::string& fault : CheckBooks(BooksDir(), 2024, 3)) ADD_FAILURE() << fault;
}

// 5. A month stored in INDEX.DAT whose category sums OBJECTSUM.DAT never
// got, and a full disk that left 16384 bytes of it: the next start counts
// the month again, cuts the part record and says so once.
TEST_F(NothingLostTest, Case5MonthWithoutItsCategorySumsIsRecounted) {
  WriteBooks(CurrentBooks());
  StartAgain();  // sound books: every derived file made
  const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
  ASSERT_EQ(sums.size(), 2u * kObjectSumRecordSize);
  WriteFileBytes("OBJECTSUM.DAT", sums.substr(0, kObjectSumRecordSize) + std::string(16384 - 1200, '\0'));
  // The run that wrote it took the mark of books left whole away first.
  std::remove((BooksDir() + "/" + std::string(kCleanMarkFile)).c_str());
  const std::string first = StartAgain();
  EXPECT_NE(first.find(MonthSumsRecountedText()), std::string::npos);
  const std::string now = ReadFileBytes("OBJECTSUM.DAT");
  EXPECT_EQ(now.size(), 16384u / kObjectSumRecordSize * kObjectSumRecordSize);  // the part record cut off
  EXPECT_EQ(now.substr(0, sums.size()), sums);
  for (const std::string& fault : CheckBooks(BooksDir(), 2024, 3)) ADD_FAILURE() << fault;
}

// 6. Empty files left by cut creations are made afresh, each with a
// message; a file that holds data never is.
TEST_F(NothingLostTest, Case6EmptyFilesFromCutCreationsAreMadeAfresh) {
  const struct {
    const char* file;
    std::string_view (*text)();
  } cases[] = {
      {"INDEX.DAT", EmptyIndexFileText},
      {"OBJECT.LST", EmptyCategoryFileText},
      {"REMAINDER.DAT", EmptyBalanceFileText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBooks(CurrentBooks());
    StartAgain();  // sound books: every derived file made
    WriteFileBytes(c.file, "");
    const std::string first = StartAgain();
    EXPECT_NE(first.find(c.text()), std::string::npos);
    if (std::string(c.file) == "INDEX.DAT") {
      EXPECT_EQ(ReadFileBytes("INDEX.DAT").size(), 5543u);
    }
    if (std::string(c.file) == "OBJECT.LST") {
      EXPECT_EQ(ReadFileBytes("OBJECT.LST").size(), 1111u);
    }
    if (std::string(c.file) == "REMAINDER.DAT") {
      EXPECT_FALSE(FileExistsHere("REMAINDER.DAT"));
      // Saves no longer fail on it.
      Keys("dump Esc");
      MoveRecord r = NewEditRecord();
      r.category = 4;
      r.amount = ToReal48(-1.0);
      EXPECT_EQ(SaveTransaction(r, kNewTransaction), SaveOutcome::Appended);
      EXPECT_TRUE(Dumps().empty()) << "an error was reported";
    }
  }
  // A file with data in it is never made afresh.
  WriteBooks(CurrentBooks());
  WriteFileBytes("REMAINDER.DAT", "\x01");
  StartAgain();
  EXPECT_EQ(ReadFileBytes("REMAINDER.DAT"), "\x01");
}

// 7. A backup from books without MOVE.DAT (a reinstalled program) is
// refused: the diskette keeps every transaction and the launcher keeps its
// date.
TEST_F(NothingLostTest, Case7BackupFromBooksWithoutTransactionsLeavesTheDisketteAlone) {
  WriteBooks(CurrentBooks());
  std::remove(PathOf("MOVE.DAT").c_str());
  WriteBooks(OlderBooks(), "A:");
  WriteLauncher();
  DumpDelays(true);
  Keys("\"x\"");
  BackupData();
  ExpectBooks(OlderBooks(), "A:");
  EXPECT_TRUE(DumpShows(NoMovesToBackUpText()));
  EXPECT_FALSE(DumpShows(BackupDoneText()));
  ExpectStamp("START.EXE", 2020, 1, 2);
}

// 8. A diskette that holds the previous backup and has less free room than
// the new one needs, but enough with what the old files give back, takes
// the backup; restore judges the books' drive the same way.
TEST_F(NothingLostTest, Case8RoomCountsWhatTheReplacedFilesGiveBack) {
  WriteBooks(CurrentBooks());
  WriteBooks(OlderBooks(), "A:");
  WriteLauncher();
  DumpDelays(true);
  size_t current = 0, older = 0;
  for (std::string_view name : maint_test::kFour) {
    current += CurrentBooks().Of(name).size();
    older += OlderBooks().Of(name).size();
  }
  InjectDiskFree('A', static_cast<int64_t>(current - older));  // just enough
  Keys("\"x\"");
  BackupData();
  EXPECT_TRUE(DumpShows(BackupDoneText()));
  ExpectBooks(CurrentBooks(), "A:");

  WriteBooks(OlderBooks(), "A:");
  InjectDiskFree('C', 0);  // the books' files give back more than the backup needs
  Keys("\"F\" \"x\" \"F\"");
  RestoreData();
  EXPECT_TRUE(DumpShows(RestoreDoneText()));
  ExpectBooks(OlderBooks(), "", false);
}

// 9. The diskette holds a REMAINDER.DAT the books do not have, and it cannot
// be removed: the backup itself is whole, and the message says just that
// the old file could not go (not that the backup failed).
TEST_F(NothingLostTest, Case9StaleFileThatCannotGoIsReportedAsSuch) {
  WriteBooks(CurrentBooks());
  std::remove(PathOf("REMAINDER.DAT").c_str());
  WriteBooks(OlderBooks(), "A:");
  WriteLauncher();
  DumpDelays(true);
  SetFileStepObserver([](FileStep kind, std::string_view name, bool writing) {
    if (kind == FileStep::Open && writing && name == "A:REMAINDER.DAT") {
      SetFileStepObserver(nullptr);
      InjectFileFault(FileStep::Open, 1, 5);
    }
  });
  Keys("\"x\" Esc");
  BackupData();
  EXPECT_TRUE(DumpShows(StaleNotRemovedText("REMAINDER.DAT")));
  EXPECT_FALSE(DumpShows(BackupNotDoneText()));
  EXPECT_FALSE(DumpShows(BackupIncompleteText()));
  for (std::string_view name : {"MOVE.DAT", "OBJECT.LST", "INDEX.DAT"})
    EXPECT_EQ(ReadFileBytes("A:" + std::string(name)), CurrentBooks().Of(name)) << name;
  EXPECT_FALSE(FileExistsHere("A:ZORVIK.JNL"));
  ExpectStamp("START.EXE", 2024, 3, 15);
}

}  // namespace
