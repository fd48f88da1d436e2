// SPDX-License-Identifier: GPL-3.0-or-later
// Books of arbitrary bytes: every operation of the store runs over them
// without a crash or a write outside a table, and leaves the files whole.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/amounts/today.h"
#include "core/store/balance.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "store/store_fixture.h"

namespace {

class GarbageBooksTest : public StoreTest {};

std::string RandomBytes(std::mt19937& random, size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

TEST_F(GarbageBooksTest, EveryOperationSurvives) {
  std::mt19937 random(1994);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    Keys("");  // reports are closed by fed Esc keys; count afresh
    // A month table whose base month may or may not be sound, records of
    // random dates, categories and amounts (some near the base month), and
    // files of lengths that are not whole records.
    std::string index = RandomBytes(random, random() % 6000);
    if (trial % 2 == 0 && index.size() >= 3) {
      index[2] = static_cast<char>(1 + random() % 12);
      index[0] = static_cast<char>(0xE8);
      index[1] = static_cast<char>(0x07);  // 2024
    }
    WriteFileBytes("INDEX.DAT", index);
    std::string moves = RandomBytes(random, random() % (39 * 300));
    for (size_t at = 0; at + 39 <= moves.size(); at += 39) {
      if (random() % 2 == 0) {
        moves[at] = static_cast<char>(0xE8);
        moves[at + 1] = static_cast<char>(0x07);
        moves[at + 2] = static_cast<char>(random() % 14);
      }
    }
    WriteFileBytes("MOVE.DAT", moves);
    WriteFileBytes("OBJTINDEX.DAT", RandomBytes(random, random() % 400));
    WriteFileBytes("OBJECT.LST", RandomBytes(random, random() % 1200));
    WriteFileBytes("OBJECTSUM.DAT", RandomBytes(random, random() % 5000));
    WriteFileBytes("REMAINDER.DAT", RandomBytes(random, random() % 12));
    UseDate(2020 + static_cast<int>(random() % 30), 1 + static_cast<int>(random() % 12), 1);

    ClearCategoryNames();
    LoadCategoryNames();
    LoadIndexFile();
    CheckTodayMonth();
    const TransactionFilesCheck check = CheckTransactionFiles();
    EXPECT_EQ(ReadFileBytes("MOVE.DAT").size() % 39, 0u);
    EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT").size(), static_cast<size_t>(check.transactions));
    CatchUpMonthSums();
    Real48 expense, income;
    CurrentMonthSums(TodayYear(), TodayMonth(), expense, income);
    for (int m = -3; m < 250; m += 7) {
      const YearMonth ym = MonthOfNumber(m, BaseMonth());
      const double f = LinkFactorValue(ym.year, ym.month);
      EXPECT_TRUE(f == f);  // never NaN
    }
    MoveRecord edit = NewEditRecord();
    edit.category = static_cast<uint8_t>(random());
    edit.amount = ToReal48(-12.0);
    SaveTransaction(edit, kNewTransaction);
    edit = NewEditRecord();
    edit.amount = ToReal48(3.0);
    SaveTransaction(edit, static_cast<int32_t>(random() % 400));
    RemainderRecord balance;
    ReadBalance(balance);
    const bool refreshed = RefreshData();
    EXPECT_EQ(ReadFileBytes("MOVE.DAT").size() % 39, 0u);
    EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT").size() * 39, ReadFileBytes("MOVE.DAT").size());
    if (refreshed) {
      EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT").size() % 1200, 0u);
      EXPECT_EQ(ReadFileBytes("INDEX.DAT").size(), 5543u);
    }
  }
}

}  // namespace
