// SPDX-License-Identifier: GPL-3.0-or-later
// Failing file steps: an operation goes on after a failed step, reports the
// code of its last failed step once, and never leaves MOVE.DAT torn or
// OBJTINDEX.DAT out of step after the start-up check.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/store/balance.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "platform/files.h"
#include "store/store_fixture.h"

namespace {

class FaultTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    UseDate(2024, 6, 10);
    moves_ = {Tx(2024, 1, 5, 1, -10.0), Tx(2024, 2, 5, 2, -20.0), Tx(2024, 3, 5, 3, 30.0),
              Tx(2024, 6, 1, 3, -60.0)};
    Books();
  }
  // The books before each run.
  void Books() {
    MakeBooks(2024, 1, moves_);
    WriteFileBytes("OBJTINDEX.DAT", "\x01\x02\x03\x03");
    WriteBalanceFile(500.0, 2);
    std::remove(PathOf("OBJECTSUM.DAT").c_str());
    std::remove(PathOf("ZORVIK.JNL").c_str());  // one a faulted run could not remove
  }
  // The number of file steps `op` takes without faults.
  int StepsOf(const std::function<void()>& op) {
    Books();
    Keys("");
    ResetFileSteps();
    op();
    const int steps = FileStepsCounted(FileStep::Any);
    EXPECT_EQ(KeyWaits(), 0) << "a clean run reports nothing";
    return steps;
  }
  // Runs `op` with step k failing with `code`; returns the screen of the one
  // report it must make.
  std::string RunWithFault(const std::function<void()>& op, int k, int code) {
    Books();
    Keys("dump Esc");
    ResetFileSteps();
    InjectFileFault(FileStep::Any, k, code);
    op();
    InjectFileFault(FileStep::Any, 0, 0);
    EXPECT_EQ(Dumps().size(), 1u) << "step " << k << ": one report";
    EXPECT_FALSE(KeysRanOut()) << "step " << k << ": reported more than once";
    return Dumps().empty() ? std::string() : headless_test::SnapshotUtf8(Dumps()[0]);
  }
  // MOVE.DAT is whole, and after the start-up check OBJTINDEX.DAT agrees.
  void ExpectFilesSound(int k) {
    const std::string moves = ReadFileBytes("MOVE.DAT");
    EXPECT_EQ(moves.size() % 39, 0u) << "step " << k;
    Keys("");
    CheckTransactionFiles();
    const std::string categories = ReadFileBytes("OBJTINDEX.DAT");
    ASSERT_EQ(categories.size() * 39, moves.size()) << "step " << k;
    for (size_t i = 0; i < categories.size(); ++i)
      EXPECT_EQ(static_cast<uint8_t>(categories[i]), static_cast<uint8_t>(moves[i * 39 + 32])) << "step " << k;
  }
  std::vector<MoveRecord> moves_;
};

TEST_F(FaultTest, SaveNewAtEveryStep) {
  const auto op = [] {
    MoveRecord edit = Tx(2024, 6, 10, 9, -7.0);
    SaveTransaction(edit, kNewTransaction);
  };
  const int steps = StepsOf(op);
  ASSERT_GT(steps, 8);
  Books();
  const std::string before = ReadFileBytes("MOVE.DAT");
  for (int k = 1; k <= steps; ++k) {
    const std::string screen = RunWithFault(op, k, 101);
    EXPECT_NE(screen.find("101"), std::string::npos) << "step " << k;
    const std::string after = ReadFileBytes("MOVE.DAT");
    EXPECT_TRUE(after == before || after.size() == before.size() + 39) << "step " << k;
    // The balance moved by the amount or not at all.
    const double balance = ToDouble(BalanceInFile().balance);
    EXPECT_TRUE(balance == 500.0 || balance == 493.0) << "step " << k << ": " << balance;
    ExpectFilesSound(k);
  }
}

