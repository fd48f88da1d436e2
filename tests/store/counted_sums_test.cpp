// SPDX-License-Identifier: GPL-3.0-or-later
// The month sums counted in memory for a reader that may not trust the
// stored ones: the very figures the data refresh stores from the same
// MOVE.DAT (totals, last positions and sums by category, bit for bit),
// served by the OBJECTSUM.DAT reader in place of the file, with nothing
// written.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/store/category_sums.h"
#include "core/store/counted_sums.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "store_fixture.h"

namespace {

class CountedSums : public StoreTest {};

std::vector<uint8_t> Bytes(const ObjectSumRecord& r) {
  std::vector<uint8_t> out(kObjectSumRecordSize);
  EncodeObjectSumRecord(r, out.data());
  return out;
}

TEST_F(CountedSums, EqualWhatTheRefreshStoresAndWriteNothing) {
  UseDate(2024, 3, 15);
  // Stored sums of other transactions than MOVE.DAT now holds (a MOVE.DAT
  // copied back).
  const std::vector<MoveRecord> stored = {Tx(2023, 10, 3, 1, -10.0), Tx(2023, 11, 9, 2, 250.0),
                                          Tx(2024, 1, 4, 3, -99.99), Tx(2024, 2, 1, 1, -5.0)};
  MakeBooks(2023, 10, stored);
  CatchUpMonthSums();
  // Amounts that need rounding, a transaction without a category, one out
  // of date order, an empty month (December) and today's month.
  const std::vector<MoveRecord> moves = {
      Tx(2023, 10, 3, 1, -10.0),     Tx(2023, 10, 20, 4, -0.1),    Tx(2023, 10, 21, 4, -0.2),
      Tx(2023, 11, 9, 2, 250.0),     Tx(2023, 11, 12, 0, -33.333), Tx(2024, 1, 4, 3, -99.99),
      Tx(2023, 11, 30, 5, -1.005),   Tx(2024, 1, 5, 3, 1234.567),  Tx(2024, 2, 1, 1, -5.0),
      Tx(2024, 2, 28, 7, -1e6 / 3.0), Tx(2024, 3, 2, 1, -8.0)};
  WriteMoves(moves);
  LoadIndexFile();
  const std::string indexBefore = ReadFileBytes("INDEX.DAT");
  const std::string sumsBefore = ReadFileBytes("OBJECTSUM.DAT");

  ASSERT_EQ(CountMonthSumsInMemory(), 0);
  ASSERT_TRUE(CategorySumsHeldInMemory());
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), indexBefore);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sumsBefore);
  constexpr int kPast = 5;  // October 2023 to February 2024
  std::array<IndexRecord, kIndexRecordCount> counted;
  for (int m = 0; m < kIndexRecordCount; ++m) counted[m] = MonthRecord(m);
  CategorySumsReader reader;
  OpenCategorySums(reader);
  std::vector<ObjectSumRecord> sums;
  ReadCategorySums(reader, 0, kPast, sums);
  EXPECT_EQ(CloseCategorySums(reader), 0);
  EXPECT_NE(Bytes(sums[1]), Bytes(SumsInFile(1))) << "the file's stale sums were read";

  ASSERT_TRUE(RefreshData());
  EXPECT_FALSE(CategorySumsHeldInMemory()) << "kept past a load of the month table";
  for (int m = 1; m < kIndexRecordCount; ++m) {  // record 0 holds the creation day in the file
    const IndexRecord file = IndexRecordInFile(m);
    EXPECT_EQ(file.expenseTotal, counted[m].expenseTotal) << m;
    EXPECT_EQ(file.incomeTotal, counted[m].incomeTotal) << m;
    EXPECT_EQ(file.lastRecord, counted[m].lastRecord) << m;
    EXPECT_EQ(file.month, counted[m].month) << m;
  }
  EXPECT_EQ(IndexRecordInFile(0).expenseTotal, counted[0].expenseTotal);
  EXPECT_EQ(IndexRecordInFile(0).lastRecord, counted[0].lastRecord);
  for (int m = 0; m < kPast; ++m) EXPECT_EQ(Bytes(SumsInFile(m)), Bytes(sums[m])) << m;
}

}  // namespace
