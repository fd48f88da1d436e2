// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/summaries/overall_summary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/summaries/month_table.h"
#include "app/summaries/report_lines.h"
#include "app/summaries/summary_cells.h"
#include "core/amounts/calendar.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/balance.h"
#include "core/store/category_sums.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "screen/colours.h"
#include "screen/io_error.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// "total data summary" / "summary of the transactions belonging to".
constexpr std::string_view kAllTitle = texts::overall_summary::kAllTitle;
constexpr std::string_view kCategoryTitle = texts::overall_summary::kCategoryTitle;
constexpr std::string_view kUntil = texts::overall_summary::kUntil;      // and until
constexpr std::string_view kFromDate = texts::overall_summary::kFromDate;  // from date
// The balance has not been entered yet.
constexpr std::string_view kBalanceNotEntered = texts::overall_summary::kBalanceNotEntered;

constexpr std::string_view kTopLine = texts::overall_summary::kTopLine;
constexpr std::string_view kMiddleLine = "├──────────┼──────────┼──────────┼──────────┤"_cp;
constexpr std::string_view kBottomLine = "└──────────┴──────────┴──────────┴──────────┘"_cp;
constexpr std::string_view kBar = "│"_cp;
// Opens the first column without closing it: the bar, a blank and the percent sign, then 8
// characters of utilisation, fill the cell. The blank cell below already has both of its bars.
constexpr std::string_view kPercentCell = "│ %"_cp;
constexpr std::string_view kBlankCell = "│          │"_cp;
constexpr std::string_view kBalanceWordCell = texts::overall_summary::kBalanceWordCell;  // "balance"

// Row labels: total sum, yearly sum, monthly sum; overall, yearly and
// monthly daily average; overall and yearly monthly average; overall yearly
// average.
constexpr std::string_view kRangeSumLabel = texts::overall_summary::kRangeSumLabel;
constexpr std::string_view kYearSumLabel = texts::overall_summary::kYearSumLabel;
constexpr std::string_view kMonthSumLabel = texts::overall_summary::kMonthSumLabel;
constexpr std::string_view kRangeDailyLabel = texts::overall_summary::kRangeDailyLabel;
constexpr std::string_view kYearDailyLabel = texts::overall_summary::kYearDailyLabel;
constexpr std::string_view kMonthDailyLabel = texts::overall_summary::kMonthDailyLabel;
constexpr std::string_view kRangeMonthlyLabel = texts::overall_summary::kRangeMonthlyLabel;
constexpr std::string_view kYearMonthlyLabel = texts::overall_summary::kYearMonthlyLabel;
constexpr std::string_view kRangeYearlyLabel = texts::overall_summary::kRangeYearlyLabel;

// Esc – exit, Alt+P – print screen, Alt+F1 – explanations.
constexpr std::string_view kLegend = texts::overall_summary::kLegend;

const std::string kLabelTail(15, ' ');

// Pads frame lines and the legend to the full report width. Longer text passes through and is cut
// when the line is set.
std::string Blanked(std::string_view text) {
  std::string line(text);
  if (line.size() < static_cast<size_t>(kReportLineWidth)) line.resize(kReportLineWidth, ' ');
  return line;
}

std::string SumLine(double expense, double income, std::string_view label) {
  std::string line(kPercentCell);
  line += Utilisation(expense, income);
  line += kBar;
  line += AmountCell(RealAdd(income, expense));
  line += kBar;
  line += AmountCell(std::fabs(income));
  line += kBar;
  line += AmountCell(std::fabs(expense));
  line += label;
  line += kLabelTail;
  return line;
}

// The caller supplies the whole first column, both bars included, and the divisor, which may count
// days, months or years. Income 6200 and expense -3100 over 31 days give a balance of 100.00,
// income of 200.00 and expense of 100.00.
std::string AverageLine(std::string_view utilisationColumn, double expense, double income,
                        int32_t count, std::string_view label) {
  std::string line(utilisationColumn);
  line += AmountCell(AverageOver(RealAdd(income, expense), count));
  line += kBar;
  line += AmountCell(AverageOver(income, count));
  line += kBar;
  line += AmountCell(std::fabs(AverageOver(expense, count)));
  line += label;
  line += kLabelTail;
  return line;
}

}  // namespace

SummaryFigures CountSummary(int from, int to, uint8_t category) {
  const SummaryFigures s = CountSummaryFigures(from, to, category, ProgramLinking());
  // Errors are only reported here; the figures are returned whatever the two results say.
  ReportIOError(s.sumsResult, 10, 10, 1);
  ReportIOError(s.countResult, 10, 10, 1);
  return s;
}

