// SPDX-License-Identifier: GPL-3.0-or-later
// The months ahead of the months chart: what the standing orders and the
// pending deferred transactions bring, apart from the booked months.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_run.h"
#include "core/store/plan_files.h"
#include "core/store/plan_schedule.h"
#include "support/books_builder.h"
#include "support/headless_fixture.h"

namespace {

StandingOrder Order(uint16_t number, int day, int every, YearMonth first, YearMonth last, uint8_t category,
                    double amount) {
  StandingOrder o;
  o.number = number;
  o.day = static_cast<uint8_t>(day);
  o.every = static_cast<uint8_t>(every);
  o.firstYear = static_cast<uint16_t>(first.year);
  o.firstMonth = static_cast<uint8_t>(first.month);
  o.lastYear = static_cast<uint16_t>(last.year);
  o.lastMonth = static_cast<uint8_t>(last.month);
  SetDescription(o, "order");
  o.category = category;
  o.amount = ToReal48(amount);
  return o;
}

DeferredRecord Deferred(PlanDate date, double amount, uint16_t order = 0, int32_t position = kPending) {
  DeferredRecord r = MakePayments(date, "one", 6, ToReal48(amount), 1, 0).front();
  r.order = order;
  r.position = position;
  return r;
}

// Books of today 2024-03-15 with plans ahead.
class ChartForecast : public ChartRun {
 protected:
  void SetUp() override {
    ChartRun::SetUp();
    BooksSpec plan;
    plan.seed = 11;
    plan.transactions = 150;
    PutBooks(plan);
    without_ = ChartData("months");
    std::vector<StandingOrder> orders = {
        Order(1, 31, 1, {2024, 1}, {0, 0}, 4, -3100.0),         // rent, monthly on the 31st
        Order(2, 5, 3, {2024, 2}, {2024, 11}, 9, 1200.0),       // quarterly income, stops in November
        Order(3, 1, 1, {2024, 1}, {0, 0}, 0, -50000.0),         // damaged: no category
    };
    // A purchase in three payments from April.
    std::vector<DeferredRecord> deferred = MakePayments({2024, 4, 10}, "tv", 5, ToReal48(-1000.0), 3, 0);
    deferred.push_back(Deferred({2024, 4, 30}, -3100.0, 1, 17));    // April's rent entered early
    deferred.push_back(Deferred({2024, 5, 31}, -3100.0, 1));        // May's rent held pending: counted once
    deferred.push_back(Deferred({2024, 5, 2}, -99.0, 0, 12));       // entered already: in the books
    DeferredRecord bonus = Deferred({2024, 7, 20}, 500.0);
    bonus.flags = kArrivesByStatement;
    deferred.push_back(bonus);
    ASSERT_TRUE(headless_test::WriteWholeFile(Path("STANDING.DAT"),
                                              books_builder::StandingFileBytes(orders)));
    ASSERT_TRUE(headless_test::WriteWholeFile(Path("DEFER.DAT"),
                                              books_builder::DeferredFileBytes(deferred)));
  }
  std::vector<CsvRow> without_;
};

TEST_F(ChartForecast, MonthsAheadHoldWhatIsStillToCome) {
  struct Month {
    const char* month;
    double expense;
    double income;
  };
  const std::vector<Month> ahead = {
      {"2024-04", 333.34, 0.0},      // the rent entered, the first payment (with the remainder)
      {"2024-05", 3433.33, 1200.0},  // rent once, a payment, the quarter; the entered 99 not again
      {"2024-06", 3433.33, 0.0},
      {"2024-07", 3100.0, 500.0},    // the bonus that arrives by statement
      {"2024-08", 3100.0, 1200.0},
      {"2024-09", 3100.0, 0.0},
      {"2024-10", 3100.0, 0.0},
      {"2024-11", 3100.0, 1200.0},
      {"2024-12", 3100.0, 0.0},
      {"2025-01", 3100.0, 0.0},
      {"2025-02", 3100.0, 0.0},      // the quarterly order has stopped
      {"2025-03", 3100.0, 0.0},
  };
  struct Case {
    const char* args;
    size_t monthsAhead;
  };
  for (const Case& c : {Case{"months --forecast", 12}, Case{"months --forecast --to 2024-06", 3},
                        Case{"months --forecast --from 2023-01 --both", 12}}) {
    SCOPED_TRACE(c.args);
    const std::vector<CsvRow> rows = ChartData(c.args);
    ASSERT_GE(rows.size(), c.monthsAhead + 1);
    const size_t booked = rows.size() - c.monthsAhead;
    ASSERT_EQ(rows[booked - 1].at("month"), "2024-03");
    for (size_t i = 0; i < booked; ++i) {
      // The booked months as without a forecast, this month counted so far.
      const CsvRow& plain = without_[without_.size() - booked + i];
      EXPECT_EQ(rows[i].at("forecast"), "0");
      for (const char* column : {"month", "expense", "income", "balance", "so_far"})
        EXPECT_EQ(rows[i].at(column), plain.at(column)) << rows[i].at("month");
    }
    for (size_t k = 0; k < c.monthsAhead; ++k) {
      const CsvRow& row = rows[booked + k];
      SCOPED_TRACE(ahead[k].month);
      EXPECT_EQ(row.at("month"), ahead[k].month);
      EXPECT_EQ(row.at("forecast"), "1");
      EXPECT_EQ(row.at("so_far"), "0");
      EXPECT_DOUBLE_EQ(Number(row.at("expense")), ahead[k].expense);
      EXPECT_DOUBLE_EQ(Number(row.at("income")), ahead[k].income);
      EXPECT_NEAR(Number(row.at("balance")), ahead[k].income - ahead[k].expense, 0.001);
      if (row.count("expense_linked") != 0) {  // prices known today: ahead there is no index yet
        EXPECT_EQ(row.at("expense_linked"), row.at("expense"));
      }
    }
  }
}

TEST_F(ChartForecast, WithoutTheOptionThePlansChangeNothing) {
  const ChartResult plain = Chart("months --data");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out.find("forecast"), std::string::npos);
  EXPECT_EQ(ChartData("months"), without_);
  // Months ahead asked for without the option stay empty.
  for (const CsvRow& row : ChartData("months --to 2024-08"))
    if (row.at("month") > "2024-03") {
      EXPECT_EQ(Number(row.at("expense")), 0.0) << row.at("month");
    }
}

TEST_F(ChartForecast, DrawnAndRefusedWhereItHasNoMeaning) {
  const ChartResult svg = Chart("months --forecast -o ahead.svg");
  EXPECT_EQ(svg.status, 0) << svg.err;
  EXPECT_GT(headless_test::ReadWholeFile(Path("ahead.svg")).size(), 1000u);
  for (const char* args : {"years --forecast --data", "categories --forecast --data", "index --forecast --data"}) {
    const ChartResult r = Chart(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("--forecast"), std::string::npos) << r.err;
  }
}

}  // namespace
