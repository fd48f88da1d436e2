// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/chart/chart_series.h"

#include <algorithm>
#include <cstdio>

#include "core/amounts/real48.h"
#include "core/amounts/today.h"
#include "core/reports/category_totals.h"
#include "core/reports/month_figures.h"
#include "core/reports/report_arithmetic.h"
#include "core/store/category_sums.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/plan_files.h"
#include "core/store/plan_schedule.h"
#include "core/store/records.h"
#include "platform/files.h"
#include "tools/chart/chart_text.h"

namespace {

// Zero leaves the stored code alone, so a later success does not hide an earlier failure. Among
// several failures the last one is kept.
void Collect(ChartData& data, int code) {
  if (code != 0) data.ioResult = code;
}

std::string MonthLabel(YearMonth ym) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", ym.year, ym.month);
  return text;
}

// Today's month number, kept within the tables.
int TodayInTables() { return std::clamp(TodayMonthNumber(), 0, kLastMonthNumber); }

// The range with its defaults filled in.
ChartRequest Resolved(const ChartRequest& request) {
  // -1 stands for a bound that was not given; any other value passes through unchanged, and
  // CheckRange judges it.
  ChartRequest r = request;
  const int today = TodayInTables();
  if (r.from == -1) r.from = 0;
  // Has to come before the next line: once the forecast has set the end, r.to is no longer -1 and
  // the plain default is skipped.
  if (r.to == -1 && r.forecast) r.to = std::min(today + kForecastMonths, kLastMonthNumber);
  // An index chart ends a month before today's, yet not before its own start: with today 300 and
  // from 300 it ends at 300, not 299.
  if (r.to == -1) r.to = r.kind == ChartKind::Index ? std::max(r.from, today - 1) : today;
  return r;
}

// The linking of one of the two figures: none, or up to the target month
// (later months brought back to it).
LinkSetting VariantLinking(int variant, YearMonth target) {
  // Variant 0 is the nominal figure and variant 1 the linked one. When the target is today's
  // month, the linked setting carries the zero month and false instead of an explicit target.
  const YearMonth today{TodayYear(), TodayMonth()};
  if (variant == 1 && !(target == today)) return LinkSetting{true, target, true};
  return LinkSetting{variant == 1, YearMonth{0, 0}, false};
}

// Counts the past months whose sums are not stored yet (both totals zero),
// in rising order as start-up counts them, and keeps what it finds.
void CountUnstoredMonths(ChartData& data) {
  // Months counted in memory already (the stored sums were not trusted)
  // leave none unstored.
  if (CategorySumsHeldInMemory()) return;
  // The bound is exclusive, so today's own month is left out; when today lies past the tables, the
  // loop still ends at kLastMonthNumber.
  const int cur = std::min(TodayMonthNumber(), kLastMonthNumber + 1);
  for (int m = 0; m < cur; ++m) {
    if (!IsZero(ExpenseByMonth(m)) || !IsZero(IncomeByMonth(m))) continue;
    const YearMonth ym = SummaryCalendarMonth(m);
    Real48 expense, income;
    StoreOutcome counted;
    CurrentMonthSums(ym.year, ym.month, expense, income, &counted);
    const int code = counted.code;
    Collect(data, code);
    // A failed count ends the whole pass: months counted earlier stay in countedMonths, and the
    // code is already in ioResult.
    if (code != 0) return;
    // A month that is truly empty gets no entry, so the counting functions read it like a stored
    // month.
    if (IsZero(expense) && IsZero(income)) continue;
    // The totals go into the shared month tables, while the sums by category are kept in data
    // under the month's number, where CountedSums finds them.
    SetMonthTotals(m, expense, income);
    data.countedMonths.emplace_back(m, CategorySumsNow());
  }
}

// Null means the month was not counted here. The pointer leads into data.countedMonths, so it must
// not be held while that vector grows; the callers run after CountUnstoredMonths has finished.
const ObjectSumRecord* CountedSums(const ChartData& data, int m) {
  for (const auto& [month, sums] : data.countedMonths)
    if (month == m) return &sums;
  return nullptr;
}

void CountMonths(ChartData& data) {
  const ChartRequest& r = data.request;
  // Category 0 means the whole month, with no split by category.
  const uint8_t category = static_cast<uint8_t>(r.kind == ChartKind::Category ? r.category : 0);
  const int cur = TodayMonthNumber();
  for (int m = r.from; m <= r.to; ++m) {
    ChartPoint p;
    p.key = m;
    p.label = MonthLabel(SummaryCalendarMonth(m));
    p.partial = m == cur;
    data.points.push_back(p);
  }
  // The points are made once, above; each pass fills its own slot v in the same points, with its
  // own linking and its own reader.
  for (int v = 0; v < 2; ++v) {
    const LinkSetting linking = VariantLinking(v, data.target);
    CategorySumsReader sums;
    if (category != 0) OpenCategorySums(sums);
    for (ChartPoint& p : data.points) {
      // A month counted here has no stored sums by category to read.
      const bool countedHere = p.partial || CountedSums(data, p.key) != nullptr;
      // Called for months counted here too, because their indexChange still comes from this call;
      // category 0 keeps it from the category sums, and the expense and income are replaced below.
      MonthFigures f = MonthTableFigures(p.key, countedHere ? 0 : category, sums, linking);
      if (countedHere) {
        int code = 0;
        const MonthFigures counted = CountedMonthFigures(p.key, category, code, linking);
        Collect(data, code);
        f.expense = counted.expense;
        f.income = counted.income;
      }
      p.expense[v] = f.expense;
      p.income[v] = f.income;
      p.indexChange = f.indexChange;
    }
    Collect(data, CloseCategorySums(sums));
  }
}

