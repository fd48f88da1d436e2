// SPDX-License-Identifier: GPL-3.0-or-later
// Counting a month from MOVE.DAT, storing past months, the start-up
// catch-up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "platform/cp862.h"
#include "screen/io_error.h"
#include "store/store_fixture.h"

namespace {

class MonthSumsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    UseDate(2024, 6, 10);  // base month January 2024: months 0..4 are past
  }
  // Counts (year, month) and returns (expense, income).
  std::pair<double, double> Count(int year, int month) {
    Real48 expense = ToReal48(-999.0), income = ToReal48(999.0);
    CurrentMonthSums(year, month, expense, income);
    return {ToDouble(expense), ToDouble(income)};
  }
  static double Expense(const ObjectSumRecord& r, int c) { return ToDouble(SumOfCategory(r, c).expense); }
  static double Income(const ObjectSumRecord& r, int c) { return ToDouble(SumOfCategory(r, c).income); }
};

TEST_F(MonthSumsTest, CountsTotalsAndCategorySums) {
  MakeBooks(2024, 1,
            {Tx(2024, 1, 3, 5, -10.25), Tx(2024, 1, 4, 5, -4.75), Tx(2024, 1, 5, 6, 100.0),
             Tx(2024, 1, 6, 6, 0.0),     // a zero amount is income
             Tx(2024, 1, 7, 0, -3.0),    // no category: totals only
             Tx(2024, 1, 8, 200, -1.0),  // a corrupt category: totals only, no write outside
             Tx(2024, 2, 1, 5, -50.0)});
  const auto [expense, income] = Count(2024, 1);
  EXPECT_EQ(expense, -19.0);
  EXPECT_EQ(income, 100.0);
  const ObjectSumRecord& sums = CategorySumsNow();
  EXPECT_EQ(Expense(sums, 5), -15.0);
  EXPECT_EQ(Income(sums, 6), 100.0);
  EXPECT_EQ(Expense(sums, 6), 0.0);
  for (int c = 1; c <= 100; ++c) {
    if (c != 5 && c != 6) {
      EXPECT_EQ(SumOfCategory(sums, c), CategorySum{}) << c;
    }
  }
  EXPECT_EQ(MonthLastRecord(0), 5);
  EXPECT_EQ(KeyWaits(), 0);
}

// Nine transactions of other months between two of the month counted: the
// second is still found; ten: it is not.
TEST_F(MonthSumsTest, TenOtherTransactionsInARowEndTheCount) {
  for (int others : {9, 10}) {
    std::vector<MoveRecord> moves = {Tx(2024, 1, 1, 1, -1.0), Tx(2024, 2, 1, 1, -7.0)};
    for (int k = 0; k < others; ++k) moves.push_back(Tx(2024, 3, 1, 1, -100.0));
    moves.push_back(Tx(2024, 2, 28, 1, -2.0));
    MakeBooks(2024, 1, moves);
    SetMonthLastRecord(0, 0);
    const auto [expense, income] = Count(2024, 2);
    if (others == 9) {
      EXPECT_EQ(expense, -9.0);
      EXPECT_EQ(MonthLastRecord(1), 11);
    } else {
      EXPECT_EQ(expense, -7.0);
      EXPECT_EQ(MonthLastRecord(1), 1);
    }
    EXPECT_EQ(income, 0.0);
  }
}

TEST_F(MonthSumsTest, AMonthWithoutTransactionsKeepsThePositionOfTheMonthBefore) {
  MakeBooks(2024, 1, {Tx(2024, 1, 1, 1, -1.0), Tx(2024, 1, 2, 1, -1.0), Tx(2024, 3, 1, 1, -5.0)});
  StoreMonthSums(0);
  StoreMonthSums(1);
  EXPECT_EQ(MonthLastRecord(1), 1);
  EXPECT_TRUE(IsZero(ExpenseByMonth(1)));
  EXPECT_EQ(IndexRecordInFile(1).lastRecord, 1);
  // March is counted from the position after it.
  const auto [expense, income] = Count(2024, 3);
  EXPECT_EQ(expense, -5.0);
  EXPECT_EQ(MonthLastRecord(2), 2);
}

