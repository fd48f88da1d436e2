// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/amounts/calendar.h"

#include <array>
#include <cstdint>

namespace {

// Days before the first of each month in a common year.
constexpr std::array<int, 12> kDaysBeforeMonth = [] {
  std::array<int, 12> days{};
  for (int month = 2; month <= 12; ++month) days[month - 1] = days[month - 2] + DaysInMonth(month - 1, 1);
  return days;
}();

int64_t ClampToInt32(int64_t n) {
  return n < INT32_MIN ? INT32_MIN : (n > INT32_MAX ? INT32_MAX : n);
}

int ClampMonth(int month) { return month < 1 ? 1 : (month > 12 ? 12 : month); }

// Days from a fixed day long ago to the date; only differences matter.
int64_t DayNumber(int day, int month, int year) {
  month = ClampMonth(month);
  const int64_t y = year;
  // Leap years before `year` (every fourth year, counted from year 0).
  const int64_t leapYearsBefore = y > 0 ? (y + 3) / 4 : y / 4;
  int64_t days = y * 365 + leapYearsBefore + kDaysBeforeMonth[month - 1] + day;
  if (month > 2 && IsLeapYear(year)) ++days;
  return days;
}

}  // namespace

int MonthNumberOf(int year, int month, YearMonth base) {
  const int64_t n = (static_cast<int64_t>(year) - base.year) * 12 + (static_cast<int64_t>(month) - base.month);
  return static_cast<int>(ClampToInt32(n));
}

YearMonth MonthOfNumber(int monthNumber, YearMonth base) {
  // Months since year 0, then back to year and month (floor division, so
  // negative counts work too).
  const int64_t total = static_cast<int64_t>(base.year) * 12 + (static_cast<int64_t>(base.month) - 1) + monthNumber;
  int64_t year = total / 12;
  int month0 = static_cast<int>(total % 12);
  if (month0 < 0) {
    month0 += 12;
    --year;
  }
  return YearMonth{static_cast<int>(ClampToInt32(year)), month0 + 1};
}

int ExpandYear(int yy) {
  if (yy >= 0 && yy <= 50) return 2000 + yy;
  if (yy >= 51 && yy <= 99) return 1900 + yy;
  return yy;
}

int32_t DaysBetween(int d1, int m1, int y1, int d2, int m2, int y2) {
  const int64_t difference = DayNumber(d2, m2, y2) - DayNumber(d1, m1, y1);
  return static_cast<int32_t>(ClampToInt32(difference < 0 ? -difference : difference));
}
