#include "core/store/index_linking.h"

#include <algorithm>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/month_tables.h"
#include "platform/cp862.h"

namespace {

constexpr std::string_view kLinkedLabel = "דדמ דומצ "_cp;
constexpr std::string_view kNotLinkedLabel = "דדמ דומצ אל "_cp;

uint8_t indexLinked = 1;

// The remembered cumulative change, with the month it belongs to and the
// month it was counted up to (today's, or the link target).
struct RememberedChange {
  bool valid = false;
  int year = 0;
  int month = 0;
  int todayYear = 0;
  int todayMonth = 0;
  Real48 change;
};
RememberedChange remembered;

// The month amounts are revalued to, when a tool set one.
struct LinkTarget {
  bool set = false;
  int year = 0;
  int month = 0;
};
LinkTarget linkTarget;

// Cumulative change in percent from the start of month m to the start of
// today's month: 1 + c / 100 is the product of (1 + IndexByMonth(i) / 100)
// over the months i from m up to the month before today's, within the table.
double CumulativeChange(int m) { return CompoundedIndexChange(m, TodayMonthNumber() - 1); }

// The factor towards the link target. Months before it are revalued up to
// its start, later months brought back to it.
Real48 TargetFactor(int year, int month) {
  const int m = MonthNumberOf(year, month);
  const int t = MonthNumberOf(linkTarget.year, linkTarget.month);
  if (!(remembered.valid && remembered.year == year && remembered.month == month &&
        remembered.todayYear == linkTarget.year && remembered.todayMonth == linkTarget.month)) {
    remembered.change = ToReal48(m <= t ? CompoundedIndexChange(m, t - 1) : CompoundedIndexChange(t, m - 1));
    remembered.year = year;
    remembered.month = month;
    remembered.todayYear = linkTarget.year;
    remembered.todayMonth = linkTarget.month;
    remembered.valid = true;
  }
  const double c = ToDouble(remembered.change);
  if (indexLinked == 0) return ToReal48(1.0);
  if (m <= t) return ToReal48((c / 100.0) * indexLinked + 1.0);
  // A level of 0 or below can only come from a damaged INDEX.DAT (the index
  // list refuses a change of -100 % or less): such a month is not revalued.
  const double level = c / 100.0 + 1.0;
  return ToReal48(level > 0.0 ? 1.0 / level : 1.0);
}

}  // namespace

uint8_t IndexLinked() { return indexLinked; }

std::string_view IndexLinkedLabel() { return indexLinked == 1 ? kLinkedLabel : kNotLinkedLabel; }

void SetIndexLinked(bool on) { indexLinked = on ? 1 : 0; }

void ForgetLinkFactor() { remembered.valid = false; }

double CompoundedIndexChange(int first, int last) {
  last = std::min(last, kLastMonthNumber);
  first = std::max(first, 0);
  double c = 0.0;
  for (int i = last; i >= first; --i) c = c + (100.0 + c) * ToDouble(IndexByMonth(i)) / 100.0;
  return c;
}

void SetLinkTarget(int year, int month) {
  linkTarget = LinkTarget{true, year, month};
  remembered.valid = false;
}

void ClearLinkTarget() {
  linkTarget = LinkTarget{};
  remembered.valid = false;
}

Real48 LinkFactor(int year, int month) {
  if (linkTarget.set) return TargetFactor(year, month);
  const int todayYear = TodayYear();
  const int todayMonth = TodayMonth();
  if (!(remembered.valid && remembered.year == year && remembered.month == month &&
        remembered.todayYear == todayYear && remembered.todayMonth == todayMonth)) {
    remembered.change = ToReal48(CumulativeChange(MonthNumberOf(year, month)));
    remembered.year = year;
    remembered.month = month;
    remembered.todayYear = todayYear;
    remembered.todayMonth = todayMonth;
    remembered.valid = true;
  }
  const double c = ToDouble(remembered.change);
  return ToReal48((c / 100.0) * indexLinked + 1.0);
}

double LinkFactorValue(int year, int month) { return ToDouble(LinkFactor(year, month)); }
