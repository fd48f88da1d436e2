// SPDX-License-Identifier: GPL-3.0-or-later
// Small crafted books for the summary screens: a month table with stored
// month totals and index values (INDEX.DAT), the current month's
// transactions (MOVE.DAT), category sums of past months (OBJECTSUM.DAT) and
// the balance (REMAINDER.DAT), written with the store's own serialisers in
// the test's fresh books directory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/records.h"
#include "app/app_fixture.h"
#include "core/store/records.h"
#include "support/books_builder.h"

namespace summ_test {

// What INDEX.DAT holds for one month.
struct MonthData {
  double expense = 0.0;  // stored total, 0 or negative
  double income = 0.0;
  double index = 0.0;    // index change in per cent
};

// One category's sums in a month of OBJECTSUM.DAT.
using CategoryData = books_builder::CategoryEntry;

class SummTest : public AppTest {
 protected:
  void SetUp() override;

  static MoveRecord Tx(int year, int month, int day, int category, double amount);
  void WriteMoves(const std::vector<MoveRecord>& moves) const;

  // INDEX.DAT for a base month with the given months (others zero); the
  // month table is loaded from it.
  void WriteIndex(int baseYear, int baseMonth, const std::map<int, MonthData>& months) const;
  // OBJECTSUM.DAT with `records` records (months 0..records-1), carrying
  // the given sums.
  void WriteCategorySums(int records, const std::map<int, std::vector<CategoryData>>& sums) const;
  void WriteBalance(double balance) const;
  void NameCategory(int category, std::string_view cp862Name) const;

  // The 76 characters of a summary line (1..13) as the window shows it.
  static std::string SummaryLineOnScreen(int line);
  // The 76 characters of a table line (1..20) of the month or year table.
  static std::string TableLineOnScreen(int line);
};

// CP862 bytes of a UTF-8 text written in visual order (test expectations).
std::string Cp(std::string_view utf8);
// The page header's four lines for a date, as PrintPageHeader(1) sends them.
std::vector<std::string> PageHeaderLines(int day, int month, int year);
// Bytes as UTF-8 for failure messages.
std::string Show(std::string_view cp862);

}  // namespace summ_test