TEST_F(MonthSumsTest, StartingPastTheEndFindsNothing) {
  MakeBooks(2024, 1, {Tx(2024, 1, 1, 1, -1.0), Tx(2024, 1, 2, 1, -2.0)});
  StoreMonthSums(0);
  EXPECT_EQ(MonthLastRecord(0), 1);  // the last transaction of the file
  const auto [expense, income] = Count(2024, 2);
  EXPECT_EQ(expense, 0.0);
  EXPECT_EQ(income, 0.0);
  EXPECT_EQ(MonthLastRecord(1), 1);
  // Appended later in February, it is counted with February.
  WriteMoves({Tx(2024, 1, 1, 1, -1.0), Tx(2024, 1, 2, 1, -2.0), Tx(2024, 2, 9, 1, 30.0)});
  EXPECT_EQ(Count(2024, 2).second, 30.0);
  EXPECT_EQ(MonthLastRecord(1), 2);
}

TEST_F(MonthSumsTest, WithoutMoveFileOnlyTheCategorySumsAreCleared) {
  MakeBooks(2024, 1, {Tx(2024, 1, 1, 3, -1.0)});
  Count(2024, 1);
  ASSERT_FALSE(SumOfCategory(CategorySumsNow(), 3) == CategorySum{});
  std::remove(PathOf("MOVE.DAT").c_str());
  const auto [expense, income] = Count(2024, 1);
  EXPECT_EQ(expense, -999.0);
  EXPECT_EQ(income, 999.0);
  EXPECT_EQ(CategorySumsNow(), ObjectSumRecord{});
  EXPECT_FALSE(FileExistsHere("MOVE.DAT"));
  EXPECT_EQ(KeyWaits(), 0);
}

// A MOVE.DAT that is there but cannot be opened counts nothing: the totals
// are 0 (not whatever the caller held), and the open's own failure is the
// one report.
TEST_F(MonthSumsTest, AMoveFileThatCannotBeOpenedCountsNothing) {
  MakeBooks(2024, 1, {Tx(2024, 1, 1, 3, -1.0)});
  Count(2024, 1);
  std::remove(PathOf("MOVE.DAT").c_str());
  ASSERT_EQ(mkdir(PathOf("MOVE.DAT").c_str(), 0755), 0);  // there, but no file to open
  Keys("dump Esc");
  const auto [expense, income] = Count(2024, 1);
  EXPECT_EQ(expense, 0.0);
  EXPECT_EQ(income, 0.0);
  EXPECT_EQ(CategorySumsNow(), ObjectSumRecord{});
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find(cp862::ToUtf8(IOErrorMessage(5))), std::string::npos);
}

// The count asked for its outcome: the same sums, and a failure handed back
// instead of shown.
TEST_F(MonthSumsTest, ACountAskedForItsOutcomeHandsItsFailureBack) {
  MakeBooks(2024, 1, {Tx(2024, 1, 1, 3, -1.5), Tx(2024, 1, 2, 4, 2.0)});
  Real48 expense, income;
  StoreOutcome outcome;
  CurrentMonthSums(2024, 1, expense, income, &outcome);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(ToDouble(expense), -1.5);
  EXPECT_EQ(ToDouble(income), 2.0);
  EXPECT_EQ(Income(CategorySumsNow(), 4), 2.0);

  std::remove(PathOf("MOVE.DAT").c_str());
  ASSERT_EQ(mkdir(PathOf("MOVE.DAT").c_str(), 0755), 0);  // there, but no file to open
  Keys("");
  CurrentMonthSums(2024, 1, expense, income, &outcome);
  EXPECT_EQ(outcome.code, 5);
  EXPECT_EQ(expense, Real48{});
  EXPECT_FALSE(KeysRanOut());  // no message waited for a key
}

TEST_F(MonthSumsTest, StoreMonthSumsWritesItsRecords) {
  MakeBooks(2024, 1, {Tx(2024, 1, 1, 2, -1.5), Tx(2024, 2, 1, 2, -2.5), Tx(2024, 2, 3, 9, 40.0)},
            {0.5, 0.25});
  StoreMonthSums(0);
  StoreMonthSums(1);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size(), 2u * 1200);
  const IndexRecord feb = IndexRecordInFile(1);
  EXPECT_EQ(feb.year, 2024);
  EXPECT_EQ(feb.month, 2);
  EXPECT_EQ(ToDouble(feb.indexChange), 0.25);
  EXPECT_EQ(ToDouble(feb.expenseTotal), -2.5);
  EXPECT_EQ(ToDouble(feb.incomeTotal), 40.0);
  EXPECT_EQ(feb.lastRecord, 2);
  EXPECT_EQ(IndexRecordInFile(0).year, 2024);  // the full year, also for record 0
  EXPECT_EQ(Expense(SumsInFile(1), 2), -2.5);
  EXPECT_EQ(Income(SumsInFile(1), 9), 40.0);
  EXPECT_EQ(Expense(SumsInFile(0), 2), -1.5);
  EXPECT_EQ(ToDouble(ExpenseByMonth(1)), -2.5);
  EXPECT_EQ(KeyWaits(), 0);
}

