// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/categories/category_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/summaries/summary_cells.h"
#include "core/amounts/calendar.h"
#include "core/amounts/format_real.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/category_sums.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/io_error.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/print_session.h"
#include "screen/printer_output.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

// Adds up expense and income per category over a range of months and shows them as a paged table
// that can also be printed. CategoryTable stores the range text, has CountCategoryTotals fill the
// two total arrays once, and then draws pages from them, so paging reads no file again.
// CategoryTableRow formats a row for both screen and printer. PrintCategoryTable relies on the
// totals and lastRangeText left by CategoryTable, so the table has to come first.
// CategoryTableFirst outlives a visit and is checked before it is used.
Real48 CategoryExpenseTotals[101];
Real48 CategoryIncomeTotals[101];
uint8_t CategoryTableFirst = 1;

namespace {

constexpr std::string_view kUntil = texts::category_table::kUntil;
constexpr std::string_view kFromDate = texts::category_table::kFromDate;
constexpr std::string_view kScreenTitle = texts::category_table::kScreenTitle;
constexpr std::string_view kPrintTitle = texts::category_table::kPrintTitle;
constexpr std::string_view kRule = "─"_cp;
constexpr std::string_view kLegend =
    texts::category_table::kLegend;
constexpr std::string_view kRowLeft = "        │"_cp;
constexpr std::string_view kBar = "│"_cp;
constexpr std::string_view kRowRight = "│        "_cp;

constexpr int kRowsPerPage = 16;
constexpr int kTableLines = 20;
constexpr int kCellWidth = 10;
constexpr size_t kRangeTextMax = 80;

std::string lastRangeText;

// The calendar month of month number m: from the month table where it has
// the month, counted from the base month otherwise.
YearMonth CalendarOf(int m) {
  // A table entry whose month lies outside 1..12 counts as missing, so the month number is
  // converted by counting instead.
  if (IsTableMonth(m) && CalendarMonth(m) >= 1 && CalendarMonth(m) <= 12)
    return {CalendarYear(m), CalendarMonth(m)};
  return MonthOfNumber(m, BaseMonth());
}

// Nothing is padded with zeros: day 1, month 3, year 2005 gives 1/3/5.
std::string DateText(int day, int month, int year) {
  return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year % 100);
}

// A cell of the table: the text cut to the cell's width and right-aligned in it.
std::string Cell(const std::string& text) {
  // The cut keeps the first 10 characters, so a text of 11 loses its last one. Without it a long
  // amount would push the columns after it out of line.
  return PadLeft(std::string_view(text).substr(0, kCellWidth), kCellWidth);
}

// A blank cell is still 10 wide, so an absent amount shows as spaces and the bars stay in place.
std::string AmountCell(bool blank, double value) {
  return Cell(blank ? std::string(" ") : FormatReal(value, 7, 2));
}

std::array<std::string, kTableLines> PageLines() {
  std::array<std::string, kTableLines> lines;
  lines[0] = std::string(TableHeaderLine(4));
  for (int row = 0; row < kRowsPerPage; ++row) {
    const int c = CategoryTableFirst + row;
    // The last page starts at 97 and has only 97..100, so its other 12 lines stay empty and the
    // bottom lines keep their places.
    if (c > kCategoryCount) break;
    lines[1 + row] = CategoryTableRow(c);
  }
  lines[17] = std::string(TableHeaderLine(5));
  for (int i = 0; i < 76; ++i) lines[18] += kRule;
  lines[19] = std::string(kLegend);
  return lines;
}

// A page's first category as the program keeps it: 1, 17, ..., 97.
void KeepPageInRange() {
  // A first category of 97 is kept, since 96 divides by 16. One of 20 leaves a remainder of 3 and
  // goes back to 1, because the paging steps by 16 and expects to start on a page boundary.
  if (CategoryTableFirst < 1 || CategoryTableFirst > kCategoryCount ||
      (CategoryTableFirst - 1) % kRowsPerPage != 0)
    CategoryTableFirst = 1;
}

}  // namespace

// The end date comes first in the text, then the start date, each followed by its word. For March
// to May 2024, with May not the current month, the dates are 1/6/24 and 1/3/24. When the range
// ends in the current month, today's date is the end instead.
std::string CategoryRangeText(int16_t from, int16_t to) {
  const YearMonth start = CalendarOf(from);
  std::string end;
  if (to == TodayMonthNumber()) {
    const YearMonth now = CalendarOf(to);
    end = DateText(TodayDay(), now.month, now.year);
  } else {
    const YearMonth last = CalendarOf(to);
    // December rolls over: a range ending in 12/2023 gets the end date 1/1/24.
    const YearMonth next = last.month >= 12 ? YearMonth{last.year + 1, 1}
                                            : YearMonth{last.year, last.month + 1};
    end = DateText(1, next.month, next.year);
  }
  std::string text = end;
  text += kUntil;
  text += DateText(1, start.month, start.year);
  text += kFromDate;
  if (text.size() > kRangeTextMax) text.resize(kRangeTextMax);
  return text;
}

