// SPDX-License-Identifier: GPL-3.0-or-later
// The data refresh and the start-up check of MOVE.DAT and OBJTINDEX.DAT.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/store/category_names.h"
#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "platform/cp862.h"
#include "store/store_fixture.h"

namespace {

// Runs the data refresh and the start-up check on small books written straight to disk, then reads
// the files and the in-memory tables back. The refresh derives the category index and the sums of
// past months from MOVE.DAT, while index values and the base month come from the existing
// INDEX.DAT. The check only brings the transaction files back in step with each other. Month
// numbers count from the base month, so the date and INDEX.DAT have to be set up before a refresh.
class RefreshDataTest : public StoreTest {
 protected:
  // December has an expense and an income in the same category and January has nothing, which
  // exercises both sums and an empty month. The categories in file order are the expected
  // OBJTINDEX.DAT: 4, 5, 5, 6, 7.
  std::vector<MoveRecord> Moves() const {
    return {Tx(2023, 11, 1, 4, -1.0), Tx(2023, 12, 24, 5, -2.0), Tx(2023, 12, 25, 5, 7.0),
            Tx(2024, 2, 2, 6, -3.0), Tx(2024, 3, 3, 7, -4.0)};
  }
};

TEST_F(RefreshDataTest, RebuildsEverythingAndKeepsIndexValuesBaseMonthAndCreationDay) {
  UseDate(2024, 3, 20);
  WriteIndexFile(2023, 11, 17, {0.5, 0, 1.25});
  // Stale totals and a stale category file, as after a restore.
  std::string index = ReadFileBytes("INDEX.DAT");
  // Byte 9 of record 1 is the exponent of December's expense total, after two bytes of year, one
  // of month and six of index change. Setting it makes the stored total wrong, so the -2.0 below
  // has to be counted anew.
  index[1 * 23 + 9] = '\x85';
  WriteFileBytes("INDEX.DAT", index);
  WriteFileBytes("OBJTINDEX.DAT", "\x09");
  WriteFileBytes("OBJECTSUM.DAT", std::string(20 * 1200, '\x33'));
  WriteMoves(Moves());
  CreateCategoryFile();
  SaveCategoryName(5, MakeObjectName("abc"));
  // Without this the name checked at the end could be the copy left in memory by the save, not the
  // one in the file.
  ClearCategoryNames();

  EXPECT_TRUE(RefreshData());
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x04\x05\x05\x06\x07");
  // 241 records of 23 bytes: the base month and the 240 months after it.
  EXPECT_EQ(ReadFileBytes("INDEX.DAT").size(), 5543u);
  const IndexRecord first = IndexRecordInFile(0);
  // Record 0 was stored with the full year (as every store of a month does).
  EXPECT_EQ(first.year, 2023);
  EXPECT_EQ(BaseMonth(), (YearMonth{2023, 11}));
  EXPECT_EQ(ToDouble(IndexRecordInFile(0).indexChange), 0.5);
  EXPECT_EQ(ToDouble(IndexRecordInFile(2).indexChange), 1.25);
  EXPECT_EQ(ToDouble(IndexByMonth(2)), 1.25);
  // Past months: November, December, January, February.
  EXPECT_EQ(ToDouble(IndexRecordInFile(1).expenseTotal), -2.0);
  EXPECT_EQ(ToDouble(IndexRecordInFile(1).incomeTotal), 7.0);
  // Positions count from 0, so December's last transaction, the third in the file, is 2.
  EXPECT_EQ(IndexRecordInFile(1).lastRecord, 2);
  // January has no transaction and carries December's position on.
  EXPECT_EQ(IndexRecordInFile(2).lastRecord, 2);
  EXPECT_EQ(ToDouble(IndexRecordInFile(3).expenseTotal), -3.0);
  EXPECT_TRUE(IsZero(IndexRecordInFile(4).expenseTotal));  // today's month
  EXPECT_EQ(ToDouble(ExpenseByMonth(3)), -3.0);
  EXPECT_EQ(ToDouble(SumOfCategory(SumsInFile(1), 5).income), 7.0);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size(), 4u * 1200);  // the stale rest is gone
  EXPECT_EQ(CategoryNameText(5), "abc");
  EXPECT_EQ(KeyWaits(), 0);
}

TEST_F(RefreshDataTest, KeepsTheCreationDayInTheBaseMonth) {
  UseDate(2023, 11, 28);  // today lies in the base month: nothing is stored
  WriteIndexFile(2023, 11, 17, {0.75});
  WriteMoves(Moves());
  EXPECT_TRUE(RefreshData());
  // No month is stored, so record 0 keeps its packed form: 17023 is day 17 and year 2023.
  EXPECT_EQ(IndexRecordInFile(0).year, 17 * 1000 + 23);
  EXPECT_EQ(IndexRecordInFile(0).month, 11);
  EXPECT_EQ(ToDouble(IndexRecordInFile(0).indexChange), 0.75);
  // Record 240 lies twenty years after the base month and holds a plain year without a day.
  EXPECT_EQ(IndexRecordInFile(240).year, 2043);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT").size(), 5u);
  EXPECT_FALSE(FileExistsHere("OBJECTSUM.DAT"));
}

