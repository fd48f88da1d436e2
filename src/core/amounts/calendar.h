// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar of the month tables: month numbers counted from the base
// month, two-digit years and the days between two dates.
#pragma once

#include <cstdint>

#include "platform/calendar_rule.h"  // IsLeapYear, DaysInMonth, IsCalendarDay

// A calendar month.
struct YearMonth {
  int year = 0;   // four digits
  int month = 0;  // 1..12
  friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

// Every month-indexed table (INDEX.DAT, OBJECTSUM.DAT and their copies in
// memory) holds the month numbers 0..240: the base month and the 240 months
// after it.
inline constexpr int kLastMonthNumber = 240;
inline constexpr int kMonthCount = kLastMonthNumber + 1;

// True when a month number has an entry in the month tables.
constexpr bool IsTableMonth(int monthNumber) {
  return monthNumber >= 0 && monthNumber <= kLastMonthNumber;
}

// Months from the base month to (year, month): (year - base.year) * 12 +
// (month - base.month). No range check: a month before the base month is
// negative, one more than 240 months after it is past the tables. The month
// may lie outside 1..12 (13 is January of the next year, 0 December of the
// year before). Counted in 32 bits, so a far-off year never wraps into the
// range of the tables. The base month is the first entry of the month tables
// (record 0 of INDEX.DAT), which belong to the data files.
int MonthNumberOf(int year, int month, YearMonth base);

// The calendar month that lies monthNumber months after the base month
// (monthNumber may be negative).
YearMonth MonthOfNumber(int monthNumber, YearMonth base);

// A two-digit year typed into a month or date field: 0..50 gives 2000 + yy,
// 51..99 gives 1900 + yy. Any other value comes back unchanged.
int ExpandYear(int yy);

// Days from the earlier to the later of two dates, the first not counted and
// the second counted; the order of the arguments does not matter and equal
// dates give 0. A month outside 1..12 is taken as the nearest of 1 and 12;
// a day is counted as given (31 February counts as 3 March), never failing.
int32_t DaysBetween(int d1, int m1, int y1, int d2, int m2, int y2);
