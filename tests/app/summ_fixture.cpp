// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/summ_fixture.h"

#include <array>

#include "app/summaries/report_lines.h"
#include "app/summaries/summary_menu.h"
#include "core/amounts/real48.h"
#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/video.h"
#include "screen/last_key.h"
#include "screen/printer_output.h"
#include "screen/window_stack.h"
#include "support/books_builder.h"

namespace summ_test {

// The date is set after the base set-up and fixes which month is today's: with a base month of
// November 2023, 5 March 2024 is month 12 + 3 - 11 = 4.
void SummTest::SetUp() {
  AppTest::SetUp();
  UseDate(2024, 3, 5);
}

MoveRecord SummTest::Tx(int year, int month, int day, int category, double amount) {
  return books_builder::Tx(year, month, day, category, amount, "x");
}

void SummTest::WriteMoves(const std::vector<MoveRecord>& moves) const {
  WriteFileBytes("MOVE.DAT", books_builder::MoveFileBytes(moves));
}

// The map's keys count months from the base month and index the arrays unchecked, so each must lie
// in 0..kIndexRecordCount-1.
void SummTest::WriteIndex(int baseYear, int baseMonth, const std::map<int, MonthData>& months) const {
  std::vector<double> changes(kIndexRecordCount);
  for (const auto& [m, data] : months) changes[static_cast<size_t>(m)] = data.index;
  std::array<IndexRecord, kIndexRecordCount> records = books_builder::IndexRecords(baseYear, baseMonth, 1, changes);
  // The totals go in last, since IndexRecords builds whole records from the index changes alone.
  for (const auto& [m, data] : months) {
    records[static_cast<size_t>(m)].expenseTotal = ToReal48(data.expense);
    records[static_cast<size_t>(m)].incomeTotal = ToReal48(data.income);
  }
  WriteFileBytes("INDEX.DAT", IndexFileBytes(records));
  // Writing the file is not enough: the load brings its records into the month table. A failed
  // ASSERT ends only this helper, and the calling test runs on.
  ASSERT_EQ(LoadIndexFile(), kIndexRecordCount);
}

void SummTest::WriteCategorySums(int records,
                                 const std::map<int, std::vector<CategoryData>>& sums) const {
  // Months absent from the map keep empty records, while months from `records` on lie past the end
  // of the file: 26 records cover months 0..25, and reading month 26 would fail.
  std::vector<ObjectSumRecord> file(static_cast<size_t>(records));
  for (const auto& [m, list] : sums) {
    ASSERT_LT(m, records);
    file[static_cast<size_t>(m)] = books_builder::CategorySumsRecord(list);
  }
  WriteFileBytes("OBJECTSUM.DAT", CategorySumsBytes(file));
}

void SummTest::WriteBalance(double balance) const {
  WriteFileBytes("REMAINDER.DAT", books_builder::BalanceFileBytes(balance));
}

void SummTest::NameCategory(int category, std::string_view cp862Name) const {
  SetCategoryName(category, MakeObjectName(cp862Name));
}

std::string SummTest::SummaryLineOnScreen(int line) {
  return headless_test::ScreenText(10 + line, 2, 76);
}

std::string SummTest::TableLineOnScreen(int line) {
  return headless_test::ScreenText(3 + line, 2, 76);
}

std::string Cp(std::string_view utf8) { return cp862::FromUtf8(utf8); }

std::vector<std::string> PageHeaderLines(int day, int month, int year) {
  // \x0F turns condensed print on for the title and the 137-character rule, and \x12 in the last
  // line turns it off again.
  return {"\x1BW0\x1BP\x0F", PageHeaderTitleLine(day, month, year), std::string(137, '\xC4'),
          "\x1BW0\x12\x1BP"};
}

std::string Show(std::string_view cp862) { return cp862::ToUtf8(cp862); }

}  // namespace summ_test