// The base month without transactions, then months with them; a month
// already stored is not counted again.
TEST_F(MonthSumsTest, CatchUpStoresEveryPastMonthNotYetStored) {
  const std::vector<MoveRecord> moves = {
      Tx(2024, 2, 1, 1, -1.0), Tx(2024, 2, 2, 2, 2.0),  // positions 0, 1
      Tx(2024, 3, 1, 1, -3.0),                           // 2
      Tx(2024, 3, 30, 1, -0.5),                          // 3
      Tx(2024, 4, 1, 1, -4.0),                           // 4
      Tx(2024, 5, 1, 1, -5.0),                           // 5
      Tx(2024, 6, 1, 1, -6.0),                           // 6: today's month
  };
  MakeBooks(2024, 1, moves);
  CatchUpMonthSums();
  struct Expected {
    double expense, income;
    int lastRecord;
  };
  const Expected expected[] = {{0, 0, 0}, {-1, 2, 1}, {-3.5, 0, 3}, {-4, 0, 4}, {-5, 0, 5}};
  for (int m = 0; m < 5; ++m) {
    const IndexRecord r = IndexRecordInFile(m);
    EXPECT_EQ(ToDouble(r.expenseTotal), expected[m].expense) << m;
    EXPECT_EQ(ToDouble(r.incomeTotal), expected[m].income) << m;
    EXPECT_EQ(r.lastRecord, expected[m].lastRecord) << m;
    EXPECT_EQ(ToDouble(ExpenseByMonth(m)), expected[m].expense) << m;
  }
  // Today's month is never stored at start-up.
  EXPECT_TRUE(IsZero(IndexRecordInFile(5).expenseTotal));
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size(), 5u * 1200);

  // Agreeing with MOVE.DAT, nothing is stored again and nothing is called
  // a repair.
  const std::string index = ReadFileBytes("INDEX.DAT");
  const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
  EXPECT_FALSE(CatchUpMonthSums());
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sums);

  // A stored month that disagrees with MOVE.DAT (a run cut off between the
  // files) is counted again; the months around it stay as they are.
  std::vector<MoveRecord> changed = moves;
  changed[2].amount = ToReal48(-300.0);
  WriteMoves(changed);
  EXPECT_TRUE(CatchUpMonthSums());
  EXPECT_EQ(ToDouble(IndexRecordInFile(2).expenseTotal), -300.5);
  EXPECT_EQ(ReadFileBytes("INDEX.DAT").substr(0, 2 * 23), index.substr(0, 2 * 23));
  EXPECT_EQ(ReadFileBytes("INDEX.DAT").substr(3 * 23), index.substr(3 * 23));
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").substr(3 * 1200), sums.substr(3 * 1200));
  EXPECT_EQ(KeyWaits(), 0);
}

