// SPDX-License-Identifier: GPL-3.0-or-later
// INDEX.DAT and OBJECT.LST: creation, loading into the tables, changes.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "store/store_fixture.h"

namespace {

// Checks that the month records on disk and the tables in memory say the same thing. A test
// typically sets the date, writes the files, loads them and then asks the tables by month number,
// counted from the base month in record 0. The tables are shared state behind free functions, so a
// load has to come before the questions. Several tests are about edges: month numbers outside the
// table, a file cut inside a record, a missing file and a date the books do not cover.
class IndexFileTest : public StoreTest {};

TEST_F(IndexFileTest, CreateInAnEmptyDirectory) {
  UseDate(2024, 3, 15);
  CreateIndexFile();
  CreateCategoryFile();
  EXPECT_EQ(ReadFileBytes("INDEX.DAT").size(), 5543u);
  EXPECT_EQ(ReadFileBytes("OBJECT.LST").size(), 1111u);

  const IndexRecord first = IndexRecordInFile(0);
  // Record 0 packs the day into its year field: day * 1000 plus the two-digit year, here 15024.
  // Records 10 and 240 below hold the plain year.
  EXPECT_EQ(first.year, 15 * 1000 + 24);
  EXPECT_EQ(first.month, 3);
  const IndexRecord last = IndexRecordInFile(240);
  EXPECT_EQ(last.year, 2044);
  EXPECT_EQ(last.month, 3);
  // March is record 0, so ten months on is January of the next year.
  const IndexRecord tenth = IndexRecordInFile(10);  // January 2025
  EXPECT_EQ(tenth.year, 2025);
  EXPECT_EQ(tenth.month, 1);
  // Every number is zero: the 20 bytes from offset 3 on.
  const std::string bytes = ReadFileBytes("INDEX.DAT");
  for (int m = 0; m < 241; ++m)
    EXPECT_EQ(bytes.substr(m * 23 + 3, 20), std::string(20, '\0')) << "record " << m;
  std::string blankNames;
  // A blank name is a length byte of 10 and ten spaces, which gives 101 * 11 = 1111 bytes for the
  // file.
  for (int n = 0; n < 101; ++n) blankNames += "\x0A          ";
  EXPECT_EQ(ReadFileBytes("OBJECT.LST"), blankNames);
  for (const char* other : {"MOVE.DAT", "OBJECTSUM.DAT", "OBJTINDEX.DAT", "REMAINDER.DAT"})
    EXPECT_FALSE(FileExistsHere(other)) << other;
  EXPECT_EQ(KeyWaits(), 0);
}

TEST_F(IndexFileTest, LoadFillsTheTablesAndFixesTheBaseMonth) {
  UseDate(1992, 11, 16);
  CreateIndexFile();
  UseDate(1994, 2, 1);
  EXPECT_EQ(LoadIndexFile(), 241);
  EXPECT_EQ(BaseMonth(), (YearMonth{1992, 11}));
  EXPECT_EQ(CalendarYear(0), 1992);
  EXPECT_EQ(CalendarYear(2), 1993);
  EXPECT_EQ(CalendarMonth(2), 1);
  EXPECT_EQ(MonthNumberOf(1992, 11), 0);
  EXPECT_EQ(MonthNumberOf(1993, 11), 12);
  EXPECT_EQ(MonthNumberOf(1992, 10), -1);
  // November 1993 is month 12, so February 1994 is 15.
  EXPECT_EQ(TodayMonthNumber(), 15);
  EXPECT_EQ(MonthLastRecord(-1), 0);
  EXPECT_TRUE(MonthTableValid());
}

TEST_F(IndexFileTest, TablesRefuseMonthsOutsideThem) {
  WriteIndexFile(2020, 1, 1, {1.5});
  LoadIndexFile();
  // -1 is left out here because the last-record table has an entry for it, checked below.
  for (int m : {-2, 241, 1000, -32768}) {
    SetIndexByMonth(m, ToReal48(9.0));
    SetMonthTotals(m, ToReal48(-1.0), ToReal48(1.0));
    SetMonthLastRecord(m, 77);
    SetCalendarMonth(m, 1, 1);
    EXPECT_TRUE(IsZero(IndexByMonth(m)));
    EXPECT_TRUE(IsZero(ExpenseByMonth(m)));
    EXPECT_EQ(MonthLastRecord(m), 0);
    EXPECT_EQ(CalendarYear(m), 0);
  }
  SetMonthLastRecord(-1, 5);  // entry -1 stays 0
  EXPECT_EQ(MonthLastRecord(-1), 0);
  EXPECT_EQ(ToDouble(IndexByMonth(0)), 1.5);
  SetCategoryName(101, MakeObjectName("x"));
  SetCategoryName(-1, MakeObjectName("x"));
  EXPECT_EQ(CategoryName(101), CategoryName(0));
}

TEST_F(IndexFileTest, AShortFileIsReportedAndItsMissingMonthsStayZero) {
  WriteIndexFile(2020, 1, 1, {0, 0, 0, 2.5});
  // Leaves 125 bytes: five whole records and 10 bytes of the sixth. Those 10 bytes still include
  // the sixth record's year and month, yet CalendarYear(5) must be 0: a partial record is dropped
  // whole.
  WriteFileBytes("INDEX.DAT", ReadFileBytes("INDEX.DAT").substr(0, 5 * 23 + 10));
  Keys("dump Esc");
  EXPECT_EQ(LoadIndexFile(), 5);
  EXPECT_EQ(Dumps().size(), 1u);  // one report
  EXPECT_FALSE(KeysRanOut());
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find("100"), std::string::npos);
  EXPECT_EQ(ToDouble(IndexByMonth(3)), 2.5);
  EXPECT_EQ(CalendarMonth(4), 5);
  EXPECT_EQ(CalendarYear(5), 0);
  EXPECT_EQ(CalendarMonth(240), 0);
}

