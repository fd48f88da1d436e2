// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/summaries/month_table.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/summaries/report_lines.h"
#include "app/summaries/summary_cells.h"
#include "app/summaries/table_pages.h"
#include "app/summaries/summary_menu.h"
#include "core/amounts/calendar.h"
#include "core/amounts/text_helpers.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "screen/io_error.h"
#include "screen/print_session.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

constexpr std::string_view kTopLine =
    texts::month_table::kTopLine;
constexpr std::string_view kBottomLine =
    "└──────────┴─────────┴──────────┴──────────┴──────────┴──────────────┘"_cp;
constexpr std::string_view kBar = "│"_cp;
constexpr std::string_view kPrintedStart = "   │ %"_cp;
constexpr std::string_view kPrintedIndexBar = "│ "_cp;

// Table of the expense and income summary by months (for the category ...).
constexpr std::string_view kAllTitle = texts::month_table::kAllTitle;
constexpr std::string_view kCategoryTitleStart = texts::month_table::kCategoryTitleStart;
constexpr std::string_view kCategoryTitleEnd = texts::month_table::kCategoryTitleEnd;

// Widens a frame line with blanks on the right: 3 leading blanks and the 70 columns of the frame
// make 73, so 3 more are added. A longer text is left as it is.
std::string FilledTo76(std::string text) {
  if (text.size() < 76) text.resize(76, ' ');
  return text;
}

// The longest row: the printed one.
constexpr size_t kRowLength = 76;

// balance│income│expense│month│ and three blanks: the end of both rows,
// added to `row`.
void AppendRowTail(std::string& row, int m, const MonthFigures& f) {
  // Balance, income and expense take 10 columns each and the month 14; with four bars and three
  // blanks the tail adds 51 characters to either row.
  row += TableBalanceCell(f.expense, f.income);
  row += kBar;
  row += TableAmountCell(f.income);
  row += kBar;
  row += TableAmountCell(f.expense);
  row += kBar;
  row += MonthCell(m);
  row += kBar;
  row += "   ";
}

// The paged table's print action. It prints the summary range as it stands at that moment, not the
// page on the screen.
void PrintWholeMonthTable(uint8_t category) { PrintMonthTable(SummaryFrom, SummaryTo, category); }

}  // namespace

std::string MonthCell(int m) {
  const YearMonth ym = SummaryCalendarMonth(m);
  // The second remainder keeps the result in 0..99 even for a negative year: -1 gives 99. Writing
  // the digits one by one keeps the leading zero, so 2005 becomes 05.
  const int yearDigits = ((ym.year % 100) + 100) % 100;
  std::string cell = PadLeft(std::to_string(ym.month), 2);
  cell += '/';
  cell += static_cast<char>('0' + yearDigits / 10);
  cell += static_cast<char>('0' + yearDigits % 10);
  cell += PadLeft(MonthName(ym.month), 9);
  return cell;
}

// The first two cells bring their own percent signs, so a month without income or index change
// shows them wholly blank. They and their bars take 22 columns before the tail.
std::string MonthTableRow(int m, const MonthFigures& f) {
  std::string row;
  row.reserve(kRowLength);
  row += kBar;
  row += TableUtilisationCell(f.expense, f.income);
  row += kBar;
  row += TableIndexCell(f.indexChange);
  row += kBar;
  AppendRowTail(row, m, f);
  return row;
}

// Here the percent sign of the utilisation is part of the fixed start and is printed even when the
// figure is blank, while that of the index change appears only when the change is not 0. This part
// is 25 characters wide.
std::string MonthTablePrintedRow(int m, const MonthFigures& f) {
  std::string row;
  row.reserve(kRowLength);
  row += kPrintedStart;
  row += Utilisation(f.expense, f.income);
  row += kPrintedIndexBar;
  row += f.indexChange != 0.0 ? "%" : " ";
  row += IndexText(f.indexChange);
  row += kBar;
  AppendRowTail(row, m, f);
  return row;
}

std::string MonthTableTitle(uint8_t category) {
  if (category == 0) return std::string(kAllTitle);
  std::string title(kCategoryTitleStart);
  title += CategoryNameText(category);
  title += kCategoryTitleEnd;
  if (title.size() > 80) title.resize(80);
  return title;
}

int BuildMonthTablePage(int first, uint8_t category, CategorySumsReader& sums) {
  SetTablePageFrame(FilledTo76("   " + std::string(kTopLine)), FilledTo76("   " + std::string(kBottomLine)));
  // A start past the last month is held at one beyond it, which gives a page without rows and
  // returns that same month.
  int p = std::clamp(first, 0, kLastMonthNumber + 1);
  for (int line = 2; line < 2 + kTablePageRows && p <= kLastMonthNumber; ++line, ++p)
    SetReportLine(line, MonthTableRow(p, MonthTableFigures(p, category, sums, ProgramLinking())));
  return p;
}

void MonthTable(int16_t lastMonth, uint8_t category) {
  const PagedTable table{MonthTableTitle(category), 4, BuildMonthTablePage, kLastMonthNumber, PrintWholeMonthTable};
  // Starting 11 months back puts lastMonth in the twelfth row: for month 100 the page begins at
  // 89. A negative start, as for month 5, is raised to 0 when the page is built.
  PageThroughTable(table, lastMonth - 11, category);
}

void PrintMonthTable(int16_t from, int16_t to, uint8_t category) {
  const std::string titleLine = PadLeft(IndexLinkedLabel(), 14) + PadLeft(MonthTableTitle(category), 64);
  const std::array<std::string_view, 1> title = {titleLine};
  PrintJob job;
  // Nothing has been opened yet at this point, so a print job that does not begin can simply
  // return.
  if (!PrintBegin(job, std::span<const std::string_view>(title), 6)) return;
  CategorySumsReader sums;
  // Only a single category needs the sums file; for all categories the reader is passed on
  // unopened.
  if (category != 0) OpenCategorySums(sums);
  const int first = std::max<int>(from, 0);
  const int last = std::min<int>(to, kLastMonthNumber);
  for (int m = first; m <= last; ++m)
    if (!PrintLine(job, MonthTablePrintedRow(m, MonthTableFigures(m, category, sums, ProgramLinking())))) break;
  ReportIOError(CloseCategorySums(sums), 10, 10, 1);
  PrintEnd(job);
}
