// SPDX-License-Identifier: GPL-3.0-or-later
// Small books written by hand for a test: transactions with dates,
// categories and amounts, the month table with index changes, category
// names, stored category sums and the balance, as the bytes of the data
// files; and the records read back out of those bytes. The file encoders
// are the books generator's; this adds the small-book side of them.
//
// Free of GoogleTest, so the end-to-end tests and other tools may use it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/index_file.h"
#include "core/store/plan_files.h"
#include "core/store/records.h"
#include "support/books_generator.h"

namespace books_builder {

// One transaction; a negative amount is an expense.
MoveRecord Tx(int year, int month, int day, int category, double amount, std::string_view description = "");

// MOVE.DAT and OBJTINDEX.DAT (the category byte of every transaction).
using ::CategoryIndexBytes;
using ::MoveFileBytes;
std::string RecordBytes(const MoveRecord& r);

// The month table as INDEX.DAT holds it when created in (baseYear,
// baseMonth) on creationDay; month m gets the index change changes[m]
// (months past the end of `changes` none). No month totals stored.
std::array<IndexRecord, kIndexRecordCount> IndexRecords(int baseYear, int baseMonth, int creationDay,
                                                        const std::vector<double>& changes = {});
// The bytes of that INDEX.DAT; month m gets indexChanges[m].
std::string IndexFileBytes(int baseYear, int baseMonth, const std::map<int, double>& indexChanges = {},
                           int creationDay = 1);

// OBJECT.LST with the given names (CP862, stored as given), every other
// category blank.
std::string CategoryFileBytes(const std::map<int, std::string>& names = {});

// One category's sums in a month of OBJECTSUM.DAT.
struct CategoryEntry {
  int category = 0;  // 1..kCategoryCount; others are left out
  double expense = 0.0;
  double income = 0.0;
};
ObjectSumRecord CategorySumsRecord(const std::vector<CategoryEntry>& sums);

// REMAINDER.DAT.
std::string BalanceFileBytes(double balance, uint16_t recordCount = 0);

// DEFER.DAT and STANDING.DAT holding these records, in order.
std::string DeferredFileBytes(const std::vector<DeferredRecord>& records);
std::string StandingFileBytes(const std::vector<StandingOrder>& orders);

// Records read back from a file's bytes; a record the bytes do not hold
// whole reads as an empty record.
std::vector<MoveRecord> MovesOf(const std::string& moveFile);
IndexRecord IndexRecordOf(const std::string& indexFile, int m);
ObjectName NameOf(const std::string& categoryFile, int n);
ObjectSumRecord SumsOf(const std::string& sumsFile, int m);
RemainderRecord BalanceOf(const std::string& balanceFile);

// Whether the bytes hold record `at` (0-based) of `size` bytes whole.
bool HoldsRecord(const std::string& bytes, int at, size_t size);

}  // namespace books_builder
