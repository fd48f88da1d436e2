// SPDX-License-Identifier: GPL-3.0-or-later
// Index linking: the compounded factor, the remembered result and when it
// must be dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "platform/cp862.h"
#include "store/store_fixture.h"

namespace {

class LinkFactorTest : public StoreTest {
 protected:
  // Base month January 2024; January 2 %, February 1 %, March 0; today April.
  void SetUp() override {
    StoreTest::SetUp();
    UseDate(2024, 4, 20);
    MakeBooks(2024, 1, {}, {2.0, 1.0, 0.0});
  }
};

TEST_F(LinkFactorTest, CompoundsTheChangesUpToTodaysMonth) {
  struct Case {
    int year, month;
    double factor;
  };
  const Case cases[] = {
      {2024, 1, 1.02 * 1.01}, {2024, 2, 1.01}, {2024, 3, 1.0}, {2024, 4, 1.0}, {2024, 9, 1.0}, {2030, 1, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LinkFactorValue(c.year, c.month), c.factor, 1e-10) << c.year << "-" << c.month;
    EXPECT_EQ(LinkFactor(c.year, c.month), ToReal48(ToDouble(LinkFactor(c.year, c.month))));
  }
  // Asked again (the remembered result) the factor is the same.
  const Real48 january = LinkFactor(2024, 1);
  EXPECT_EQ(LinkFactor(2024, 1), january);
}

TEST_F(LinkFactorTest, OffGivesExactlyOne) {
  SetIndexLinked(false);
  EXPECT_EQ(IndexLinkedLabel(), "דדמ דומצ אל "_cp);
  for (int month = 1; month <= 4; ++month) EXPECT_EQ(LinkFactor(2024, month), ToReal48(1.0)) << month;
  SetIndexLinked(true);
  EXPECT_EQ(IndexLinkedLabel(), "דדמ דומצ "_cp);
  EXPECT_GT(LinkFactorValue(2024, 1), 1.03);
}

TEST_F(LinkFactorTest, FallingPricesAndMonthsBeforeTheBaseMonth) {
  SetIndexByMonth(2, ToReal48(-0.5));
  EXPECT_NEAR(LinkFactorValue(2024, 3), 0.995, 1e-10);
  // A month before the base month: only the base month on counts.
  EXPECT_NEAR(LinkFactorValue(2023, 6), 1.02 * 1.01 * 0.995, 1e-10);
}

// A remembered factor never outlives the values it was made of.
TEST_F(LinkFactorTest, ForgottenWhenAnIndexValueChanges) {
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302, 1e-10);
  ASSERT_TRUE(StoreIndexChange(2, ToReal48(3.0), false));  // March
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302 * 1.03, 1e-10);
  SetIndexByMonth(0, ToReal48(0.0));
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.01 * 1.03, 1e-10);
}

TEST_F(LinkFactorTest, ForgottenByTheDataRefreshAndANewDate) {
  WriteMoves({});
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302, 1e-10);
  // The refresh reads the date again (now May) and the index values from
  // the file, as after a restore from diskette.
  WriteIndexFile(2024, 1, 1, {2.0, 1.0, 0.0, 4.0});
  UseDate(2024, 4, 20);
  SetDate(2024, 5, 2);  // the program still has the old date until the refresh
  ASSERT_TRUE(RefreshData());
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302 * 1.04, 1e-10);
  // A new date alone also counts afresh.
  UseDate(2024, 4, 1);
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302, 1e-10);
}

// The factor as a walk from the month before today's back to the month
// asked counts it (the way every factor was counted before the changes of
// all months came in one pass): the result of the one pass must be the
// same to the last bit.
Real48 WalkedFactor(int year, int month) {
  const int last = std::min(TodayMonthNumber() - 1, kLastMonthNumber);
  const int first = std::max(MonthNumberOf(year, month), 0);
  double c = 0.0;
  for (int i = last; i >= first; --i) c = c + (100.0 + c) * ToDouble(IndexByMonth(i)) / 100.0;
  const double remembered = ToDouble(ToReal48(c));
  return ToReal48((remembered / 100.0) * IndexLinked() + 1.0);
}

