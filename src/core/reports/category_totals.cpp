/*
 * Adds up expense and income per category over a range of month numbers, in two passes into one
 * CategoryTotals. Months before today's come from the stored sums, read as one run; today's month
 * joins only when the range ends in it, after a fresh count. Each amount is multiplied by its
 * month's link factor and rounded as it is added, and the I/O codes of the two passes go back in
 * separate fields.
 */
#include "core/reports/category_totals.h"

#include <algorithm>
#include <vector>

#include "core/amounts/today.h"
#include "core/reports/report_arithmetic.h"
#include "core/store/category_sums.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"

namespace {

// total += factor * amount, each step kept as a Real48.
void AddRevalued(Real48& total, double factor, const Real48& amount) {
  if (amount.bytes[0] == 0) return;  // zero (IsZero): most categories of a month
  total = ToReal48(ToDouble(total) + RoundToReal48(factor * ToDouble(amount)));
}

}  // namespace

CategoryTotals CategoryTotalsOver(int from, int to, const LinkSetting& linking) {
  CategoryTotals totals;
  const int now = TodayMonthNumber();

  // The stored sums of the past months of the range within the tables.
  CategorySumsReader sums;
  OpenCategorySums(sums);
  const int first = std::max<int>(from, 0);
  // Stopping at now - 1 keeps today's month out of the stored pass, so the block below cannot
  // count it twice: with to = now = 50, last is 49.
  const int last = std::min<int>({to, now - 1, kLastMonthNumber});
  if (sums.open && first <= last) {
    std::vector<ObjectSumRecord> records;
    ReadCategorySums(sums, first, last - first + 1, records);
    for (int m = first; m <= last; ++m) {
      const YearMonth ym = SummaryCalendarMonth(m);
      const double factor = LinkFactorValue(linking, ym.year, ym.month);
      // The run starts at month first, so records[0] belongs to it.
      const ObjectSumRecord& record = records[static_cast<size_t>(m - first)];
      for (int c = 1; c <= kCategoryCount; ++c) {
        const CategorySum& s = record.entries[static_cast<size_t>(c - 1)];
        AddRevalued(totals.expense[c], factor, s.expense);
        AddRevalued(totals.income[c], factor, s.income);
      }
    }
  }
  if (const int failure = CloseCategorySums(sums); failure != 0) totals.sumsResult = failure;

  if (to == now) {
    Real48 expense, income;
    StoreOutcome counted;
    CurrentMonthSums(TodayYear(), TodayMonth(), expense, income, &counted);
    totals.countResult = counted.code;
    // 1 for today's month unless the setting names another month.
    const double factor = LinkFactorValue(linking, TodayYear(), TodayMonth());
    // Read after the count above. The two totals that count returned are not split by category, so
    // they are not used here.
    const ObjectSumRecord& current = CategorySumsNow();
    for (int c = 1; c <= kCategoryCount; ++c) {
      const CategorySum s = SumOfCategory(current, c);
      AddRevalued(totals.expense[c], factor, s.expense);
      AddRevalued(totals.income[c], factor, s.income);
    }
  }
  return totals;
}
