// SPDX-License-Identifier: GPL-3.0-or-later
// What the store tells the user: an operation whose steps go on after a
// failure tells the code of its last failed step, once; the messages that
// are no I/O error are told, never drawn by the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/store/append_transactions.h"
#include "core/store/balance.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/store_report.h"
#include "core/store/transactions.h"
#include "platform/file_seam.h"
#include "platform/front_end.h"
#include "platform/files.h"
#include "store/store_fixture.h"
#include "support/books_builder.h"

namespace {

std::vector<StoreReport> told;
void Record(const StoreReport& report) { told.push_back(report); }

// The second fault: the step numbered secondAt (counted from the start of
// the run) fails with secondCode.
int stepsSeen = 0;
int secondAt = 0;
int secondCode = 0;
std::vector<bool> journalSteps;   // which steps of the run were the journal's
std::vector<bool> criticalSteps;  // which were taken inside a critical-write section
void SecondFault(FileStep, std::string_view name, bool) {
  journalSteps.push_back(name == "ZORVIK.JNL");
  criticalSteps.push_back(InCriticalWrite());
  if (++stepsSeen == secondAt) InjectFileFault(FileStep::Any, 1, secondCode);
}

class StoreReportTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    UseDate(2024, 6, 10);
    InstallStoreReporter(Record);
  }
  void TearDown() override {
    SetFileStepObserver(nullptr);
    InjectFileFault(FileStep::Any, 0, 0);
    StoreTest::TearDown();
  }
  void Books() {
    MakeBooks(2024, 1,
              {Tx(2024, 1, 5, 1, -10.0), Tx(2024, 2, 5, 2, -20.0), Tx(2024, 3, 5, 3, 30.0), Tx(2024, 6, 1, 3, -60.0)});
    WriteFileBytes("OBJTINDEX.DAT", "\x01\x02\x03\x03");
    WriteFileBytes("OBJECT.LST", books_builder::CategoryFileBytes({{1, "FOOD"}}));
    WriteBalanceFile(500.0, 2);
    std::remove(PathOf("OBJECTSUM.DAT").c_str());
    std::remove(PathOf("ZORVIK.JNL").c_str());
    LoadIndexFile();
    told.clear();
  }
  // Runs `op` with step `first` failing with 152 and, when `second` > 0,
  // step `second` failing with 101; returns the steps it took.
  int Run(const std::function<void()>& op, int first, int second) {
    Books();
    stepsSeen = 0;
    journalSteps.clear();
    criticalSteps.clear();
    secondAt = second;
    secondCode = 101;
    SetFileStepObserver(SecondFault);
    InjectFileFault(FileStep::Any, first, 152);
    op();
    SetFileStepObserver(nullptr);
    InjectFileFault(FileStep::Any, 0, 0);
    return stepsSeen;
  }
  // The last step of the run just made after `first` that is no step of a
  // journal's commit (from its first step on ZORVIK.JNL to its last, and
  // on through the steps of its critical-write section: a commit that
  // stops part way keeps its journal and takes no step on it after): a
  // commit is one step to the operation, with the code of its first
  // failure. 0 when there is none.
  static int LastStepOutsideCommit(int first) {
    int from = 0, to = -1;
    const int steps = static_cast<int>(journalSteps.size());
    for (int k = 1; k <= steps; ++k) {
      if (!journalSteps[static_cast<size_t>(k - 1)]) continue;
      if (from == 0) from = k;
      to = k;
    }
    while (from != 0 && to < steps && criticalSteps[static_cast<size_t>(to)]) ++to;
    for (int k = static_cast<int>(journalSteps.size()); k > first; --k)
      if (k < from || k > to) return k;
    return 0;
  }
  std::vector<int> IOErrorsTold() const {
    std::vector<int> codes;
    for (const StoreReport& r : told)
      if (r.message == StoreMessage::IOError) codes.push_back(r.code);
    return codes;
  }
};

TEST_F(StoreReportTest, AnOperationTellsTheCodeOfItsLastFailedStepOnce) {
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"save new",
       [] {
         MoveRecord edit = books_builder::Tx(2024, 6, 10, 9, -7.0);
         SaveTransaction(edit, kNewTransaction);
       }},
      {"save change",
       [] {
         MoveRecord edit = books_builder::Tx(2024, 2, 5, 7, -25.0);
         SaveTransaction(edit, 1);
       }},
      {"store month", [] { StoreMonthSums(1); }},
      {"catch up", [] { CatchUpMonthSums(); }},
      {"refresh", [] { RefreshData(); }},
      {"check files", [] { CheckTransactionFiles(); }},
      {"index change", [] { StoreIndexChange(2, ToReal48(1.5), true); }},
      {"rename", [] { SaveCategoryName(3, ObjectName{}); }},
      {"write balance", [] { WriteBalance(RemainderRecord{}); }},
      {"read balance",
       [] {
         RemainderRecord r;
         ReadBalance(r);
       }},
      {"create index", [] { CreateIndexFile(); }},
      {"create names", [] { CreateCategoryFile(); }},
      {"load index", [] { LoadIndexFile(); }},
      {"load names", [] { LoadCategoryNames(); }},
      {"count month",
       [] {
         Real48 e, i;
         CurrentMonthSums(2024, 6, e, i);
       }},
      {"count transactions", [] { CountTransactions(); }},
  };
  for (const auto& [name, op] : ops) {
    const int clean = Run(op, 0, 0);
    EXPECT_TRUE(IOErrorsTold().empty()) << name << ": a clean run tells nothing";
    ASSERT_GT(clean, 0) << name;
    for (int first = 1; first <= clean; ++first) {
      // The steps the run takes after its first failure, then the same run
      // with its last step failing too.
      Run(op, first, 0);
      // (A step may fail after it because of it: a file taken as there
      // that cannot be opened. That one is told then.)
      ASSERT_EQ(IOErrorsTold().size(), 1u) << name << ", step " << first;
      const int last = LastStepOutsideCommit(first);
      if (last == 0) continue;
      Run(op, first, last);
      EXPECT_EQ(IOErrorsTold(), std::vector<int>{101}) << name << ", steps " << first << " and " << last;
    }
  }
}

