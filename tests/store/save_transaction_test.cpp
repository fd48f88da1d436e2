// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a new or changed transaction: the bytes of MOVE.DAT,
// OBJTINDEX.DAT and REMAINDER.DAT, the stored sums and the balance.
#include <gtest/gtest.h>

#include <vector>

#include "core/store/balance.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "platform/cp862.h"
#include "store/store_fixture.h"
#include "support/books_builder.h"

namespace {

// Saves transactions into prepared books and checks which files change and which must stay byte
// for byte the same. A save takes an edit record and a row: the new-transaction marker appends,
// while a row counted from 0 replaces that transaction. Changes to amount or category in a past
// month also renew that month's stored sums, and a balance, if one was entered, moves with later
// transactions. A successful save resets the edit record, so tests fill it again before the next
// one.
class SaveTransactionTest : public StoreTest {
 protected:
  // Base month January 2024, today 10 June 2024; five transactions in
  // January to May and one in June, sums of January to May stored.
  void SetUp() override {
    StoreTest::SetUp();
    // The date comes before the catch-up, which stores only months before today's: months 0 to 4,
    // leaving June, month 5, unstored.
    UseDate(2024, 6, 10);
    moves_ = {Tx(2024, 1, 5, 1, -10.0), Tx(2024, 2, 5, 2, -20.0), Tx(2024, 3, 5, 3, 30.0),
              Tx(2024, 4, 5, 1, -40.0), Tx(2024, 5, 5, 2, -50.0), Tx(2024, 6, 1, 3, -60.0)};
    MakeBooks(2024, 1, moves_);
    // One category byte for each transaction, in file order. With another length, a save would
    // rebuild the file, and the tests could not tell a single changed byte from a rebuild.
    WriteFileBytes("OBJTINDEX.DAT", "\x01\x02\x03\x01\x02\x03");
    CatchUpMonthSums();
  }
  // The transactions as first written; an element's position is also the row to pass to
  // SaveTransaction.
  std::vector<MoveRecord> moves_;
};

TEST_F(SaveTransactionTest, AppendAddsOneRecordToEachFile) {
  const std::string moveBefore = ReadFileBytes("MOVE.DAT");
  const std::string indexBefore = ReadFileBytes("INDEX.DAT");
  const std::string sumsBefore = ReadFileBytes("OBJECTSUM.DAT");
  MoveRecord edit = Tx(2024, 6, 10, 42, -12.5, "םחל"_cp);
  EXPECT_EQ(SaveTransaction(edit, kNewTransaction), SaveOutcome::Appended);

  // The expected record is built anew because the save has already reset edit.
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moveBefore + books_builder::RecordBytes(Tx(2024, 6, 10, 42, -12.5, "םחל"_cp)));
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x01\x02\x03\x01\x02\x03\x2A");
  // The new transaction falls in today's month, whose sums are not stored, so neither sums file
  // may change.
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), indexBefore);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sumsBefore);
  EXPECT_FALSE(FileExistsHere("REMAINDER.DAT"));  // no balance entered: not created
  EXPECT_EQ(edit, NewEditRecord());               // cleared, with today's date
  EXPECT_EQ(edit.year, 2024);
  EXPECT_EQ(edit.day, 10);
  EXPECT_EQ(KeyWaits(), 0);
}

TEST_F(SaveTransactionTest, AppendCreatesMissingFiles) {
  std::remove(PathOf("MOVE.DAT").c_str());
  std::remove(PathOf("OBJTINDEX.DAT").c_str());
  MoveRecord edit = Tx(2024, 6, 10, 7, 5.0);
  EXPECT_EQ(SaveTransaction(edit, kNewTransaction), SaveOutcome::Appended);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), books_builder::RecordBytes(Tx(2024, 6, 10, 7, 5.0)));
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x07");
}

