// The figures of the reports, for every linking a caller can ask: each
// equals the transactions of its months, each revalued by its month's
// factor; the program's linking switch gives the same figures as the same
// setting passed as an argument; and no call changes a program-wide switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/amounts/today.h"
#include "core/reports/category_totals.h"
#include "core/reports/month_figures.h"
#include "core/reports/summary_figures.h"
#include "core/store/category_sums.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "app/summaries/overall_summary.h"
#include "store/store_fixture.h"

namespace {

// Base month January 2024 (month 0), today 15 June 2024 (month 5).
constexpr int kToday = 5;

class ReportFiguresTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    UseDate(2024, 6, 15);
    moves_ = {
        Tx(2024, 1, 3, 1, -120.0), Tx(2024, 1, 9, 2, 3000.0),  Tx(2024, 2, 1, 1, -45.5),
        Tx(2024, 2, 20, 3, -310.25), Tx(2024, 3, 5, 2, 3000.0), Tx(2024, 3, 6, 1, -12.0),
        Tx(2024, 4, 2, 3, 80.0),    Tx(2024, 5, 30, 1, -999.99), Tx(2024, 6, 1, 1, -50.0),
        Tx(2024, 6, 10, 2, 2500.0), Tx(2024, 6, 11, 3, -7.5),
    };
    MakeBooks(2024, 1, moves_, {2.0, 1.0, -0.5, 3.0, 0.7});
    bool complete = false;
    CatchUpMonthSums(SumsCheck::Full, &complete);
    ASSERT_TRUE(complete);
  }

  // What the transactions of months from..to give for a category (0 = all),
  // each amount revalued by its month's factor.
  struct Sums {
    double expense = 0.0;
    double income = 0.0;
  };
  Sums FromTransactions(int from, int to, int category, const LinkSetting& linking) const {
    Sums s;
    for (const MoveRecord& r : moves_) {
      const int m = MonthNumberOf(r.year, r.month);
      if (m < from || m > to || (category != 0 && r.category != category)) continue;
      const double amount = ToDouble(r.amount) * LinkFactorValue(linking, r.year, r.month);
      (amount < 0 ? s.expense : s.income) += amount;
    }
    return s;
  }

  std::vector<MoveRecord> moves_;
};

struct Setting {
  const char* name;
  LinkSetting linking;
};
const Setting kSettings[] = {
    {"as booked", LinkSetting{false, YearMonth{0, 0}, false}},
    {"linked", LinkSetting{true, YearMonth{0, 0}, false}},
    {"to March, later as booked", LinkSetting{true, YearMonth{2024, 3}, false}},
    {"to March, later brought back", LinkSetting{true, YearMonth{2024, 3}, true}},
};
struct Range {
  int from, to;
};
const Range kRanges[] = {{0, kToday}, {0, 0}, {1, 3}, {2, kToday}, {kToday, kToday}, {4, 4}};

constexpr double kCents = 1e-6;

TEST_F(ReportFiguresTest, TheSummaryAndTheCategoryTotalsEqualTheTransactions) {
  for (const Setting& setting : kSettings) {
    for (const Range& range : kRanges) {
      const std::string where =
          std::string(setting.name) + " " + std::to_string(range.from) + ".." + std::to_string(range.to);
      for (int category = 0; category <= 3; ++category) {
        const SummaryFigures s =
            CountSummaryFigures(range.from, range.to, static_cast<uint8_t>(category), setting.linking);
        const Sums want = FromTransactions(range.from, range.to, category, setting.linking);
        EXPECT_NEAR(s.rangeExpense, want.expense, kCents) << where << " category " << category;
        EXPECT_NEAR(s.rangeIncome, want.income, kCents) << where << " category " << category;
        const Sums month = range.to == kToday ? FromTransactions(kToday, kToday, category, setting.linking) : Sums{};
        EXPECT_NEAR(s.monthExpense, month.expense, kCents) << where << " category " << category;
        EXPECT_NEAR(s.monthIncome, month.income, kCents) << where << " category " << category;
        EXPECT_EQ(s.sumsResult, 0) << where;
        EXPECT_EQ(s.countResult, 0) << where;
      }
      const CategoryTotals totals = CategoryTotalsOver(range.from, range.to, setting.linking);
      for (int category = 1; category <= 3; ++category) {
        const Sums want = FromTransactions(range.from, range.to, category, setting.linking);
        EXPECT_NEAR(ToDouble(totals.expense[category]), want.expense, kCents) << where << " category " << category;
        EXPECT_NEAR(ToDouble(totals.income[category]), want.income, kCents) << where << " category " << category;
      }
    }
  }
}

