// SPDX-License-Identifier: GPL-3.0-or-later
// Month sums, the data refresh and index values never store figures made
// from a MOVE.DAT or a record that could not be read: what is stored stays
// as it was, and the failure is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "platform/files.h"
#include "store/store_fixture.h"

namespace {

class RelyStoreFaultTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    UseDate(2024, 6, 10);
    moves_ = {Tx(2024, 1, 5, 1, -10.0), Tx(2024, 2, 5, 2, -20.0), Tx(2024, 2, 9, 4, 35.0),
              Tx(2024, 3, 5, 3, 30.0),  Tx(2024, 6, 1, 3, -60.0)};
    WriteIndexFile(2024, 1, 17, {0.5, 0.25});
    WriteMoves(moves_);
    LoadIndexFile();
    Keys("");
    CatchUpMonthSums();  // months 0..4 stored
    indexBefore_ = ReadFileBytes("INDEX.DAT");
    sumsBefore_ = ReadFileBytes("OBJECTSUM.DAT");
    ASSERT_EQ(sumsBefore_.size(), 5u * kObjectSumRecordSize);
  }
  // The books change behind the program's back: February's income doubles.
  void ChangeFebruary() {
    moves_[2].amount = ToReal48(70.0);
    WriteMoves(moves_);
  }
  void ExpectNothingStored() {
    EXPECT_EQ(ReadFileBytes("INDEX.DAT"), indexBefore_);
    EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sumsBefore_);
    EXPECT_EQ(ToDouble(IncomeByMonth(1)), 35.0) << "the table keeps the stored sum";
  }
  std::vector<MoveRecord> moves_;
  std::string indexBefore_, sumsBefore_;
};

// MOVE.DAT is there but cannot be opened (before the fix: the category sums
// of the month were stored as zeros).
TEST_F(RelyStoreFaultTest, MonthSumsAreNotStoredWhenMoveFileCannotBeOpened) {
  ChangeFebruary();
  Keys("dump Esc");
  InjectFileFault(FileStep::Open, 2, 152);  // after the exists test, the reader
  StoreMonthSums(1);
  ExpectNothingStored();
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find("152"), std::string::npos);
}

// A read of MOVE.DAT fails in the middle of a count (before the fix: the
// part counted before it was stored as the month's sums).
TEST_F(RelyStoreFaultTest, MonthSumsAreNotStoredFromAPartialCount) {
  ChangeFebruary();
  Keys("Esc");
  InjectFileFault(FileStep::Read, 1, 100);
  StoreMonthSums(1);
  ExpectNothingStored();
  EXPECT_FALSE(KeysRanOut());
}

// The catch-up at start-up stores all its months or none.
TEST_F(RelyStoreFaultTest, CatchUpStoresAllOrNothing) {
  // Months 1..4 are not stored yet.
  std::string index = indexBefore_;
  for (int m = 1; m <= 4; ++m) {
    IndexRecord r = DecodeIndexRecord(reinterpret_cast<const uint8_t*>(index.data()) + m * kIndexRecordSize);
    r.expenseTotal = Real48{};
    r.incomeTotal = Real48{};
    EncodeIndexRecord(r, reinterpret_cast<uint8_t*>(index.data()) + m * kIndexRecordSize);
  }
  WriteFileBytes("INDEX.DAT", index);
  WriteFileBytes("OBJECTSUM.DAT", sumsBefore_.substr(0, kObjectSumRecordSize));
  LoadIndexFile();
  Keys("Esc");
  InjectFileFault(FileStep::Read, 1, 100);
  CatchUpMonthSums();
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size(), size_t{kObjectSumRecordSize});
  for (int m = 1; m <= 4; ++m) EXPECT_TRUE(IsZero(IncomeByMonth(m)) && IsZero(ExpenseByMonth(m))) << m;
  // The next start-up stores them.
  Keys("");
  CatchUpMonthSums();
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), indexBefore_);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sumsBefore_);
}

// The data refresh with a MOVE.DAT that cannot be read whole writes nothing
// (before the fix: every past month was stored as zero).
TEST_F(RelyStoreFaultTest, RefreshWritesNothingWhenMoveFileCannotBeRead) {
  WriteFileBytes("OBJTINDEX.DAT", "\x01\x02\x04\x03\x03");
  for (auto [kind, n] : {std::pair{FileStep::Open, 4}, std::pair{FileStep::Read, 2}}) {
    Keys("Esc");
    InjectFileFault(kind, n, 152);  // MOVE.DAT's open, or its read
    EXPECT_FALSE(RefreshData());
    EXPECT_FALSE(KeysRanOut());
    ExpectNothingStored();
    EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), std::string("\x01\x02\x04\x03\x03"));
  }
}

// The month table is set from what the refresh wrote, not read back (before
// the fix: a failed read back emptied the table, and the refresh went on to
// store 241 months counted from no base month).
TEST_F(RelyStoreFaultTest, RefreshDoesNotDependOnReadingBackTheIndexFile) {
  Keys("Esc Esc");
  InjectFileFault(FileStep::Open, 7, 152);  // the first open of INDEX.DAT after it was written
  RefreshData();
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size(), 5u * kObjectSumRecordSize);
  EXPECT_EQ(BaseMonth(), (YearMonth{2024, 1}));
  EXPECT_EQ(ToDouble(IncomeByMonth(1)), 35.0);
  EXPECT_EQ(ToDouble(ExpenseByMonth(0)), -10.0);
}

// An index value whose record cannot be read is not written over it (before
// the fix: the record was written from the tables, which do not hold all of
// it: record 0's creation day).
TEST_F(RelyStoreFaultTest, IndexValueIsNotWrittenOverAnUnreadableRecord) {
  Keys("dump Esc");
  InjectFileFault(FileStep::Read, 1, 100);
  ASSERT_TRUE(StoreIndexChange(0, ToReal48(1.25), false));
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), indexBefore_);
  EXPECT_EQ(ToDouble(IndexByMonth(0)), 1.25) << "the table keeps the value for the run";
  ASSERT_EQ(Dumps().size(), 1u);
  // Without the fault the value is written, the rest of the record kept.
  Keys("");
  ASSERT_TRUE(StoreIndexChange(0, ToReal48(1.25), false));
  IndexRecord want = DecodeIndexRecord(reinterpret_cast<const uint8_t*>(indexBefore_.data()));
  want.indexChange = ToReal48(1.25);
  EXPECT_EQ(IndexRecordInFile(0), want);
}

}  // namespace