// The widths add up to the 76 of the window: 9 for the left edge, four cells of 10 with a bar
// after each, 10 for the name, 4 for the number and 9 for the right edge. A category outside
// 1..100 gives an empty string.
std::string CategoryTableRow(int c) {
  if (c < 1 || c > kCategoryCount) return {};
  const double e = ToDouble(CategoryExpenseTotals[c]);
  const double i = ToDouble(CategoryIncomeTotals[c]);
  const bool noExpense = IsZero(CategoryExpenseTotals[c]);
  const bool noIncome = IsZero(CategoryIncomeTotals[c]);

  std::string row(kRowLeft);
  // Utilisation and balance are worked out in Real48 arithmetic as the
  // summaries do, so a category shows the same figures here and in its own
  // summary.
  if (noIncome)
    row += std::string(kCellWidth, ' ');
  else
    row += " %" + Utilisation(e, i);
  row += kBar;
  // Expenses are stored as zero or negative, so adding them gives the balance: income 500 and
  // expense -200 make 300. The cell is blank only when both are zero, so a balance of 0 from equal
  // amounts still shows.
  row += AmountCell(noExpense && noIncome, RealAdd(i, e));
  row += kBar;
  row += AmountCell(noIncome, std::fabs(i));
  row += kBar;
  // Drops the minus sign of the stored expense, as the column itself tells what it is.
  row += AmountCell(noExpense, std::fabs(e));
  row += kBar;
  row += PadLeft(CategoryNameText(c), 10);
  row += PadLeft(std::to_string(c), 4);
  row += kRowRight;
  return row;
}

void CountCategoryTotals(int16_t from, int16_t to) {
  const CategoryTotals totals = CategoryTotalsOver(from, to, ProgramLinking());
  for (int c = 0; c <= kCategoryCount; ++c) {
    CategoryExpenseTotals[c] = totals.expense[c];
    CategoryIncomeTotals[c] = totals.income[c];
  }
  // Errors are reported after both arrays are filled. The two results are kept apart, so a second
  // report follows when reading the sums failed as well.
  ReportIOError(totals.countResult, 10, 10, 1);
  if (totals.sumsResult != 0) ReportIOError(totals.sumsResult, 10, 10, 1);
}

void CategoryTable(int16_t from, int16_t to) {
  lastRangeText = CategoryRangeText(from, to);
  std::string title = lastRangeText;
  title += kScreenTitle;

  CountCategoryTotals(from, to);
  KeepPageInRange();

  bool shown = false;
  LastKey = ' ';
  while (LastKey != kKeyEsc) {
    const std::array<std::string, kTableLines> lines = PageLines();
    if (shown) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
    // Read after the old window is closed and before the new one opens, so a redraw gets the same
    // background as the first drawing.
    const uint8_t level = WindowLevel;
    TitledWindow(1, 1, kTableLines, 76, 20, 1, MarkForegrounds[1], WindowBackgrounds[level], 2,
                 title, lines);
    shown = true;
    Window(1, 1, 80, 25);
    GotoXY(3, 1);
    Write(IndexLinkedLabel());
    WriteLn();

    // Leaves this inner loop only when the page changes or on Esc, so other keys cause no redraw.
    // Whatever printing does to LastKey is overwritten by the next key read.
    for (;;) {
      LastKey = ReadKeyCode();
      if (LastKey == kKeyAltP) {
        PrintCategoryTable();
      } else if (LastKey == kKeyPgUp && CategoryTableFirst >= 17) {
        CategoryTableFirst = static_cast<uint8_t>(CategoryTableFirst - kRowsPerPage);
        // Breaks out to redraw. From 17 this goes to 1; on the first page the test above fails and
        // the key is ignored.
        break;
      } else if (LastKey == kKeyPgDn && CategoryTableFirst + kRowsPerPage <= kCategoryCount) {
        // From 81 the page moves on to 97, but 97 + 16 = 113 is past the last category, so PgDn
        // does nothing there.
        CategoryTableFirst = static_cast<uint8_t>(CategoryTableFirst + kRowsPerPage);
        break;
      } else if (LastKey == kKeyEsc) {
        break;
      }
    }
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}

void PrintCategoryTable() {
  // The label takes 14 columns and the title 66, filling a line of 80. The heading is a local
  // variable because PrintBegin is given only a view of it, which must not outlive the text.
  std::string heading = PadLeft(IndexLinkedLabel(), 14);
  std::string title = lastRangeText;
  title += kPrintTitle;
  heading += PadLeft(title, 66);

  PrintJob job;
  if (!PrintBegin(job, {std::string_view(heading)}, 4)) return;
  for (int c = 1; c <= kCategoryCount; ++c) {
    // Categories without amounts are skipped and never reach PrintLine, so the stop request is
    // checked for them separately. A long run of empty categories can then still be interrupted.
    if (!IsZero(CategoryExpenseTotals[c]) || !IsZero(CategoryIncomeTotals[c])) {
      if (!PrintLine(job, PrintableText(CategoryTableRow(c)))) break;
    } else if (PrintStopRequested()) {
      // Stopped between two printed rows: the sheet has been ejected.
      job.active = false;
      job.stopped = true;
      break;
    }
  }
  // Reached after a full run and after either kind of stop, so a job that began is ended once.
  PrintEnd(job);
}