// The Hebrew title reads from right to left, so the pieces are joined in reverse: the end date
// first, then the start date, and last what is summed up.
std::string SummaryTitle(int from, int to, uint8_t category) {
  const YearMonth start = SummaryCalendarMonth(from);
  int endDay = 1;
  // The end date is the first day after the range: a range up to March ends on 1/4, and one up to
  // December on 1/1 of the next year. If the range ends in today's month, today's date is shown
  // instead.
  YearMonth end = NextCalendarMonth(SummaryCalendarMonth(to));
  if (to == TodayMonthNumber()) {
    endDay = TodayDay();
    end = YearMonth{TodayYear(), TodayMonth()};
  }
  std::string title = std::to_string(endDay) + "/" + std::to_string(end.month) + "/" +
                      std::to_string(end.year % 100);
  title += kUntil;
  title += "1/" + std::to_string(start.month) + "/" + std::to_string(start.year % 100);
  title += kFromDate;
  if (category == 0) {
    title += kAllTitle;
    title += std::string(15, ' ');
  } else {
    title += CategoryNameText(category);
    title += kCategoryTitle;
    title += std::string(10, ' ');
  }
  // The cut takes characters from the end, so the trailing blanks go before any of the wording.
  if (title.size() > 76) title.resize(76);
  return title;
}

std::string AccountBalanceCell() {
  RemainderRecord balance;
  // Only a balance that was read leaves the switch; the other two outcomes return their own text,
  // so the record is never formatted unfilled.
  switch (ReadBalance(balance)) {
    case BalanceRead::NotEntered: return std::string(kBalanceNotEntered);
    case BalanceRead::Unreadable: return std::string(10, ' ');
    case BalanceRead::Read: break;
  }
  return AmountCell(ToDouble(balance.balance));
}

void BuildSummaryLines(const SummaryFigures& s, const std::string& balanceCell) {
  ClearReportLines();
  SetReportLine(1, Blanked(kTopLine));
  SetReportLine(2, SumLine(s.rangeExpense, s.rangeIncome, kRangeSumLabel));
  SetReportLine(3, SumLine(s.yearExpense, s.yearIncome, kYearSumLabel));
  SetReportLine(4, SumLine(s.monthExpense, s.monthIncome, kMonthSumLabel));
  SetReportLine(5, Blanked(kMiddleLine));
  SetReportLine(6, AverageLine(kBlankCell, s.rangeExpense, s.rangeIncome, s.daysInRange,
                               kRangeDailyLabel));
  SetReportLine(7, AverageLine(kBalanceWordCell, s.yearExpense, s.yearIncome, s.daysInYear,
                               kYearDailyLabel));
  SetReportLine(8, AverageLine(kBlankCell, s.monthExpense, s.monthIncome, s.daysInMonth,
                               kMonthDailyLabel));
  std::string balanceColumn(kBar);
  // Cutting to 10 and then padding to 10 keeps the column 12 wide with its bars, like the blank
  // cell, whatever text the caller passes.
  balanceColumn += PadLeft(balanceCell.substr(0, 10), 10);
  balanceColumn += kBar;
  SetReportLine(9, AverageLine(balanceColumn, s.rangeExpense, s.rangeIncome, s.monthsInRange,
                               kRangeMonthlyLabel));
  SetReportLine(10, AverageLine(kBlankCell, s.yearExpense, s.yearIncome, s.monthsInYear,
                                kYearMonthlyLabel));
  SetReportLine(11, AverageLine(kBlankCell, s.rangeExpense, s.rangeIncome, s.yearsInRange,
                                kRangeYearlyLabel));
  SetReportLine(12, Blanked(kBottomLine));
  SetReportLine(13, Blanked(kLegend));
}

void ShowSummary(int16_t from, int16_t to, uint8_t category) {
  // Counting and reading the balance come before the window is drawn, so their error reports
  // appear before the summary and not over it.
  const SummaryFigures figures = CountSummary(from, to, category);
  const std::string title = SummaryTitle(from, to, category);
  BuildSummaryLines(figures, AccountBalanceCell());

  // Taken before the new window is opened, because the level picks the background colour both for
  // that window and for the repainting at the end.
  const uint8_t level = WindowLevel;
  TitledWindow(1, 8, 13, 76, 13, 1, MarkForegrounds[2], WindowBackgrounds[level], kSingleFrame,
               title, ReportLines);
  // Back to the whole screen, so that the positions below count from its top left corner. The
  // linking label is then written over the window's top row.
  Window(1, 1, 80, 25);
  GotoXY(3, 8);
  Write(IndexLinkedLabel());
  WriteLn();
  // Columns 3 to 12 and rows 16 to 21 have the size of the first column over the six average
  // lines, where the account balance stands.
  PaintRegion(MarkForegrounds[3], WindowBackgrounds[level], 1, 0, 0, 3, 16, 12, 21);
}