// The months after today's month from the planned transactions instead:
// nothing of the books is counted in them.
void ForecastMonths(ChartData& data) {
  const int cur = TodayMonthNumber();
  // The points rise by month, so the last one tells whether any lies ahead; if not, the plan files
  // are not read.
  if (data.points.empty() || data.points.back().key <= cur) return;
  int plansFailed = 0;
  const std::vector<DeferredRecord> deferred = ReadDeferredFile(&plansFailed);
  const std::vector<StandingOrder> orders = ReadStandingFile(&plansFailed);
  Collect(data, plansFailed);
  for (ChartPoint& p : data.points) {
    if (p.key <= cur) continue;
    const YearMonth ym = SummaryCalendarMonth(p.key);
    const MonthDue due = ForecastInMonth(deferred, orders, ym.year, ym.month);
    // From here on, what CountMonths put in this point is overwritten.
    p.forecast = true;
    p.indexChange = 0.0;
    for (int v = 0; v < 2; ++v) {
      const double factor = LinkFactorValue(VariantLinking(v, data.target), ym.year, ym.month);
      // The nominal slot takes the planned amount as it is, the linked slot multiplies it: 1000
      // due with a factor of 1.02 gives about 1020.
      p.expense[v] = v == 0 ? due.expense : RealMul(due.expense, factor);
      p.income[v] = v == 0 ? due.income : RealMul(due.income, factor);
    }
  }
}

void CountYears(ChartData& data) {
  const int cur = TodayMonthNumber();
  const YearMonth now = SummaryCalendarMonth(cur);
  // Only the years of the two ends matter: a range from 2020-07 to 2021-02 gives the points 2020
  // and 2021.
  for (int y = data.first.year; y <= data.last.year; ++y) {
    ChartPoint p;
    p.key = y;
    p.label = std::to_string(y);
    p.partial = y == now.year && IsTableMonth(cur);
    data.points.push_back(p);
  }
  for (int v = 0; v < 2; ++v) {
    const LinkSetting linking = VariantLinking(v, data.target);
    CategorySumsReader sums;
    MonthFigures today;
    // The same test is part of p.partial, so a partial year always finds today's month counted
    // here before it is handed on below.
    if (IsTableMonth(cur)) {
      int code = 0;
      today = CountedMonthFigures(cur, 0, code, linking);
      Collect(data, code);
    }
    for (ChartPoint& p : data.points) {
      const MonthFigures f = YearTableFigures(p.key, 0, sums, linking, p.partial ? &today : nullptr);
      p.expense[v] = f.expense;
      p.income[v] = f.income;
      p.indexChange = f.indexChange;
    }
  }
}

void CountCategories(ChartData& data) {
  const ChartRequest& r = data.request;
  CategoryTotals totals[2];
  auto add = [](Real48& total, Real48 amount) {
    // The addition is done in double and stored back as Real48; a zero amount leaves the total
    // untouched.
    if (!IsZero(amount)) total = ToReal48(ToDouble(total) + ToDouble(amount));
  };
  for (int v = 0; v < 2; ++v) {
    const LinkSetting linking = VariantLinking(v, data.target);
    // The stored months in runs, the months counted here one by one.
    for (int first = r.from; first <= r.to;) {
      if (const ObjectSumRecord* counted = CountedSums(data, first)) {
        const YearMonth ym = SummaryCalendarMonth(first);
        // The sums kept for a counted month are not linked, so the factor is applied here; for a
        // run, CategoryTotalsOver receives the linking itself.
        const double factor = LinkFactorValue(linking, ym.year, ym.month);
        for (int c = 1; c <= kCategoryCount; ++c) {
          const CategorySum s = SumOfCategory(*counted, c);
          if (!IsZero(s.expense)) add(totals[v].expense[c], ToReal48(RealMul(ToDouble(s.expense), factor)));
          if (!IsZero(s.income)) add(totals[v].income[c], ToReal48(RealMul(ToDouble(s.income), factor)));
        }
        ++first;
        continue;
      }
      int last = first;
      while (last < r.to && CountedSums(data, last + 1) == nullptr) ++last;
      const CategoryTotals run = CategoryTotalsOver(first, last, linking);
      Collect(data, run.countResult);
      Collect(data, run.sumsResult);
      for (int c = 1; c <= kCategoryCount; ++c) {
        add(totals[v].expense[c], run.expense[c]);
        add(totals[v].income[c], run.income[c]);
      }
      first = last + 1;
    }
  }
  for (int c = 1; c <= kCategoryCount; ++c) {
    ChartPoint p;
    p.key = c;
    p.label = std::to_string(c);
    p.name = CategoryNameUtf8(c);
    bool any = false;
    for (int v = 0; v < 2; ++v) {
      p.expense[v] = ToDouble(totals[v].expense[c]);
      p.income[v] = ToDouble(totals[v].income[c]);
      any = any || p.expense[v] != 0.0 || p.income[v] != 0.0;
    }
    // A category stays out only if its expense and income are zero in both variants.
    if (any) data.points.push_back(p);
  }
  const int main = MainVariant(data);
  std::stable_sort(data.points.begin(), data.points.end(), [main](const ChartPoint& a, const ChartPoint& b) {
    // Expenses sort by rising value, so -500 comes before -200. Equal expenses put the higher
    // income first, and full ties keep the order of category numbers, since the sort is stable.
    if (a.expense[main] != b.expense[main]) return a.expense[main] < b.expense[main];  // largest expense first
    return a.income[main] > b.income[main];
  });
}