TEST_F(IndexFileTest, CategoryNamesLoadAndAMissingFileLeavesThem) {
  CreateCategoryFile();
  ASSERT_TRUE(SaveCategoryName(7, MakeObjectName("      ןוזמ"_cp)));
  EXPECT_EQ(ReadFileBytes("OBJECT.LST").substr(7 * 11, 11), "\x0A      " + std::string("ןוזמ"_cp));
  // Empties the names in memory, so the name found next must have come from the file.
  ClearCategoryNames();
  LoadCategoryNames();
  EXPECT_EQ(CategoryNameText(7), "      " + std::string("ןוזמ"_cp));
  EXPECT_TRUE(IsBlankCategoryName(CategoryName(0)));
  EXPECT_TRUE(IsBlankCategoryName(CategoryName(100)));

  std::remove(PathOf("OBJECT.LST").c_str());
  LoadCategoryNames();
  EXPECT_EQ(CategoryNameText(7), "      " + std::string("ןוזמ"_cp));
  EXPECT_FALSE(SaveCategoryName(0, MakeObjectName("x")));
  EXPECT_FALSE(SaveCategoryName(101, MakeObjectName("x")));
  EXPECT_EQ(KeyWaits(), 0);
}

TEST_F(IndexFileTest, StoreIndexChangeWritesTheFieldAndTheTable) {
  WriteIndexFile(2023, 6, 9);
  LoadIndexFile();
  const std::string before = ReadFileBytes("INDEX.DAT");
  ASSERT_TRUE(StoreIndexChange(4, ToReal48(1.5), false));
  EXPECT_EQ(ToDouble(IndexByMonth(4)), 1.5);
  std::string expected = before;
  const Real48 v = ToReal48(1.5);
  // Month 4's value lies at 4 * 23 + 3 = 95, after the year and month, and is 6 bytes long.
  // Comparing the whole file shows that no other byte changed.
  expected.replace(4 * 23 + 3, 6, reinterpret_cast<const char*>(v.bytes), 6);
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), expected);
  EXPECT_FALSE(StoreIndexChange(241, ToReal48(1.0), false));
  EXPECT_FALSE(StoreIndexChange(-1, ToReal48(1.0), false));
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), expected);
}

TEST_F(IndexFileTest, TodayOutsideTheTablesIsRefusedWithAMessage) {
  WriteIndexFile(2020, 5, 1);
  LoadIndexFile();
  DumpDelays(true);
  // With May 2020 as month 0, April 2020 is -1 and June 2040 is 241, both outside; May 2040 is
  // 240, the last record.
  UseDate(2020, 4, 30);
  EXPECT_FALSE(CheckTodayMonth());
  UseDate(2040, 6, 1);
  EXPECT_FALSE(CheckTodayMonth());
  UseDate(2040, 5, 1);
  EXPECT_TRUE(CheckTodayMonth());
  ASSERT_GE(Dumps().size(), 2u);
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps().front()).find("INDEX.DAT"), std::string::npos);
}

}  // namespace