TEST_F(FaultTest, SaveChangeAtEveryStep) {
  const auto op = [this] {
    MoveRecord edit = moves_[1];
    edit.amount = ToReal48(-25.0);
    edit.category = 7;
    SaveTransaction(edit, 1);
  };
  const int steps = StepsOf(op);
  ASSERT_GT(steps, 10);
  for (int k = 1; k <= steps; ++k) {
    RunWithFault(op, k, 152);
    const std::vector<MoveRecord> after = MovesInFile();
    ASSERT_EQ(after.size(), moves_.size()) << "step " << k;
    EXPECT_TRUE(after[1] == moves_[1] || ToDouble(after[1].amount) == -25.0) << "step " << k;
    for (size_t i : {0u, 2u, 3u}) EXPECT_EQ(after[i], moves_[i]) << "step " << k;
    const double balance = ToDouble(BalanceInFile().balance);
    EXPECT_TRUE(balance == 500.0 || balance == 495.0) << "step " << k << ": " << balance;
    ExpectFilesSound(k);
  }
}

TEST_F(FaultTest, StoreAndCatchUpAndRefreshAtEveryStep) {
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"store", [] { StoreMonthSums(1); }},
      {"catch up", [] { CatchUpMonthSums(); }},
      {"refresh", [] { RefreshData(); }},
      {"balance", [] {
         RemainderRecord r;
         r.balance = ToReal48(1.0);
         WriteBalance(r);
       }},
      {"index value", [] { StoreIndexChange(3, ToReal48(2.0), false); }},
  };
  Books();
  const std::string moves = ReadFileBytes("MOVE.DAT");
  for (const auto& [name, op] : ops) {
    const int steps = StepsOf(op);
    ASSERT_GT(steps, 0) << name;
    for (int k = 1; k <= steps; ++k) {
      SCOPED_TRACE(std::string(name) + " step " + std::to_string(k));
      const std::string screen = RunWithFault(op, k, 150);
      // A fault in the test for a file that does not exist yet (OBJECTSUM.DAT)
      // makes the store take it as present rather than create it over an
      // unknown state; the open that follows then reports it missing.
      const bool sumsFileProbe = screen.find(" 2 ") != std::string::npos;
      EXPECT_TRUE(screen.find("150") != std::string::npos || sumsFileProbe) << screen;
      EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moves);
      const std::string index = ReadFileBytes("INDEX.DAT");
      EXPECT_EQ(index.size(), 5543u);
      EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size() % 1200, 0u);
      EXPECT_EQ(ReadFileBytes("REMAINDER.DAT").size(), 8u);
      ExpectFilesSound(k);
    }
  }
}

// Two failing steps: the code of the later one is reported, once.
TEST_F(FaultTest, TheLastFailedStepIsReported) {
  Books();
  Keys("dump Esc");
  BeginStoreOperation();
  int code = 0;
  MoveReader reader;
  OpenMoveReader(reader, kMoveBlock, code);
  ResetFileSteps();
  InjectFileFault(FileStep::Write, 1, 101);  // INDEX.DAT's record
  StoreMonths(&reader, {1}, code);
  InjectFileFault(FileStep::Close, 1, 152);  // then the close of MOVE.DAT
  CloseMoveReader(reader);
  EndStoreOperation(code);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_FALSE(KeysRanOut());
  const std::string screen = headless_test::SnapshotUtf8(Dumps()[0]);
  EXPECT_NE(screen.find("152"), std::string::npos);
  EXPECT_EQ(screen.find("101"), std::string::npos);
  // The step after the failed one was still carried out.
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size(), 2u * 1200);
}

// A fault in the existence test of MOVE.DAT never makes the save create it
// anew: the transactions stay.
TEST_F(FaultTest, AFailedExistenceTestNeverRecreatesAFile) {
  const std::string before = ReadFileBytes("MOVE.DAT");
  for (int code : {4, 5, 152}) {
    Books();
    Keys("Esc");
    ResetFileSteps();
    InjectFileFault(FileStep::Open, 2, code);  // the test of MOVE.DAT
    MoveRecord edit = Tx(2024, 6, 10, 9, -7.0);
    SaveTransaction(edit, kNewTransaction);
    const std::string after = ReadFileBytes("MOVE.DAT");
    EXPECT_EQ(after.substr(0, before.size()), before) << code;
  }
}

}  // namespace