// The full check judges a stored figure against the count rounded to Real48:
// within a cent of it the figure stays (sums added up in other arithmetic),
// a cent or more away it is stored anew, whether the figure is a month's
// total or a category's sum, small or so large that one bit of its Real48
// is more than a cent.
TEST_F(MonthSumsTest, FullCheckRepairsAFigureACentOrMoreFromTheCount) {
  struct Case {
    const char* name;
    double amount;  // March's one expense, category 4 (February holds one of -2.5)
    bool total;     // the expense total spoiled, else category 4's sum
    double delta;   // added to the stored figure (0: one bit of its Real48 up)
  };
  const Case cases[] = {
      {"total, just inside the cent", -3.1, true, 0.0049},
      {"total, just outside the cent", -3.1, true, 0.0051},
      {"total, a hair inside the cent", -3.1, true, 0.004999},
      {"total, a hair outside the cent", -3.1, true, -0.005001},
      {"category sum, inside the cent", -3.1, false, -0.0045},
      {"category sum, outside the cent", -3.1, false, 0.0055},
      {"category sum, a dollar off", -3.1, false, 1.0},
      {"large total, one bit up", -12345678901.23, true, 0.0},
      {"large category sum, one bit up", -12345678901.23, false, 0.0},
      {"total of a million, one bit up", -1234567.89, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeBooks(2024, 1, {Tx(2024, 2, 1, 4, -2.5), Tx(2024, 3, 5, 4, c.amount), Tx(2024, 4, 1, 4, -1.0)});
    CatchUpMonthSums();
    const std::string index = ReadFileBytes("INDEX.DAT");
    const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
    const Real48 counted = ToReal48(c.amount);
    Real48 spoiled = counted;
    if (c.delta == 0.0) {
      spoiled.bytes[1] ^= 1;  // the lowest bit of the fraction
    } else {
      spoiled = ToReal48(ToDouble(counted) + c.delta);
    }
    const double off = ToDouble(spoiled) - ToDouble(counted);
    const bool repair = !(off < 0.005 && off > -0.005);
    std::string changed = c.total ? index : sums;
    const size_t at = c.total ? 2 * 23 + 9 : 2 * 1200 + 3 * 12;  // March's expense total / category 4's expense
    std::copy(spoiled.bytes, spoiled.bytes + 6, changed.begin() + static_cast<std::ptrdiff_t>(at));
    WriteFileBytes(c.total ? "INDEX.DAT" : "OBJECTSUM.DAT", changed);
    LoadIndexFile();
    EXPECT_EQ(CatchUpMonthSums(SumsCheck::Full), repair) << off;
    EXPECT_EQ(ReadFileBytes(c.total ? "INDEX.DAT" : "OBJECTSUM.DAT"), repair ? (c.total ? index : sums) : changed);
    EXPECT_EQ(ReadFileBytes(c.total ? "OBJECTSUM.DAT" : "INDEX.DAT"), c.total ? sums : index);
  }
}

// The full check judges every category of a month, also one no
// transaction of the month holds; an amount whose exponent byte is 0 is
// zero whatever its other bytes hold (its sign bit too).
TEST_F(MonthSumsTest, FullCheckJudgesCategoriesWithoutTransactionsAndZeroAmounts) {
  MakeBooks(2024, 1, {Tx(2024, 2, 1, 4, -2.5), Tx(2024, 2, 3, 7, -1.0), Tx(2024, 3, 5, 4, -3.1), Tx(2024, 4, 1, 4, -1.0)});
  std::string moves = ReadFileBytes("MOVE.DAT");
  // February's second expense: exponent byte 0, the rest of its amount
  // (the sign among it) left set.
  const size_t amount = 1 * 39 + 33;
  moves[amount] = 0;
  moves[amount + 5] = static_cast<char>(moves[amount + 5] | 0x80);
  WriteFileBytes("MOVE.DAT", moves);
  CatchUpMonthSums();
  const std::string index = ReadFileBytes("INDEX.DAT");
  const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
  EXPECT_EQ(ToDouble(LoadReal48(reinterpret_cast<const uint8_t*>(index.data()) + 1 * 23 + 9)), -2.5);
  // Nothing more to repair: the zero amount was counted as stored.
  EXPECT_FALSE(CatchUpMonthSums(SumsCheck::Full));
  // March's category 9 holds no transaction: a sum stored for it is wrong.
  std::string changed = sums;
  const Real48 stray = ToReal48(-7.0);
  std::copy(stray.bytes, stray.bytes + 6, changed.begin() + 2 * 1200 + 8 * 12);
  WriteFileBytes("OBJECTSUM.DAT", changed);
  LoadIndexFile();
  EXPECT_TRUE(CatchUpMonthSums(SumsCheck::Full));
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sums);
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
}

TEST_F(MonthSumsTest, CatchUpAfterTheLastMonthOfTheTables) {
  // Twenty years and more after the base month: months 0..240 are all past,
  // and nothing beyond them is written.
  UseDate(2046, 2, 1);
  MakeBooks(2024, 1, {Tx(2024, 1, 1, 1, -1.0), Tx(2044, 1, 1, 1, -2.0), Tx(2045, 1, 1, 1, -9.0)});
  CatchUpMonthSums();
  EXPECT_EQ(ReadFileBytes("INDEX.DAT").size(), 5543u);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size(), 241u * 1200);
  EXPECT_EQ(ToDouble(IndexRecordInFile(240).expenseTotal), -2.0);
}

TEST_F(MonthSumsTest, CorruptMonthsOnDiskAreSkipped) {
  MakeBooks(2024, 1,
            {Tx(2024, 1, 1, 1, -1.0), Tx(2024, 0, 1, 1, -50.0), Tx(2024, 13, 1, 1, -60.0),
             Tx(0, 0, 0, 255, -70.0), Tx(2024, 1, 2, 1, -2.0)});
  EXPECT_EQ(Count(2024, 1).first, -3.0);
  EXPECT_EQ(MonthLastRecord(0), 4);
  // A month far outside the tables is counted without touching them.
  Count(1990, 1);
  Count(2100, 1);
  EXPECT_EQ(MonthLastRecord(0), 4);
}

}  // namespace
