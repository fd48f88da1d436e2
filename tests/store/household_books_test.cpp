// SPDX-License-Identifier: GPL-3.0-or-later
// The household's books that make-books writes for the scale figures: the
// data store reads them as its own, their stored sums are what a recount
// gives, and the ledger journal holds the same transactions.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "app/shell/store_report_window.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "support/books_generator.h"
#include "support/headless_fixture.h"
#include "support/household_books.h"

namespace {

class HouseholdBooksTest : public HeadlessTest {
 protected:
  // What the store reports is shown as the program shows it (a window
  // closed by a fed Esc).
  void SetUp() override {
    HeadlessTest::SetUp();
    InstallStoreReporter(ShowStoreReport);
  }
  std::string Bytes(const char* name) const { return ReadFileOrEmpty(BooksDir() + "/" + name); }
};

TEST_F(HouseholdBooksTest, TwentyYearsOfBooksLoadWithSumsEqualToARecount) {
  HouseholdSpec plan;  // 2025-06-15, 65,535 transactions
  std::string error;
  ASSERT_TRUE(MakeHouseholdBooks(plan, BooksDir(), error)) << error;

  // Whole records, every past month stored.
  EXPECT_EQ(Bytes("MOVE.DAT").size(), 65535u * kMoveRecordSize);
  EXPECT_EQ(Bytes("OBJTINDEX.DAT").size(), 65535u);
  EXPECT_EQ(Bytes("INDEX.DAT").size(), 241u * kIndexRecordSize);
  EXPECT_EQ(Bytes("OBJECT.LST").size(), 101u * kObjectNameSize);
  EXPECT_EQ(Bytes("OBJECTSUM.DAT").size(), 240u * kObjectSumRecordSize);
  EXPECT_EQ(Bytes("REMAINDER.DAT").size(), size_t{kRemainderRecordSize});
  for (const std::string& fault : CheckBooks(BooksDir(), 2025, 6)) ADD_FAILURE() << fault;

  // The store's start-up finds them sound and has nothing to catch up.
  const std::string index = Bytes("INDEX.DAT"), sums = Bytes("OBJECTSUM.DAT");
  SetDate(2025, 6, 15);
  ReadToday();
  const TransactionFilesCheck check = CheckTransactionFiles();
  EXPECT_EQ(check.transactions, 65535);
  EXPECT_FALSE(check.tornTailCut);
  EXPECT_FALSE(check.categoryIndexRebuilt);
  EXPECT_EQ(LoadIndexFile(), 241);
  EXPECT_TRUE(CheckTodayMonth());
  EXPECT_EQ(BaseMonth(), (YearMonth{2005, 6}));
  EXPECT_EQ(TodayMonthNumber(), 240);
  CatchUpMonthSums();
  EXPECT_EQ(Bytes("INDEX.DAT"), index);
  EXPECT_EQ(Bytes("OBJECTSUM.DAT"), sums);
  EXPECT_EQ(EscKeysFed(), 0) << "an I/O error was reported";

  // 60 named categories, the rest blank; index values in every past month.
  LoadCategoryNames();
  EXPECT_EQ(CategoryNameText(17), PadLeft("ןוזמ"_cp, 10));
  EXPECT_EQ(CategoryNameText(1), PadLeft("תרוכשמ"_cp, 10));
  for (int c = 1; c <= 100; ++c) EXPECT_EQ(IsBlankCategoryName(CategoryName(c)), c > 60) << c;
  for (int m = 0; m < 240; ++m) EXPECT_FALSE(ToDouble(IndexByMonth(m)) == 0.0) << m;
  EXPECT_TRUE(ToDouble(IndexByMonth(240)) == 0.0);

  // Transactions in date order from the creation day to today, in named
  // categories, and the balance kept from its entry on.
  std::vector<MoveRecord> moves;
  ASSERT_EQ(ReadTransactions(0, 65535, moves), 65535);
  ASSERT_EQ(moves.size(), 65535u);
  int incomes = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    const MoveRecord& r = moves[i];
    const int date = r.year * 10000 + r.month * 100 + r.day;
    ASSERT_GE(date, 20050612) << i;
    ASSERT_LE(date, 20250615) << i;
    if (i > 0) {
      ASSERT_GE(date, moves[i - 1].year * 10000 + moves[i - 1].month * 100 + moves[i - 1].day) << i;
    }
    ASSERT_GE(r.category, 1) << i;
    ASSERT_LE(r.category, 60) << i;
    ASSERT_GT(r.descriptionLength, 0) << i;
    if (!IsExpense(r.amount)) ++incomes;
  }
  EXPECT_GT(incomes, 2 * 240);  // a couple of incomes a month at least
  EXPECT_LT(incomes, 10 * 241);
  const RemainderRecord balance = DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(Bytes("REMAINDER.DAT").data()));
  double expected = 12500.0;
  for (size_t i = balance.recordCount; i < moves.size(); ++i) expected += ToDouble(moves[i].amount);
  EXPECT_NEAR(ToDouble(balance.balance), expected, 0.01);
  EXPECT_GT(balance.recordCount, 0);
}

TEST_F(HouseholdBooksTest, UnstoredMonthsAreLeftForStartUpToCatchUp) {
  HouseholdSpec plan;
  plan.transactions = 5000;
  plan.unstoredMonths = 3;
  std::string error;
  ASSERT_TRUE(MakeHouseholdBooks(plan, BooksDir(), error)) << error;
  EXPECT_EQ(Bytes("MOVE.DAT").size(), 5000u * kMoveRecordSize);
  EXPECT_EQ(Bytes("OBJECTSUM.DAT").size(), 237u * kObjectSumRecordSize);
  for (const std::string& fault : CheckBooks(BooksDir(), 2025, 3)) ADD_FAILURE() << fault;
  EXPECT_EQ(CheckBooks(BooksDir(), 2025, 6).size(), 6u);  // three months, two files each

  SetDate(2025, 6, 15);
  ReadToday();
  LoadIndexFile();
  CatchUpMonthSums();
  for (const std::string& fault : CheckBooks(BooksDir(), 2025, 6)) ADD_FAILURE() << fault;
}

TEST_F(HouseholdBooksTest, TheSeedDecidesTheBooks) {
  HouseholdSpec plan;
  plan.transactions = 3000;
  const std::string first = MoveFileBytes(GenerateHouseholdBooks(plan).moves);
  EXPECT_EQ(MoveFileBytes(GenerateHouseholdBooks(plan).moves), first);
  plan.seed = 2;
  EXPECT_NE(MoveFileBytes(GenerateHouseholdBooks(plan).moves), first);
}

TEST(HouseholdText, VisualAndReadingOrderTurnIntoEachOther) {
  struct Case {
    std::string_view reading, visual;
  };
  const Case cases[] = {
      {"חשמל", "למשח"},
      {"חשמל 05/24", "05/24 למשח"},
      {"טיפול 10000", "10000 לופיט"},
      {"ABC 1.5", "1.5 ABC"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string reading = cp862::FromUtf8(c.reading), visual = cp862::FromUtf8(c.visual);
    EXPECT_EQ(SwapTextOrder(reading), visual) << c.reading;
    EXPECT_EQ(SwapTextOrder(visual), reading) << c.reading;
  }
}

}  // namespace
