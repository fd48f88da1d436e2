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
// today's month it was counted up to.
struct RememberedChange {
  bool valid = false;
  int year = 0;
  int month = 0;
  int todayYear = 0;
  int todayMonth = 0;
  Real48 change;
};
RememberedChange remembered;

// Cumulative change in percent from the start of month m to the start of
// today's month: 1 + c / 100 is the product of (1 + IndexByMonth(i) / 100)
// over the months i from m up to the month before today's, within the table.
double CumulativeChange(int m) {
  const int last = std::min(TodayMonthNumber() - 1, kLastMonthNumber);
  const int first = std::max(m, 0);
  double c = 0.0;
  for (int i = last; i >= first; --i) c = c + (100.0 + c) * ToDouble(IndexByMonth(i)) / 100.0;
  return c;
}

}  // namespace

uint8_t IndexLinked() { return indexLinked; }

std::string_view IndexLinkedLabel() { return indexLinked == 1 ? kLinkedLabel : kNotLinkedLabel; }

void SetIndexLinked(bool on) { indexLinked = on ? 1 : 0; }

void ForgetLinkFactor() { remembered.valid = false; }

Real48 LinkFactor(int year, int month) {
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