// The same, for operations that hand their code back (and the other
// checks the start-up makes): the code returned, or told, is the later
// failure's.
TEST_F(StoreReportTest, AnOperationHandsBackTheCodeOfItsLastFailedStep) {
  const std::vector<std::pair<const char*, std::function<int()>>> ops = {
      {"append", [] { return AppendTransactions({books_builder::Tx(2024, 6, 10, 2, -4.0)}); }},
      {"store month", [] { return StoreMonthSums(1).code; }},
      {"write balance", [] { return WriteBalance(RemainderRecord{}).code; }},
      {"load index",
       [] {
         StoreOutcome o;
         LoadIndexFile(&o);
         return o.code;
       }},
      {"count month",
       [] {
         StoreOutcome o;
         Real48 e, i;
         CurrentMonthSums(2024, 6, e, i, &o);
         return o.code;
       }},
      {"read transactions",
       [] {
         std::vector<MoveRecord> out;
         int code = 0;
         ReadTransactions(0, 4, out, &code);
         return code;
       }},
      {"positions of months",
       [] {
         int code = 0;
         PositionsOfMonths(1, 3, &code);
         return code;
       }},
      {"read index",
       [] {
         int code = 0;
         ReadIndexFile(&code);
         return code;
       }},
      // Told, not handed back: the checks of books known whole.
      {"catch up new months",
       [] {
         CatchUpMonthSums(SumsCheck::NewMonths);
         return -1;
       }},
      {"check files by size",
       [] {
         CheckTransactionFiles(SumsCheck::NewMonths);
         return -1;
       }},
  };
  for (const auto& [name, op] : ops) {
    int code = 0;
    const auto run = [&, op = op] { code = op(); };
    const int clean = Run(run, 0, 0);
    EXPECT_TRUE(IOErrorsTold().empty()) << name;
    EXPECT_LE(code, 0) << name << ": a clean run hands back no failure";
    ASSERT_GT(clean, 0) << name;
    for (int first = 1; first <= clean; ++first) {
      Run(run, first, 0);
      const int last = LastStepOutsideCommit(first);
      if (last == 0) continue;
      Run(run, first, last);
      if (code >= 0) EXPECT_EQ(code, 101) << name << ", steps " << first << " and " << last;
      else EXPECT_EQ(IOErrorsTold(), std::vector<int>{101}) << name << ", steps " << first << " and " << last;
    }
  }
}

// The messages that are no I/O error, as the store tells them: by
// identifier, with the program's texts beside them.
TEST_F(StoreReportTest, TheStoreTellsWhatItRefusesAndRepairs) {
  Books();
  std::remove(PathOf("MOVE.DAT").c_str());
  EXPECT_FALSE(RefreshData());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].message, StoreMessage::RefreshNoMoveFile);

  Books();
  WriteFileBytes("MOVE.DAT", ReadFileBytes("MOVE.DAT") + "torn");
  ShowTransactionFilesCheck(CheckTransactionFiles());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].message, StoreMessage::TornTailCut);

  Books();
  UseDate(2045, 1, 1);
  EXPECT_FALSE(CheckTodayMonth());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].message, StoreMessage::TodayPastLastMonth);

  for (StoreMessage m : {StoreMessage::TransactionFileFull, StoreMessage::IndexFileDamaged,
                         StoreMessage::TodayBeforeBaseMonth, StoreMessage::TodayPastLastMonth,
                         StoreMessage::TornTailCut, StoreMessage::CategoryIndexRebuilt,
                         StoreMessage::RefreshNoMoveFile, StoreMessage::RefreshNoIndexFile,
                         StoreMessage::RefreshIndexDamaged})
    EXPECT_FALSE(StoreMessageText(m).empty()) << static_cast<int>(m);
}

// Asked for its outcome, an operation hands it back and tells nobody.
TEST_F(StoreReportTest, AnOutcomeAskedForIsHandedBackUntold) {
  Books();
  WriteFileBytes("INDEX.DAT", ReadFileBytes("INDEX.DAT").substr(0, 10 * kIndexRecordSize));
  StoreOutcome outcome;
  EXPECT_EQ(LoadIndexFile(&outcome), 10);
  EXPECT_EQ(outcome.code, 100);
  EXPECT_EQ(outcome.message, StoreMessage::IOError);
  EXPECT_TRUE(told.empty());
  LoadIndexFile();
  EXPECT_EQ(IOErrorsTold(), std::vector<int>{100});
}

}  // namespace