TEST_F(RefreshDataTest, ReadsTheDateAgain) {
  UseDate(2023, 12, 1);  // the date read at start-up, a few months ago
  WriteIndexFile(2023, 11, 17);
  WriteMoves(Moves());
  SetDate(2024, 3, 20);  // today's date, not read yet
  EXPECT_TRUE(RefreshData());
  // November 2023 is month 0, so March 2024 is month 4. With the old date, December would be
  // today's month and February's expense would not be stored.
  EXPECT_EQ(TodayMonthNumber(), 4);
  EXPECT_EQ(ToDouble(ExpenseByMonth(3)), -3.0);
}

TEST_F(RefreshDataTest, RefusedWithoutItsFiles) {
  DumpDelays(true);
  WriteIndexFile(2023, 11, 17);
  const std::string index = ReadFileBytes("INDEX.DAT");
  EXPECT_FALSE(RefreshData());  // no MOVE.DAT
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  EXPECT_FALSE(FileExistsHere("OBJTINDEX.DAT"));
  WriteMoves(Moves());
  std::remove(PathOf("INDEX.DAT").c_str());
  EXPECT_FALSE(RefreshData());  // no INDEX.DAT
  EXPECT_FALSE(FileExistsHere("INDEX.DAT"));
  // The size is right, but month 0 is no valid base month, so the refresh must refuse rather than
  // count from it.
  WriteFileBytes("INDEX.DAT", std::string(5543, '\0'));  // damaged base month
  EXPECT_FALSE(RefreshData());
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), std::string(5543, '\0'));
  // At least one message for each of the three refusals; the first has to name MOVE.DAT and the
  // last INDEX.DAT.
  ASSERT_GE(Dumps().size(), 3u);
  const std::string text = headless_test::SnapshotUtf8(Dumps().back());
  EXPECT_NE(text.find("INDEX.DAT"), std::string::npos);
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps().front()).find("MOVE.DAT"), std::string::npos);
}

TEST_F(RefreshDataTest, CheckRebuildsACategoryIndexOutOfStep) {
  WriteMoves(Moves());
  struct Case {
    const char* name;
    std::string categories;  // OBJTINDEX.DAT before; "-" = missing
    bool rebuilt;
  };
  // MOVE.DAT holds five transactions throughout, so five category bytes are in step and any other
  // number calls for a rebuild, which must end in the same five bytes.
  const Case cases[] = {
      {"in step", "\x04\x05\x05\x06\x07", false},
      {"shorter", "\x04\x05\x05", true},
      {"longer", "\x04\x05\x05\x06\x07\x07", true},
      {"missing", "-", true},
  };
  for (const Case& c : cases) {
    if (c.categories == "-") std::remove(PathOf("OBJTINDEX.DAT").c_str());
    else WriteFileBytes("OBJTINDEX.DAT", c.categories);
    const TransactionFilesCheck check = CheckTransactionFiles();
    EXPECT_EQ(check.categoryIndexRebuilt, c.rebuilt) << c.name;
    EXPECT_FALSE(check.tornTailCut) << c.name;
    EXPECT_EQ(check.transactions, 5) << c.name;
    EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x04\x05\x05\x06\x07") << c.name;
  }
  EXPECT_EQ(KeyWaits(), 0);
}

TEST_F(RefreshDataTest, CheckOfEmptyBooksChangesNothing) {
  const TransactionFilesCheck check = CheckTransactionFiles();
  EXPECT_FALSE(check.categoryIndexRebuilt);
  EXPECT_FALSE(FileExistsHere("OBJTINDEX.DAT"));
  EXPECT_FALSE(FileExistsHere("MOVE.DAT"));
}

// A save broken off in the middle of a record: the whole records are kept,
// the part is cut off and never read as a transaction.
TEST_F(RefreshDataTest, CheckCutsATornLastRecord) {
  WriteMoves(Moves());
  const std::string whole = ReadFileBytes("MOVE.DAT");
  // Five of a record's 39 bytes: 10 March 2024 and a description length of 5, with no text,
  // category or amount.
  const std::string torn = whole + std::string("\xE8\x07\x03\x0A\x05", 5);
  WriteFileBytes("MOVE.DAT", torn);
  WriteFileBytes("OBJTINDEX.DAT", "\x04\x05\x05\x06\x07");
  const TransactionFilesCheck check = CheckTransactionFiles();
  EXPECT_TRUE(check.tornTailCut);
  // The index is measured against the whole records, five on both sides, so cutting the tail alone
  // does not cause a rebuild.
  EXPECT_FALSE(check.categoryIndexRebuilt);
  EXPECT_EQ(check.transactions, 5);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), whole);
  EXPECT_EQ(CountTransactions(), 5);

  DumpDelays(true);
  ShowTransactionFilesCheck(check);
  ASSERT_FALSE(Dumps().empty());
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find("MOVE.DAT"), std::string::npos);
  // The second check finds the files already repaired, so the number of screens must stay the
  // same.
  const size_t shown = Dumps().size();
  ShowTransactionFilesCheck(CheckTransactionFiles());  // sound now: no message
  EXPECT_EQ(Dumps().size(), shown);
}

}  // namespace
