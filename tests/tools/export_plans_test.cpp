// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-export's forecast entries: what hledger --forecast shows of the
// deferred transactions and standing orders, and the balances without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/amounts/text_helpers.h"
#include "core/store/plan_files.h"
#include "support/books_builder.h"
#include "tools_fixture.h"

namespace {

class ExportPlansTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    BooksSpec plan;
    plan.seed = 5;
    plan.baseYear = 2024;
    plan.baseMonth = 6;
    plan.todayYear = 2025;
    plan.todayMonth = 6;
    plan.todayDay = 15;
    plan.transactions = 30;
    MakeSmallBooks(plan);
    DeferredRecord check;
    check.year = 2025;
    check.month = 7;
    check.day = 3;
    SetDescription(check, PadLeft("check", 27));
    check.category = 3;
    check.amount = ToReal48(-450.25);
    DeferredRecord past = check;  // entered already: not forecast
    past.month = 5;
    past.position = 2;
    Put("DEFER.DAT", books_builder::DeferredFileBytes({check, past}));
    StandingOrder rent;
    rent.number = 1;
    rent.day = 31;
    rent.every = 1;
    rent.firstYear = 2025;
    rent.firstMonth = 1;
    rent.lastYear = 2025;
    rent.lastMonth = 9;
    SetDescription(rent, PadLeft("rent", 27));
    rent.category = 4;
    rent.amount = ToReal48(-3100);
    Put("STANDING.DAT", books_builder::StandingFileBytes({rent}));
  }
};

TEST_F(ExportPlansTest, ForecastEntriesForHledgerAndTheBalancesOfTheBooks) {
  ASSERT_EQ(Export("--format hledger -o books.journal").status, 0);
  const std::string journal = Read("books.journal");
  EXPECT_NE(journal.find("~ 2025-07-03  check"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("~ 2025-05-03"), std::string::npos);
  // The order's occurrences from today to its last month, each on its day
  // or the month's last.
  for (const char* date : {"~ 2025-06-30  rent", "~ 2025-07-31  rent", "~ 2025-08-31  rent", "~ 2025-09-30  rent"})
    EXPECT_NE(journal.find(date), std::string::npos) << date;
  EXPECT_EQ(journal.find("~ 2025-10-31"), std::string::npos);

  const ToolRun plain = Shell("hledger -f books.journal bal assets -N -O csv");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const ToolRun forecast =
      Shell("hledger -f books.journal bal assets -N -O csv --forecast=2025-06-15..2025-12-31 -b 2025-06-15");
  ASSERT_EQ(forecast.status, 0) << forecast.err;
  // From today on: the check and four rents leave the bank.
  EXPECT_NE(forecast.out.find("-12850.25"), std::string::npos) << forecast.out;
  const ToolRun check = Shell("hledger -f books.journal check accounts");
  EXPECT_EQ(check.status, 0) << check.err;
  // ledger's journal has none of them.
  ASSERT_EQ(Export("--format ledger -o books.ledger").status, 0);
  EXPECT_EQ(Read("books.ledger").find("~ "), std::string::npos);
}

// A plan file that cannot be read makes no journal: its forecast would be
// short of what is planned, with no word.
TEST_F(ExportPlansTest, UnreadablePlanFileMakesNoJournal) {
  for (const char* name : {"DEFER.DAT", "STANDING.DAT"}) {
    SCOPED_TRACE(name);
    const std::string bytes = Read(name);
    std::filesystem::remove(Path(name));
    std::filesystem::create_directory(Path(name));  // there, and not a file that opens
    const ToolRun run = Export("--format hledger -o books.journal");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << run.err;
    std::filesystem::remove(Path(name));
    Put(name, bytes);
  }
  ASSERT_EQ(Export("--format hledger -o books.journal").status, 0);
}

}  // namespace
