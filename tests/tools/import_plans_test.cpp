// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-import against the deferred transactions and standing orders:
// what the program entered is not booked again, and what arrives by
// statement is booked from the statement and forecasts no more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/amounts/text_helpers.h"
#include "core/store/plan_files.h"
#include "support/books_builder.h"
#include "tools_fixture.h"

namespace {

std::vector<DeferredRecord> DeferredOf(const std::string& bytes) {
  std::vector<DeferredRecord> out;
  for (size_t at = 0; at + kDeferredRecordSize <= bytes.size(); at += kDeferredRecordSize)
    out.push_back(DecodeDeferredRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
  return out;
}

DeferredRecord Planned(int year, int month, int day, double amount, uint8_t category) {
  DeferredRecord r;
  r.year = static_cast<uint16_t>(year);
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(day);
  SetDescription(r, PadLeft("planned", 27));
  r.category = category;
  r.amount = ToReal48(amount);
  return r;
}

constexpr std::string_view kStatement =
    "Date,Description,Amount\n"
    "2024-03-30,rent,-4200.00\n"
    "2024-04-01,electric,-380.00\n"
    "2024-03-20,coffee,-12.00\n";

class ImportPlansTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    BooksSpec plan;
    plan.seed = 3;
    plan.baseYear = 2023;
    plan.baseMonth = 5;
    plan.todayYear = 2024;
    plan.todayMonth = 3;
    plan.todayDay = 15;
    plan.transactions = 60;
    MakeSmallBooks(plan);
    date_ = "2024-04-03";
    Put("st.csv", kStatement);
  }
};

TEST_F(ImportPlansTest, StatementLinesMatchWhatIsPlanned) {
  // The rent, a standing order the program entered on the 31st; the
  // electricity bill, forecast to arrive by statement on 2 April; a
  // deferred payment of another amount that matches nothing.
  DeferredRecord rent = Planned(2024, 3, 31, -4200, 17);
  rent.order = 4;
  rent.position = 0;  // the program's check finds its true place
  DeferredRecord electric = Planned(2024, 4, 2, -380, 17);
  electric.flags = kArrivesByStatement;
  const DeferredRecord other = Planned(2024, 3, 21, -13, 17);
  Put("DEFER.DAT", books_builder::DeferredFileBytes({rent, electric, other}));
  const size_t before = Moves().size();

  const ToolRun run = Import(
      "--date-column Date --description-column Description --amount-column Amount --default-category 17 st.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("matches standing order 4, not added: 2024-03-30"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("matches deferred transaction (arrives by statement), added: 2024-04-01"),
            std::string::npos)
      << run.out;
  const std::vector<MoveRecord> moves = Moves();
  ASSERT_EQ(moves.size(), before + 2);  // electric and coffee; the rent was in
  const std::vector<DeferredRecord> after = DeferredOf(Read("DEFER.DAT"));
  ASSERT_EQ(after.size(), 3u);
  // The forecast is the statement's line now, recorded where it went.
  ASSERT_TRUE(IsEntered(after[1]));
  EXPECT_EQ(MoveOf(after[1]), moves.at(static_cast<size_t>(after[1].position)));
  EXPECT_EQ(after[2], other);
  EXPECT_TRUE(BooksFaults(Dir(), date_).empty());
}

TEST_F(ImportPlansTest, AnOrderArrivingByStatementIsRecordedAsItsOccurrence) {
  StandingOrder o;
  o.number = 9;
  o.day = 1;
  o.every = 1;
  o.firstYear = 2024;
  o.firstMonth = 1;
  SetDescription(o, PadLeft("electric", 27));
  o.category = 17;
  o.amount = ToReal48(-380);
  o.flags = kArrivesByStatement;
  Put("STANDING.DAT", books_builder::StandingFileBytes({o}));
  // A dry run tells and writes nothing.
  const std::string args =
      "--date-column Date --description-column Description --amount-column Amount --default-category 17 ";
  const ToolRun dry = Import(args + "--dry-run st.csv");
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("matches standing order 9 (arrives by statement), added: 2024-04-01"), std::string::npos)
      << dry.out;
  EXPECT_TRUE(Read("DEFER.DAT").empty());
  const ToolRun run = Import(args + "st.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<DeferredRecord> after = DeferredOf(Read("DEFER.DAT"));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].order, 9);
  EXPECT_EQ(after[0].month, 4);
  EXPECT_EQ(MoveOf(after[0]), Moves().at(static_cast<size_t>(after[0].position)));
}

}  // namespace
