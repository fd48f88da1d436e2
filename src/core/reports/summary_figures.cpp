/*
 * Gathers the sums of a summary and the counts its averages divide by. Months other than today's
 * are revalued and added to the range sums, and also to the year sums when they share the calendar
 * year of the range's last month; they come from the month table or, for one category, from the
 * stored sums. Today's month is kept out of that pass and added afterwards from a fresh count. The
 * day, month and year counts depend only on the ends of the range and today's date, not on the
 * sums read.
 */
#include "core/reports/summary_figures.h"

#include <algorithm>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/reports/month_figures.h"
#include "core/reports/report_arithmetic.h"
#include "core/store/category_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"

namespace {

// The days from the first day of `first` up to the end of the range: up to
// and including today when the range ends in today's month, otherwise up to
// the end of the last month.
int32_t DaysUpToEnd(int firstDay, int firstMonth, int firstYear, bool endsToday, YearMonth last) {
  // Adding today's day makes both ends count: from the 1st to the 17th of one month is 0 + 17 = 17
  // days.
  if (endsToday)
    return DaysBetween(firstDay, firstMonth, firstYear, 1, TodayMonth(), TodayYear()) + TodayDay();
  // The first day of the following month is the end that is not counted, so month lengths need no
  // handling here: 1 March to 1 April is 31 days.
  const YearMonth after = NextCalendarMonth(last);
  return DaysBetween(firstDay, firstMonth, firstYear, 1, after.month, after.year);
}

}  // namespace

SummaryFigures CountSummaryFigures(int from, int to, uint8_t category, const LinkSetting& linking) {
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
      // Added below from the fresh count; taking it here too would double it.
      if (i == cur) continue;
      const YearMonth ym = SummaryCalendarMonth(i);
      const double f = LinkFactorValue(linking, ym.year, ym.month);
      addMonth(ym.year, RealMul(ToDouble(ExpenseByMonth(i)), f), RealMul(ToDouble(IncomeByMonth(i)), f));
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
        const double f = LinkFactorValue(linking, ym.year, ym.month);
        const CategorySum month = months[static_cast<size_t>(i - first)];
        addMonth(ym.year, RealMul(ToDouble(month.expense), f), RealMul(ToDouble(month.income), f));
      }
    }
    s.sumsResult = CloseCategorySums(sums);
  }
  if (to == cur) {
    const MonthFigures now = CountedMonthFigures(to, category, s.countResult, linking);
    s.monthExpense = now.expense;
    s.monthIncome = now.income;
    // No year test is needed as in addMonth: this month is the range's last, so it belongs to the
    // year of toYm.
    s.rangeExpense = RealAdd(s.rangeExpense, s.monthExpense);
    s.rangeIncome = RealAdd(s.rangeIncome, s.monthIncome);
    s.yearExpense = RealAdd(s.yearExpense, s.monthExpense);
    s.yearIncome = RealAdd(s.yearIncome, s.monthIncome);
  }

  const bool endsToday = to == cur;
  s.daysInRange = DaysUpToEnd(1, fromYm.month, fromYm.year, endsToday, toYm);
  s.daysInYear = DaysUpToEnd(1, 1, toYm.year, endsToday, toYm);
  s.daysInMonth = TodayDay();
  // Both ends count: months 10 to 12 are 3 months.
  s.monthsInRange = to - from + 1;
  s.monthsInYear = toYm.month;
  s.yearsInRange = toYm.year - fromYm.year + 1;
  return s;
}
