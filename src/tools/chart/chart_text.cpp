// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/chart_texts.h"
#include "tools/chart/chart_text.h"

#include <cstdio>

#include "core/amounts/format_real.h"
#include "core/reports/report_arithmetic.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "tools/common/visual_text.h"

namespace {

// Expenses and incomes by months / by years / by categories (CP862, visual).
constexpr std::string_view kMonthsTitle = texts::chart_text::kMonthsTitle;
// The titles and labels here are kept in visual order, so each goes through HebrewUtf8 before it
// is joined to other text. Joining first would mix visual-order Hebrew with numbers and names that
// are already in logical order.
constexpr std::string_view kYearsTitle = texts::chart_text::kYearsTitle;
constexpr std::string_view kCategoriesTitle = texts::chart_text::kCategoriesTitle;
constexpr std::string_view kIndexTitle = texts::chart_text::kIndexTitle;  // the monthly index
constexpr std::string_view kIndexLevel = texts::chart_text::kIndexLevel;  // index level
constexpr std::string_view kIndexChange = texts::chart_text::kIndexChange;  // monthly change
constexpr std::string_view kYearIndexChange = texts::chart_text::kYearIndexChange;  // the index change in the year
constexpr std::string_view kBoth = texts::chart_text::kBoth;  // as booked and index-linked
constexpr std::string_view kLinked = texts::chart_text::kLinked;  // index-linked
constexpr std::string_view kNotLinked = texts::chart_text::kNotLinked;  // not index-linked
constexpr std::string_view kInPricesOf = texts::chart_text::kInPricesOf;  // in the prices of
constexpr std::string_view kExpenses = texts::chart_text::kExpenses;
constexpr std::string_view kIncomes = texts::chart_text::kIncomes;
constexpr std::string_view kBalance = texts::chart_text::kBalance;
constexpr std::string_view kForecast = texts::chart_text::kForecast;  // forecast
constexpr std::string_view kFromDate = texts::chart_text::kFromDate;  // from date
constexpr std::string_view kUntil = texts::chart_text::kUntil;  // and until

// Only blanks are dropped, from both ends. A text of nothing but blanks gives "": a runs up to b,
// and the second loop then has nothing to do.
std::string Trimmed(std::string_view text) {
  size_t a = 0;
  size_t b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return std::string(text.substr(a, b - a));
}

// Thousands separators in the integer part of a plain number text.
std::string Grouped(const std::string& plain) {
  // A minus sign is copied ahead of the digits and not counted, so -123456 becomes "-123,456" and
  // not "-,123,456".
  size_t digitsStart = plain[0] == '-' ? 1 : 0;
  size_t point = plain.find('.');
  // Without a decimal point the whole text is the integer part, and the tail appended at the end
  // is empty.
  if (point == std::string::npos) point = plain.size();
  std::string out = plain.substr(0, digitsStart);
  for (size_t i = digitsStart; i < point; ++i) {
    out += plain[i];
    const size_t left = point - i - 1;
    // Digits still to come before the point decide the commas. In "1234567.89" the point is at 7:
    // after "1" six digits are left and after "4" three, so both get a comma; after "7" none is
    // left, which gives "1,234,567.89".
    if (left > 0 && left % 3 == 0) out += ',';
  }
  out += plain.substr(point);
  return out;
}

// Both index-linked forms name the month of data.target, the resolved one, since
// request.linkTarget may still be {0, 0} for today's month.
std::string LinkingText(const ChartData& data) {
  switch (data.request.linking) {
    case ChartLinking::Nominal: return HebrewUtf8(kNotLinked);
    case ChartLinking::Linked:
      return HebrewUtf8(kLinked) + ", " + HebrewUtf8(kInPricesOf) + " " + MonthYearText(data.target);
    case ChartLinking::Both:
      return HebrewUtf8(kBoth) + ", " + HebrewUtf8(kInPricesOf) + " " + MonthYearText(data.target);
  }
  return "";
}

}  // namespace

// Trimming comes after the reordering and works on both ends, so it does not matter at which end
// the padding of a stored text lands.
std::string HebrewUtf8(std::string_view visualCp862) { return Trimmed(LogicalText(visualCp862)); }

std::string CategoryNameUtf8(int c) { return HebrewUtf8(CategoryNameText(c)); }

// Trimming leaves a minus sign, if there is one, as the first character, which is where Grouped
// looks for it.
std::string PlainNumber(double value, int decimals) { return Trimmed(FormatReal(value, 1, decimals)); }

std::string AmountText(double value, int decimals) { return Grouped(PlainNumber(value, decimals)); }

std::string MonthYearText(YearMonth ym) { return std::to_string(ym.month) + "/" + std::to_string(ym.year); }

std::string ChartTitle(const ChartData& data) {
  switch (data.request.kind) {
    case ChartKind::Months: return HebrewUtf8(kMonthsTitle);
    case ChartKind::Years: return HebrewUtf8(kYearsTitle);
    case ChartKind::Categories: return HebrewUtf8(kCategoriesTitle);
    case ChartKind::Category: {
      std::string name = CategoryNameUtf8(data.request.category);
      std::string title = HebrewUtf8(kMonthsTitle) + ": ";
      // The name brings its own blank, so an unnamed category 7 ends in ": (7)" with a single
      // blank.
      if (!name.empty()) title += name + " ";
      return title + "(" + std::to_string(data.request.category) + ")";
    }
    case ChartKind::Index: return HebrewUtf8(kIndexTitle);
  }
  return "";
}

std::string ChartSubtitle(const ChartData& data) {
  // The range in the words of the table by categories, "from date ... until
  // ...": from the first day of the first month until today's date, or
  // until the first day of the month after the last; years in four digits.
  const YearMonth after = NextCalendarMonth(data.last);
  // A range ending in today's month is counted only so far, so its end is today's date. With today
  // 15 March 2024, a range to March ends "15/3/2024"; on any day of a later month it would end
  // "1/4/2024".
  const bool untilToday = data.last == data.today;
  const std::string end = untilToday ? std::to_string(data.todayDay) + "/" + MonthYearText(data.today)
                                     : "1/" + MonthYearText(after);
  std::string range = HebrewUtf8(kFromDate) + " 1/" + MonthYearText(data.first) + " " + HebrewUtf8(kUntil) + " " + end;
  // The index chart draws no amounts, so whether they are linked is left out of its subtitle.
  if (data.request.kind == ChartKind::Index) return range;
  return range + " · " + LinkingText(data);
}

std::string ExpensesLabel() { return HebrewUtf8(kExpenses); }
std::string IncomesLabel() { return HebrewUtf8(kIncomes); }
std::string BalanceLabel() { return HebrewUtf8(kBalance); }
std::string LinkedLabel() { return HebrewUtf8(kLinked); }
std::string ForecastLabel() { return HebrewUtf8(kForecast); }
std::string IndexLevelLabel() { return HebrewUtf8(kIndexLevel); }
std::string IndexChangeLabel() { return HebrewUtf8(kIndexChange); }
std::string YearIndexChangeLabel() { return HebrewUtf8(kYearIndexChange); }