TEST_F(SaveTransactionTest, ChangingAPastAmountStoresItsMonthAgain) {
  const IndexRecord januaryBefore = IndexRecordInFile(0);
  const IndexRecord aprilBefore = IndexRecordInFile(3);
  MoveRecord edit = moves_[1];  // February
  edit.amount = ToReal48(-25.0);
  EXPECT_EQ(SaveTransaction(edit, 1), SaveOutcome::Changed);
  EXPECT_EQ(MovesInFile()[1].amount, ToReal48(-25.0));
  // The new sum has to reach three places: the month table in memory, the month's record in
  // INDEX.DAT and the category's entry in OBJECTSUM.DAT.
  EXPECT_EQ(ToDouble(ExpenseByMonth(1)), -25.0);
  EXPECT_EQ(ToDouble(IndexRecordInFile(1).expenseTotal), -25.0);
  EXPECT_EQ(ToDouble(SumOfCategory(SumsInFile(1), 2).expense), -25.0);
  // Whole records are compared, so the months on either side of the change must keep their other
  // fields as well.
  EXPECT_EQ(IndexRecordInFile(0), januaryBefore);
  EXPECT_EQ(IndexRecordInFile(3), aprilBefore);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x01\x02\x03\x01\x02\x03");
  EXPECT_EQ(edit, NewEditRecord());
}

TEST_F(SaveTransactionTest, ChangingTheCategoryMovesItsSumAndItsByte) {
  MoveRecord edit = moves_[2];  // March, income 30 in category 3
  edit.category = 9;
  EXPECT_EQ(SaveTransaction(edit, 2), SaveOutcome::Changed);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x01\x02\x09\x01\x02\x03");
  // The income has to leave category 3 as well as arrive in category 9; otherwise the month would
  // count 30 twice.
  EXPECT_EQ(ToDouble(SumOfCategory(SumsInFile(2), 9).income), 30.0);
  EXPECT_TRUE(IsZero(SumOfCategory(SumsInFile(2), 3).income));
}

// Neither the sums nor the category index depend on the text, so only MOVE.DAT may differ.
TEST_F(SaveTransactionTest, ChangingOnlyTheDescriptionStoresNothing) {
  const std::string index = ReadFileBytes("INDEX.DAT");
  const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
  const std::string categories = ReadFileBytes("OBJTINDEX.DAT");
  MoveRecord edit = moves_[3];
  SetDescription(edit, "new text");
  EXPECT_EQ(SaveTransaction(edit, 3), SaveOutcome::Changed);
  EXPECT_EQ(DescriptionText(MovesInFile()[3]), "new text");
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sums);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), categories);
}

// Today's month is always counted afresh: a change in it stores nothing, so
// transactions appended later are never missing from a stored figure.
TEST_F(SaveTransactionTest, ChangingATransactionOfTodaysMonthStoresNoSums) {
  const std::string index = ReadFileBytes("INDEX.DAT");
  MoveRecord edit = moves_[5];
  edit.amount = ToReal48(-61.0);
  EXPECT_EQ(SaveTransaction(edit, 5), SaveOutcome::Changed);
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  EXPECT_TRUE(IsZero(ExpenseByMonth(5)));
  // Still five records, January to May; a sixth would mean that today's month had been stored.
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size(), 5u * 1200);
}

TEST_F(SaveTransactionTest, AChangeKeepsTheDateOfTheTransaction) {
  MoveRecord edit = moves_[1];
  // The edit carries today's date, but the file's 5 February must win. If June were written, the
  // amount would leave February, and the row would no longer fit the month order of the file.
  edit.year = 2024;
  edit.month = 6;
  edit.day = 10;
  edit.amount = ToReal48(-21.0);
  EXPECT_EQ(SaveTransaction(edit, 1), SaveOutcome::Changed);
  const MoveRecord saved = MovesInFile()[1];
  EXPECT_EQ(saved.month, 2);
  EXPECT_EQ(saved.day, 5);
  EXPECT_EQ(ToDouble(ExpenseByMonth(1)), -21.0);
}

TEST_F(SaveTransactionTest, ARowWithoutATransactionWritesNothing) {
  const std::string moves = ReadFileBytes("MOVE.DAT");
  MoveRecord edit = Tx(2024, 6, 10, 1, -1.0);
  // Six transactions occupy rows 0 to 5, so 6 is the first row without one.
  EXPECT_EQ(SaveTransaction(edit, 6), SaveOutcome::NothingWritten);
  EXPECT_EQ(SaveTransaction(edit, 1000), SaveOutcome::NothingWritten);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moves);
  // Unlike after a successful save, the edit record is left as it was.
  EXPECT_EQ(edit, Tx(2024, 6, 10, 1, -1.0));
}