void CountIndex(ChartData& data) {
  const ChartRequest& r = data.request;
  for (int m = r.from; m <= r.to; ++m) {
    ChartPoint p;
    p.key = m;
    p.label = MonthLabel(SummaryCalendarMonth(m));
    p.indexChange = ToDouble(IndexByMonth(m));
    // The level is counted from the first month of the range, not from the start of the books: a
    // compounded change of 2.5 gives 102.5.
    p.indexLevel = 100.0 + CompoundedIndexChange(r.from, m);
    data.points.push_back(p);
  }
}

}  // namespace

// Returns an empty string when the request can be charted, otherwise the first problem found. It
// works on the same filled-in range as CountChart, so defaults are checked as well.
std::string CheckRange(const ChartRequest& request) {
  const ChartRequest r = Resolved(request);
  const std::string books = MonthLabel(SummaryCalendarMonth(0)) + " to " +
                            MonthLabel(SummaryCalendarMonth(kLastMonthNumber));
  if (!IsTableMonth(r.from) || !IsTableMonth(r.to))
    return "the range lies outside the books' months (" + books + ")";
  if (r.from > r.to) return "the range starts after it ends";
  // Year 0 means no target was named; a named one is checked only when the chart is linked.
  if (r.linkTarget.year != 0 && r.linking != ChartLinking::Nominal &&
      !IsTableMonth(MonthNumberOf(r.linkTarget.year, r.linkTarget.month)))
    return "--linked names a month outside the books' months (" + books + ")";
  if (r.kind == ChartKind::Category && (r.category < 1 || r.category > kCategoryCount))
    return "a category is a number from 1 to 100";
  return "";
}

// Expects a request that CheckRange has accepted, as the range and category are not checked again
// here. Read failures do not stop the chart; they are left in ioResult.
ChartData CountChart(const ChartRequest& request) {
  ChartData data;
  data.request = Resolved(request);
  data.today = YearMonth{TodayYear(), TodayMonth()};
  data.todayDay = TodayDay();
  data.target = request.linkTarget.year == 0 ? data.today : request.linkTarget;
  data.first = SummaryCalendarMonth(data.request.from);
  data.last = SummaryCalendarMonth(data.request.to);

  // Must run before the switch, since the counting functions look up countedMonths and read the
  // month tables it fills. The index chart uses no sums and skips it.
  if (data.request.kind != ChartKind::Index) CountUnstoredMonths(data);
  switch (data.request.kind) {
    case ChartKind::Months:
      CountMonths(data);
      // Needs the points that CountMonths has just made, and replaces the figures of those after
      // today's month.
      if (data.request.forecast) ForecastMonths(data);
      break;
    case ChartKind::Category: CountMonths(data); break;
    case ChartKind::Years: CountYears(data); break;
    case ChartKind::Categories: CountCategories(data); break;
    case ChartKind::Index: CountIndex(data); break;
  }
  return data;
}

// False for a chart with no points or only zeros. An index chart is judged by its monthly changes,
// because its level stands at 100 even when nothing changes.
bool HasFigures(const ChartData& data) {
  for (const ChartPoint& p : data.points) {
    if (data.request.kind == ChartKind::Index) {
      if (p.indexChange != 0.0) return true;
      continue;
    }
    for (int v = 0; v < 2; ++v)
      if (p.expense[v] != 0.0 || p.income[v] != 0.0) return true;
  }
  return false;
}

// The result is an index into expense[] and income[] of a point; both slots are filled whichever
// one leads.
int MainVariant(const ChartData& data) { return data.request.linking == ChartLinking::Nominal ? 0 : 1; }