TEST_F(ReportFiguresTest, TheMonthsAndTheYearEqualTheTransactions) {
  for (const Setting& setting : kSettings) {
    for (int category = 0; category <= 3; ++category) {
      const uint8_t c = static_cast<uint8_t>(category);
      const std::string where = std::string(setting.name) + " category " + std::to_string(category);
      CategorySumsReader sums;
      OpenCategorySums(sums);
      for (int m = 0; m < kToday; ++m) {
        const MonthFigures f = MonthTableFigures(m, c, sums, setting.linking);
        const Sums want = FromTransactions(m, m, category, setting.linking);
        EXPECT_NEAR(f.expense, want.expense, kCents) << where << " month " << m;
        EXPECT_NEAR(f.income, want.income, kCents) << where << " month " << m;
        EXPECT_EQ(f.indexChange, ToDouble(IndexByMonth(m))) << where << " month " << m;
      }
      int code = -1;
      const MonthFigures today = CountedMonthFigures(kToday, c, code, setting.linking);
      EXPECT_EQ(code, 0);
      const Sums wantToday = FromTransactions(kToday, kToday, category, setting.linking);
      EXPECT_NEAR(today.expense, wantToday.expense, kCents) << where;
      EXPECT_NEAR(today.income, wantToday.income, kCents) << where;

      const MonthFigures year = YearTableFigures(2024, c, sums, setting.linking, &today);
      const Sums wantYear = FromTransactions(0, kToday, category, setting.linking);
      EXPECT_NEAR(year.expense, wantYear.expense, kCents) << where;
      EXPECT_NEAR(year.income, wantYear.income, kCents) << where;
      EXPECT_EQ(CloseCategorySums(sums), 0);
    }
  }
}

// The screens pass the program's switch; a tool passes the same setting
// itself: the figures are the same to the last bit, and no call of the
// reports changes what the program's own screens show.
TEST_F(ReportFiguresTest, TheProgramsSwitchGivesTheFiguresOfTheSameArgument) {
  for (const bool on : {false, true}) {
    SetIndexLinked(on);
    const LinkSetting linking{on, YearMonth{0, 0}, false};
    for (const Range& range : kRanges) {
      for (int category = 0; category <= 3; ++category) {
        const uint8_t c = static_cast<uint8_t>(category);
        // Another setting asked in between leaves the program's as it was.
        (void)CountSummaryFigures(range.from, range.to, c, LinkSetting{!on, YearMonth{2024, 2}, true});
        const SummaryFigures screen = CountSummary(range.from, range.to, c);
        const SummaryFigures tool = CountSummaryFigures(range.from, range.to, c, linking);
        const std::string where = std::to_string(on) + " " + std::to_string(range.from) + ".." +
                                  std::to_string(range.to) + " category " + std::to_string(category);
        EXPECT_EQ(screen.rangeExpense, tool.rangeExpense) << where;
        EXPECT_EQ(screen.rangeIncome, tool.rangeIncome) << where;
        EXPECT_EQ(screen.yearExpense, tool.yearExpense) << where;
        EXPECT_EQ(screen.yearIncome, tool.yearIncome) << where;
        EXPECT_EQ(screen.monthExpense, tool.monthExpense) << where;
        EXPECT_EQ(screen.monthIncome, tool.monthIncome) << where;
      }
    }
    EXPECT_EQ(IndexLinked(), on ? 1 : 0);
  }
  EXPECT_EQ(KeyWaits(), 0);
}

// A failed read is handed back in the figures, told to no one: the caller
// decides how to tell it.
TEST_F(ReportFiguresTest, AnUnreadableCategoryFileIsHandedBackUntold) {
  // Only January's record: the months after it cannot be read.
  WriteFileBytes("OBJECTSUM.DAT", ReadFileBytes("OBJECTSUM.DAT").substr(0, 1200));
  const SummaryFigures s = CountSummaryFigures(0, kToday, 1, LinkSetting{});
  EXPECT_NE(s.sumsResult, 0);
  EXPECT_EQ(s.countResult, 0);
  EXPECT_EQ(KeyWaits(), 0);
}

}  // namespace