// Enter 1000 with 50 transactions, then save -200: 800. Change it to -250:
// 750. Change a transaction from before the entry: still 750.
TEST_F(SaveTransactionTest, TheBalanceFollowsTransactionsSavedAfterItsEntry) {
  std::vector<MoveRecord> fifty;
  for (int k = 0; k < 50; ++k) fifty.push_back(Tx(2024, 6, 1, 1, -30.0));
  WriteMoves(fifty);
  // Replaces the fixture's six bytes so that the index matches the fifty transactions.
  WriteFileBytes("OBJTINDEX.DAT", std::string(50, '\x01'));
  RemainderRecord entered;
  entered.balance = ToReal48(1000.0);
  // The entered balance already includes the first 50 transactions, rows 0 to 49; only rows from
  // 50 on move it.
  entered.recordCount = 50;
  WriteBalance(entered);
  EXPECT_EQ(ReadFileBytes("REMAINDER.DAT").size(), 8u);

  MoveRecord edit = Tx(2024, 6, 10, 1, -200.0);
  SaveTransaction(edit, kNewTransaction);
  EXPECT_EQ(ToDouble(BalanceInFile().balance), 800.0);
  edit = Tx(2024, 6, 10, 1, -250.0);
  SaveTransaction(edit, 50);
  // The old amount is taken back before the new one is added: 800 + 200 - 250 = 750.
  EXPECT_EQ(ToDouble(BalanceInFile().balance), 750.0);
  edit = Tx(2024, 6, 1, 1, -40.0);
  SaveTransaction(edit, 10);
  // Row 10 lies below the count of 50, so its change from -30 to -40 is not applied to the
  // balance.
  EXPECT_EQ(ToDouble(BalanceInFile().balance), 750.0);
  // The count marks the moment of entry and stays at 50, although the file now holds 51
  // transactions.
  EXPECT_EQ(BalanceInFile().recordCount, 50);
  // An expense turned into an income after the entry moves it by both parts.
  edit = Tx(2024, 6, 10, 1, 100.0);
  SaveTransaction(edit, 50);
  // Taking back the expense gives 750 + 250 = 1000, and the income brings it to 1100.
  EXPECT_EQ(ToDouble(BalanceInFile().balance), 1100.0);

  RemainderRecord read;
  EXPECT_EQ(ReadBalance(read), BalanceRead::Read);
  EXPECT_EQ(ToDouble(read.balance), 1100.0);
  EXPECT_EQ(KeyWaits(), 0);
}

TEST_F(SaveTransactionTest, AFullMoveFileRefusesANewTransaction) {
  std::string full(static_cast<size_t>(kMaxTransactions) * 39, '\0');
  const std::string one = books_builder::RecordBytes(Tx(2024, 6, 1, 1, -1.0));
  // Fills the file with valid records up to the limit, so the refusal comes from the number of
  // transactions and not from their contents.
  for (size_t at = 0; at < full.size(); at += 39) full.replace(at, 39, one);
  WriteFileBytes("MOVE.DAT", full);
  WriteFileBytes("OBJTINDEX.DAT", std::string(kMaxTransactions, '\x01'));
  DumpDelays(true);
  MoveRecord edit = Tx(2024, 6, 10, 2, -5.0);
  EXPECT_EQ(SaveTransaction(edit, kNewTransaction), SaveOutcome::Refused);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT").size(), full.size());
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT").size(), static_cast<size_t>(kMaxTransactions));
  EXPECT_EQ(edit, Tx(2024, 6, 10, 2, -5.0));  // what was typed is kept
  ASSERT_FALSE(Dumps().empty());
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find("MOVE.DAT"), std::string::npos);
  // A change is still possible.
  EXPECT_EQ(SaveTransaction(edit, 65534), SaveOutcome::Changed);
}

TEST_F(SaveTransactionTest, ACategoryIndexOutOfStepIsRebuiltWhenSaving) {
  WriteFileBytes("OBJTINDEX.DAT", "\x01\x02");
  MoveRecord edit = Tx(2024, 6, 10, 8, -1.0);
  EXPECT_EQ(SaveTransaction(edit, kNewTransaction), SaveOutcome::Appended);
  // The six bytes are made again from MOVE.DAT, and the new category 8 follows them. Appending to
  // the two-byte file would have tied 8 to the third transaction.
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x01\x02\x03\x01\x02\x03\x08");
}

}  // namespace
