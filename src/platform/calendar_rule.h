// SPDX-License-Identifier: GPL-3.0-or-later
// The one calendar rule of the emulated PC and of the program: the length
// of each month, and a leap year every fourth year with no exception for
// centuries, as DOS counts them. (The years the PC's clock and file dates
// hold, 1980 to 2107, meet a century only in 2100.)
#pragma once

// Leap year: divisible by 4 (no exception for centuries).
constexpr bool IsLeapYear(int year) { return year % 4 == 0; }

// Days of a month (1..12) in a year; 0 for a month outside 1..12.
constexpr int DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2) return IsLeapYear(year) ? 29 : 28;
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  return 31;
}

// A real day of the calendar: month 1..12, day 1 to the month's last.
constexpr bool IsCalendarDay(int year, int month, int day) {
  return day >= 1 && day <= DaysInMonth(month, year);
}
