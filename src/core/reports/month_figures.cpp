/*
 * Computes the table figures in double, rounding each product and sum to a Real48 through RealMul
 * and RealAdd. Category 0 takes the month table's totals; any other category takes stored category
 * sums through a reader that the caller opens and closes. CountedMonthFigures works from a fresh
 * count instead, and its result can be handed to YearTableFigures to stand for today's month in
 * the year.
 */
#include "core/reports/month_figures.h"

#include <algorithm>
#include <vector>

#include "core/reports/report_arithmetic.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"

MonthFigures MonthTableFigures(int m, uint8_t category, CategorySumsReader& sums, const LinkSetting& linking) {
  MonthFigures figures;
  if (!IsTableMonth(m)) return figures;
  const YearMonth ym = SummaryCalendarMonth(m);
  const double f = LinkFactorValue(linking, ym.year, ym.month);
  if (category == 0) {
    figures.expense = RealMul(ToDouble(ExpenseByMonth(m)), f);
    figures.income = RealMul(ToDouble(IncomeByMonth(m)), f);
  } else if (m < TodayMonthNumber()) {
    const CategorySum month = CategorySumOfMonth(sums, m, category);
    figures.expense = RealMul(ToDouble(month.expense), f);
    figures.income = RealMul(ToDouble(month.income), f);
  }
  // Reached for one category in today's month or later too, so the index change is filled in
  // beside zero sums.
  figures.indexChange = ToDouble(IndexByMonth(m));
  return figures;
}

MonthFigures CountedMonthFigures(int m, uint8_t category, int& ioResult, const LinkSetting& linking) {
  const YearMonth ym = SummaryCalendarMonth(m);
  Real48 expense;
  Real48 income;
  StoreOutcome counted;
  CurrentMonthSums(ym.year, ym.month, expense, income, &counted);
  ioResult = counted.code;
  // The totals of the count serve category 0 as they are; for one category its own entry, read
  // after the count, replaces them.
  if (category != 0) {
    const CategorySum sums = SumOfCategory(CategorySumsNow(), category);
    expense = sums.expense;
    income = sums.income;
  }
  const double f = LinkFactorValue(linking, ym.year, ym.month);
  MonthFigures figures;
  figures.expense = RealMul(ToDouble(expense), f);
  figures.income = RealMul(ToDouble(income), f);
  return figures;
}

MonthFigures YearTableFigures(int year, uint8_t category, CategorySumsReader& sums, const LinkSetting& linking,
                              const MonthFigures* todayMonth) {
  MonthFigures figures;
  const int cur = TodayMonthNumber();
  // The stored sums of the year's past months within the tables, read as
  // one run.
  const int january = MonthNumberOf(year, 1);
  // A year can begin before month 0: with january = -3, first is 0 and stored[0] belongs to month
  // 0, the year's fourth month.
  const int first = std::max(january, 0);
  const int last = std::min({january + 11, cur - 1, kLastMonthNumber});
  std::vector<CategorySum> stored;
  if (category != 0 && sums.open && first <= last) ReadCategorySumsOf(sums, category, first, last - first + 1, stored);
  for (int month = 1; month <= 12; ++month) {
    const int n = MonthNumberOf(year, month);
    if (!IsTableMonth(n)) continue;
    const double f = LinkFactorValue(linking, year, month);
    // Tested first so that todayMonth also serves one category, even when sums is closed. Its
    // figures already carry their link factor, so f is not applied again.
    if (todayMonth != nullptr && n == cur) {
      figures.expense = RealAdd(figures.expense, todayMonth->expense);
      figures.income = RealAdd(figures.income, todayMonth->income);
    } else if (category == 0) {
      figures.expense = RealAdd(figures.expense, RealMul(ToDouble(ExpenseByMonth(n)), f));
      figures.income = RealAdd(figures.income, RealMul(ToDouble(IncomeByMonth(n)), f));
    } else {
      // The continue passes over the month's index change as well. Months that get past it lie in
      // the run read above, where n - first is the offset.
      if (n >= cur || !sums.open) continue;
      const CategorySum sum = stored[static_cast<size_t>(n - first)];
      figures.expense = RealAdd(figures.expense, RealMul(ToDouble(sum.expense), f));
      figures.income = RealAdd(figures.income, RealMul(ToDouble(sum.income), f));
    }
    figures.indexChange = RealAdd(figures.indexChange, ToDouble(IndexByMonth(n)));
  }
  return figures;
}