TEST_F(LinkFactorTest, OnePassGivesTheFactorsOfAWalkToTheLastBitForRandomIndexes) {
  // LinkFactorValue keeps the factors as doubles for every month: the same
  // values, to the last bit.
  std::mt19937 random(16);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A base month, today anywhere from before it to past the table's end,
    // and index values of every kind: none, small, falling, large, odd.
    ClearMonthTables();
    const YearMonth base{1990 + pick(30), 1 + pick(12)};
    SetCalendarMonth(0, static_cast<uint16_t>(base.year), static_cast<uint8_t>(base.month));
    for (int m = 0; m <= kLastMonthNumber; ++m) {
      const int kind = pick(5);
      const double value = kind == 0   ? 0.0
                           : kind == 1 ? (pick(400) - 100) / 100.0
                           : kind == 2 ? -(pick(9999) + 1) / 100.0
                           : kind == 3 ? pick(99999) / 100.0
                                       : (pick(2000001) - 1000000) / 1e4;
      SetIndexByMonth(m, ToReal48(value));
    }
    const YearMonth today = MonthOfNumber(pick(250) - 4, base);
    UseDate(today.year, today.month, 15);
    SetIndexLinked(round % 4 != 3);

    // Every month of the table and a few around it, in a random order.
    std::vector<int> months(kLastMonthNumber + 9);
    std::iota(months.begin(), months.end(), -4);
    std::shuffle(months.begin(), months.end(), random);
    for (int i = 0; i < static_cast<int>(months.size()); ++i) {
      const YearMonth ym = MonthOfNumber(months[i], base);
      ASSERT_EQ(LinkFactor(ym.year, ym.month), WalkedFactor(ym.year, ym.month)) << months[i];
      ASSERT_EQ(LinkFactorValue(ym.year, ym.month), ToDouble(WalkedFactor(ym.year, ym.month))) << months[i];
      // Now and then a value changes, or the date, or the linking: the
      // next factors follow.
      if (pick(60) == 0) SetIndexLinked(IndexLinked() == 0);
      if (pick(40) == 0) SetIndexByMonth(pick(kLastMonthNumber + 1), ToReal48((pick(2001) - 1000) / 100.0));
      if (pick(80) == 0) {
        const YearMonth other = MonthOfNumber(pick(250) - 4, base);
        UseDate(other.year, other.month, 1);
      }
    }
  }
  SetIndexLinked(true);
}

}  // namespace

namespace {

// A month set in the setting: months before it revalued up to its start,
// months after it brought back to it or left as booked; the program's own
// factor is untouched by it.
TEST_F(LinkFactorTest, AMonthSetRevaluesToThePricesOfItsMonth) {
  const LinkSetting february{true, YearMonth{2024, 2}, true};  // February's prices
  const LinkSetting februaryLaterAsBooked{true, YearMonth{2024, 2}, false};
  struct Case {
    int year, month;
    double factor;
    double laterAsBooked;
  };
  const Case cases[] = {
      {2024, 1, 1.02, 1.02},        // January's money grew by January's 2 %
      {2024, 2, 1.0, 1.0},          // the month set itself
      {2024, 3, 1.0 / 1.01, 1.0},   // March's money is worth less by February's 1 %
      {2024, 4, 1.0 / 1.01, 1.0},   // March 0 %
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LinkFactorValue(february, c.year, c.month), c.factor, 1e-10) << c.month;
    EXPECT_NEAR(LinkFactorValue(februaryLaterAsBooked, c.year, c.month), c.laterAsBooked, 1e-10) << c.month;
    EXPECT_EQ(LinkFactorValue(february, c.year, c.month), ToDouble(LinkFactor(february, c.year, c.month)));
  }
  const LinkSetting off{false, YearMonth{2024, 2}, true};
  EXPECT_EQ(LinkFactor(off, 2024, 1), ToReal48(1.0));
  EXPECT_EQ(LinkFactor(off, 2024, 3), ToReal48(1.0));
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302, 1e-10);
  EXPECT_NEAR(LinkFactorValue(2024, 3), 1.0, 1e-10);
}

// A month set with later months left as booked gives, to the last bit, the
// factor of today's month set to that month (how the export revalues).
TEST_F(LinkFactorTest, AMonthSetGivesTheFactorsOfTodaySetToIt) {
  SetIndexByMonth(0, ToReal48(1.37));
  SetIndexByMonth(1, ToReal48(-0.61));
  SetIndexByMonth(2, ToReal48(2.09));
  for (const YearMonth target : {YearMonth{2024, 1}, YearMonth{2024, 2}, YearMonth{2024, 3}, YearMonth{2024, 4}}) {
    const LinkSetting setting{true, target, false};
    std::vector<double> expected;
    UseDate(target.year, target.month, 1);
    for (int month = 1; month <= 4; ++month) expected.push_back(LinkFactorValue(2024, month));
    UseDate(2024, 4, 15);
    for (int month = 1; month <= 4; ++month)
      EXPECT_EQ(LinkFactorValue(setting, 2024, month), expected[static_cast<size_t>(month - 1)])
          << target.month << " " << month;
  }
}

TEST_F(LinkFactorTest, CompoundedChangeOverARangeOfMonths) {
  EXPECT_NEAR(CompoundedIndexChange(0, 1), 3.02, 1e-10);  // 1.02 * 1.01
  EXPECT_NEAR(CompoundedIndexChange(1, 2), 1.0, 1e-10);
  EXPECT_EQ(CompoundedIndexChange(2, 1), 0.0);             // no months
  EXPECT_NEAR(CompoundedIndexChange(-5, 0), 2.0, 1e-10);   // before the base month: nothing
}

}  // namespace
