// SPDX-License-Identifier: GPL-3.0-or-later
// MOVE.DAT read block by block: books of several blocks are checked, caught
// up and refreshed as one whole, and a block that cannot be read stops what
// would be built from it before anything is written.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/store_files.h"
#include "platform/files.h"
#include "store/store_fixture.h"

namespace {

constexpr int kMonths = 5;  // January to May 2024, today in June

class MoveBlocksTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    UseDate(2024, 6, 10);
    // 2,600 transactions, three blocks and a part: 520 a month, categories
    // 1 to 9 in turn, an income every seventh.
    for (int i = 0; i < 2600; ++i) {
      const int month = 1 + i / 520;
      const double amount = i % 7 == 0 ? 100.0 + i % 13 : -(1.0 + i % 50) / 4.0;
      moves_.push_back(Tx(2024, month, 1 + (i % 520) / 20, 1 + i % 9, amount));
    }
    WriteIndexFile(2024, 1, 3);
    WriteMoves(moves_);
    LoadIndexFile();
  }
  std::string CategoryBytes() const {
    std::string bytes;
    for (const MoveRecord& r : moves_) bytes.push_back(static_cast<char>(r.category));
    return bytes;
  }
  // Month m's totals and category sums counted here.
  void ExpectMonthStored(int m) {
    double expense = 0.0, income = 0.0;
    std::array<double, 100> byCategory{};
    for (const MoveRecord& r : moves_) {
      if (r.month != m + 1) continue;
      const double a = ToDouble(r.amount);
      (a < 0.0 ? expense : income) += a;
      byCategory[r.category - 1] += a;
    }
    const IndexRecord stored = IndexRecordInFile(m);
    EXPECT_DOUBLE_EQ(ToDouble(stored.expenseTotal), expense) << m;
    EXPECT_DOUBLE_EQ(ToDouble(stored.incomeTotal), income) << m;
    EXPECT_EQ(stored.lastRecord, 520 * (m + 1) - 1) << m;
    const ObjectSumRecord sums = SumsInFile(m);
    for (int c = 0; c < 9; ++c)
      EXPECT_DOUBLE_EQ(ToDouble(sums.entries[c].expense) + ToDouble(sums.entries[c].income), byCategory[c])
          << m << " " << c + 1;
  }
  std::vector<MoveRecord> moves_;
};

TEST_F(MoveBlocksTest, BooksOfSeveralBlocksAreCheckedCaughtUpAndRefreshedWhole) {
  ASSERT_GT(static_cast<int>(moves_.size()), 2 * kMoveBlock);
  // A category byte wrong in the last block only: found and put right.
  std::string categories = CategoryBytes();
  categories[2590] = '\x2a';
  WriteFileBytes("OBJTINDEX.DAT", categories);
  Keys("");
  const TransactionFilesCheck check = CheckTransactionFiles();
  EXPECT_TRUE(check.categoryIndexRebuilt);
  EXPECT_EQ(check.transactions, 2600);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), CategoryBytes());

  CatchUpMonthSums();
  for (int m = 0; m < kMonths; ++m) ExpectMonthStored(m);
  const std::string index = ReadFileBytes("INDEX.DAT"), sums = ReadFileBytes("OBJECTSUM.DAT");

  WriteFileBytes("OBJTINDEX.DAT", "\x01");
  EXPECT_TRUE(RefreshData());
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), CategoryBytes());
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sums);
  EXPECT_EQ(KeyWaits(), 0) << "an I/O error was reported";
}

// A read of any block of MOVE.DAT that fails: the refresh and the catch-up
// store nothing, and the start-up check leaves OBJTINDEX.DAT as it is.
TEST_F(MoveBlocksTest, ABlockThatCannotBeReadStopsTheRebuildBeforeAnyWrite) {
  Keys("");
  CatchUpMonthSums();
  const std::string index = ReadFileBytes("INDEX.DAT"), sums = ReadFileBytes("OBJECTSUM.DAT");
  const std::string outOfStep = CategoryBytes().substr(0, 2000);
  struct Case {
    const char* name;
    int firstRead;  // the read of MOVE.DAT's first block
    void (*run)();
  };
  const Case cases[] = {
      {"refresh", 2, [] { RefreshData(); }},  // after INDEX.DAT's
      {"start-up check", 1, [] { CheckTransactionFiles(); }},
  };
  for (const Case& c : cases) {
    for (int block = 0; block < 3; ++block) {
      SCOPED_TRACE(std::string(c.name) + ", block " + std::to_string(block));
      WriteFileBytes("OBJTINDEX.DAT", outOfStep);
      Keys("dump Esc");
      // The check reads OBJTINDEX.DAT before each block it compares; out of
      // step by size, it compares none and reads MOVE.DAT only to rebuild.
      InjectFileFault(FileStep::Read, c.firstRead + block, 100);
      c.run();
      InjectFileFault(FileStep::Any, 0, 0);
      EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), outOfStep);
      EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
      EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sums);
      ASSERT_EQ(Dumps().size(), 1u);
      EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find("100"), std::string::npos);
    }
  }

  // The catch-up: the months from the unreadable block on go on being
  // unstored (those counted before it may be stored: the next start counts
  // every month again and compares).
  WriteFileBytes("OBJTINDEX.DAT", CategoryBytes());
  for (int m = 0; m < kMonths; ++m) SetMonthTotals(m, Real48{}, Real48{});
  WriteIndexFile(2024, 1, 3);
  const std::string unstored = ReadFileBytes("INDEX.DAT");
  Keys("dump Esc");
  InjectFileFault(FileStep::Read, 3, 100);
  CatchUpMonthSums();
  InjectFileFault(FileStep::Any, 0, 0);
  const std::string after = ReadFileBytes("INDEX.DAT");
  ASSERT_EQ(after.size(), unstored.size());
  EXPECT_EQ(after.substr(after.size() - kIndexRecordSize), unstored.substr(unstored.size() - kIndexRecordSize));
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find("100"), std::string::npos);
}

}  // namespace
