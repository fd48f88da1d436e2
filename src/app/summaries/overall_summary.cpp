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

namespace {

// "total data summary" / "summary of the transactions belonging to".
constexpr std::string_view kAllTitle = "ללוכ םינותנ םוכיס"_cp;
constexpr std::string_view kCategoryTitle = "ל תוכישה תועונתה םוכיס"_cp;
constexpr std::string_view kUntil = " דעו "_cp;      // and until
constexpr std::string_view kFromDate = " ךיראתמ "_cp;  // from date
// The balance has not been entered yet.
constexpr std::string_view kBalanceNotEntered = "הסנכוה םרת"_cp;

constexpr std::string_view kTopLine = "┌── לוצינ ─┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┐"_cp;
constexpr std::string_view kMiddleLine = "├──────────┼──────────┼──────────┼──────────┤"_cp;
constexpr std::string_view kBottomLine = "└──────────┴──────────┴──────────┴──────────┘"_cp;
constexpr std::string_view kBar = "│"_cp;
constexpr std::string_view kPercentCell = "│ %"_cp;
constexpr std::string_view kBlankCell = "│          │"_cp;
constexpr std::string_view kBalanceWordCell = "│   הרתי   │"_cp;  // "balance"

// Row labels: total sum, yearly sum, monthly sum; overall, yearly and
// monthly daily average; overall and yearly monthly average; overall yearly
// average.
constexpr std::string_view kRangeSumLabel = "│ ללוכ םוכיס     "_cp;
constexpr std::string_view kYearSumLabel = "│ יתנש םוכיס     "_cp;
constexpr std::string_view kMonthSumLabel = "│ישדוח םוכיס     "_cp;
constexpr std::string_view kRangeDailyLabel = "│ ללוכ ימוי עצוממ"_cp;
constexpr std::string_view kYearDailyLabel = "│ יתנש ימוי עצוממ"_cp;
constexpr std::string_view kMonthDailyLabel = "│ישדוח ימוי עצוממ"_cp;
constexpr std::string_view kRangeMonthlyLabel = "│ללוכ ישדוח עצוממ"_cp;
constexpr std::string_view kYearMonthlyLabel = "│יתנש ישדוח עצוממ"_cp;
constexpr std::string_view kRangeYearlyLabel = "│ ללוכ יתנש עצוממ"_cp;

// Esc – exit, Alt+P – print screen, Alt+F1 – explanations.
constexpr std::string_view kLegend = " האיצי - ESC        .ךסמ תספדה - ALT+P        םירבסה - ALT+F1"_cp;

const std::string kLabelTail(15, ' ');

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

// The days from the first day of `first` up to the end of the range: up to
// and including today when the range ends in today's month, otherwise up to
// the end of the last month.
int32_t DaysUpToEnd(int firstDay, int firstMonth, int firstYear, bool endsToday, YearMonth last) {
  if (endsToday)
    return DaysBetween(firstDay, firstMonth, firstYear, 1, TodayMonth(), TodayYear()) + TodayDay();
  const YearMonth after = NextCalendarMonth(last);
  return DaysBetween(firstDay, firstMonth, firstYear, 1, after.month, after.year);
}

}  // namespace

SummaryFigures CountSummary(int from, int to, uint8_t category) {
  SummaryFigures s;
  const int cur = TodayMonthNumber();
  const YearMonth fromYm = SummaryCalendarMonth(from);
  const YearMonth toYm = SummaryCalendarMonth(to);
  const int first = std::max(from, 0);
  const int last = std::min(to, kLastMonthNumber);

  auto addMonth = [&](int year, double expense, double income) {
    s.rangeExpense = RealAdd(s.rangeExpense, expense);
    s.rangeIncome = RealAdd(s.rangeIncome, income);
    if (year == toYm.year) {
      s.yearExpense = RealAdd(s.yearExpense, expense);
      s.yearIncome = RealAdd(s.yearIncome, income);
    }
  };

  if (category == 0) {
    for (int i = first; i <= last; ++i) {
      if (i == cur) continue;
      const YearMonth ym = SummaryCalendarMonth(i);
      const double f = LinkFactorValue(ym.year, ym.month);
      addMonth(ym.year, RealMul(ToDouble(ExpenseByMonth(i)), f),
               RealMul(ToDouble(IncomeByMonth(i)), f));
    }
    if (to == cur) {
      int ioResult = 0;
      const MonthFigures now = CountedMonthFigures(to, 0, ioResult);
      ReportIOError(ioResult, 10, 10, 1);
      s.monthExpense = now.expense;
      s.monthIncome = now.income;
    }
  } else {
    CategorySumsReader sums;
    OpenCategorySums(sums);
    const int end = std::min(last, cur - 1);
    if (sums.open && first <= end) {
      std::vector<CategorySum> months;
      ReadCategorySumsOf(sums, category, first, end - first + 1, months);
      for (int i = first; i <= end; ++i) {
        const YearMonth ym = SummaryCalendarMonth(i);
        const double f = LinkFactorValue(ym.year, ym.month);
        const CategorySum month = months[static_cast<size_t>(i - first)];
        addMonth(ym.year, RealMul(ToDouble(month.expense), f), RealMul(ToDouble(month.income), f));
      }
    }
    ReportIOError(CloseCategorySums(sums), 10, 10, 1);
    if (to == cur) {
      int ioResult = 0;
      const MonthFigures now = CountedMonthFigures(to, category, ioResult);
      ReportIOError(ioResult, 10, 10, 1);
      s.monthExpense = now.expense;
      s.monthIncome = now.income;
    }
  }
  if (to == cur) {
    s.rangeExpense = RealAdd(s.rangeExpense, s.monthExpense);
    s.rangeIncome = RealAdd(s.rangeIncome, s.monthIncome);
    s.yearExpense = RealAdd(s.yearExpense, s.monthExpense);
    s.yearIncome = RealAdd(s.yearIncome, s.monthIncome);
  }

  const bool endsToday = to == cur;
  s.daysInRange = DaysUpToEnd(1, fromYm.month, fromYm.year, endsToday, toYm);
  s.daysInYear = DaysUpToEnd(1, 1, toYm.year, endsToday, toYm);
  s.daysInMonth = TodayDay();
  s.monthsInRange = to - from + 1;
  s.monthsInYear = toYm.month;
  s.yearsInRange = toYm.year - fromYm.year + 1;
  return s;
}

std::string SummaryTitle(int from, int to, uint8_t category) {
  const YearMonth start = SummaryCalendarMonth(from);
  int endDay = 1;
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
  if (title.size() > 76) title.resize(76);
  return title;
}

std::string AccountBalanceCell() {
  RemainderRecord balance;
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
  const SummaryFigures figures = CountSummary(from, to, category);
  const std::string title = SummaryTitle(from, to, category);
  BuildSummaryLines(figures, AccountBalanceCell());

  const uint8_t level = WindowLevel;
  TitledWindow(1, 8, 13, 76, 13, 1, MarkForegrounds[2], WindowBackgrounds[level], kSingleFrame,
               title, ReportLines);
  Window(1, 1, 80, 25);
  GotoXY(3, 8);
  Write(IndexLinkedLabel());
  WriteLn();
  PaintRegion(MarkForegrounds[3], WindowBackgrounds[level], 1, 0, 0, 3, 16, 12, 21);
}
