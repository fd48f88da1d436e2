// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/index_linking.h"

#include <algorithm>
#include <array>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/month_tables.h"
#include "texts/store_texts.h"

namespace {

constexpr std::string_view kLinkedLabel = texts::index_linking::kLinkedLabel;
constexpr std::string_view kNotLinkedLabel = texts::index_linking::kNotLinkedLabel;

uint8_t indexLinked = 1;

// The remembered cumulative changes: entry m holds month m's change up to
// today's month, for every month of the table, counted in one pass, with
// the today's month and base month they were counted for.
struct RememberedChanges {
  bool valid = false;
  int todayYear = 0;
  int todayMonth = 0;
  YearMonth base;
  int last = -1;  // the last month with a change (the month before today's)
  std::array<Real48, kMonthCount> change;
  // The factors of months 0..last as LinkFactorValue gives them, for the
  // linking they were made with (-1: not made yet).
  int factorsLinked = -1;
  std::array<double, kMonthCount> factor;
};
RememberedChanges remembered;

// Cumulative change in percent from the start of month m to the start of
// today's month: 1 + c / 100 is the product of (1 + IndexByMonth(i) / 100)
// over the months i from m up to the month before today's, within the table.
// One pass from the month before today's back to month 0: each month's
// change is the next month's compounded with its own, exactly the steps
// (and roundings) of a walk from today back to that month.
void CountChanges(int todayYear, int todayMonth) {
  remembered.last = std::min(TodayMonthNumber() - 1, kLastMonthNumber);
  double c = 0.0;
  for (int i = remembered.last; i >= 0; --i) {
    c = c + (100.0 + c) * ToDouble(IndexByMonth(i)) / 100.0;
    remembered.change[i] = ToReal48(c);
  }
  remembered.todayYear = todayYear;
  remembered.todayMonth = todayMonth;
  remembered.base = BaseMonth();
  remembered.valid = true;
  remembered.factorsLinked = -1;
}

// The remembered changes, counted again when today's month or the base
// month is not the one they were counted for.
void RememberChanges() {
  const int todayYear = TodayYear();
  const int todayMonth = TodayMonth();
  if (!(remembered.valid && remembered.todayYear == todayYear && remembered.todayMonth == todayMonth &&
        remembered.base == BaseMonth()))
    CountChanges(todayYear, todayMonth);
}

// The remembered change towards a month set, for the one month last
// asked (a tool's charts ask month by month).
struct RememberedTargetChange {
  bool valid = false;
  int year = 0;
  int month = 0;
  int targetYear = 0;
  int targetMonth = 0;
  Real48 change;
};
RememberedTargetChange rememberedTarget;

// The factor towards the month set. Months before it are revalued up to
// its start, later months left as booked or brought back to it.
Real48 TargetFactor(const LinkSetting& setting, int year, int month) {
  const int m = MonthNumberOf(year, month);
  const int t = MonthNumberOf(setting.month.year, setting.month.month);
  if (!setting.on || (m > t && !setting.bringLaterBack)) return ToReal48(1.0);
  if (!(rememberedTarget.valid && rememberedTarget.year == year && rememberedTarget.month == month &&
        rememberedTarget.targetYear == setting.month.year && rememberedTarget.targetMonth == setting.month.month)) {
    rememberedTarget.change = ToReal48(m <= t ? CompoundedIndexChange(m, t - 1) : CompoundedIndexChange(t, m - 1));
    rememberedTarget.year = year;
    rememberedTarget.month = month;
    rememberedTarget.targetYear = setting.month.year;
    rememberedTarget.targetMonth = setting.month.month;
    rememberedTarget.valid = true;
  }
  const double c = ToDouble(rememberedTarget.change);
  if (m <= t) return ToReal48(c / 100.0 + 1.0);
  // A level of 0 or below can only come from a damaged INDEX.DAT (the index
  // list refuses a change of -100 % or less): such a month is not revalued.
  const double level = c / 100.0 + 1.0;
  return ToReal48(level > 0.0 ? 1.0 / level : 1.0);
}

bool MonthSet(const LinkSetting& setting) { return setting.month.year != 0; }

}  // namespace

uint8_t IndexLinked() { return indexLinked; }

std::string_view IndexLinkedLabel() { return indexLinked == 1 ? kLinkedLabel : kNotLinkedLabel; }

void SetIndexLinked(bool on) { indexLinked = on ? 1 : 0; }

void ForgetLinkFactor() {
  remembered.valid = false;
  rememberedTarget.valid = false;
}

double CompoundedIndexChange(int first, int last) {
  last = std::min(last, kLastMonthNumber);
  first = std::max(first, 0);
  double c = 0.0;
  for (int i = last; i >= first; --i) c = c + (100.0 + c) * ToDouble(IndexByMonth(i)) / 100.0;
  return c;
}

LinkSetting ProgramLinking() { return LinkSetting{indexLinked == 1, YearMonth{0, 0}, false}; }

Real48 LinkFactor(const LinkSetting& setting, int year, int month) {
  if (MonthSet(setting)) return TargetFactor(setting, year, month);
  RememberChanges();
  // Months before the base month count from the base month on; today's
  // month and later ones have no change.
  const int m = std::max(MonthNumberOf(year, month), 0);
  const double c = m <= remembered.last ? ToDouble(remembered.change[m]) : 0.0;
  return ToReal48((c / 100.0) * (setting.on ? 1 : 0) + 1.0);
}

double LinkFactorValue(const LinkSetting& setting, int year, int month) {
  if (MonthSet(setting)) return ToDouble(TargetFactor(setting, year, month));
  // The same values as LinkFactor's, made once for every month: a table
  // asks for hundreds of them a page.
  RememberChanges();
  const int on = setting.on ? 1 : 0;
  if (remembered.factorsLinked != on) {
    for (int m = 0; m <= remembered.last; ++m)
      remembered.factor[m] = ToDouble(ToReal48((ToDouble(remembered.change[m]) / 100.0) * on + 1.0));
    remembered.factorsLinked = on;
  }
  const int m = std::max(MonthNumberOf(year, month), 0);
  return m <= remembered.last ? remembered.factor[m] : ToDouble(ToReal48(1.0));
}

Real48 LinkFactor(int year, int month) { return LinkFactor(ProgramLinking(), year, month); }

double LinkFactorValue(int year, int month) { return LinkFactorValue(ProgramLinking(), year, month); }
