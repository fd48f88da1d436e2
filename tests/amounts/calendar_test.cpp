// SPDX-License-Identifier: GPL-3.0-or-later
// Month numbers, two-digit years and days between dates.
#include "core/amounts/calendar.h"

#include <gtest/gtest.h>

namespace {

// Two dates, each as day, month, year, and the distance between them in days.
struct DaysCase {
  int d1, m1, y1, d2, m2, y2;
  int32_t days;
};

TEST(DaysBetween, Table) {
  // The first row counts 30 days to 1 December, 31 to 1 January and 31 to 1 February: 92. The last
  // takes 65535 years of 365 days plus 16383 leap days, less one because the start day itself is
  // not counted: 23936657.
  const DaysCase cases[] = {
      {1, 11, 1994, 1, 2, 1995, 92},
      {20, 12, 1992, 5, 1, 1993, 16},
      {1, 2, 1996, 1, 3, 1996, 29},   // leap February
      {1, 2, 1995, 1, 3, 1995, 28},
      {28, 2, 1900, 1, 3, 1900, 2},   // every fourth year, centuries too
      {28, 2, 2100, 1, 3, 2100, 2},
      {1, 1, 1995, 1, 1, 1996, 365},
      {1, 1, 1996, 1, 1, 1997, 366},
      {1, 1, 1990, 1, 1, 2010, 7305},
      {15, 6, 1993, 15, 6, 1993, 0},
      {31, 1, 1993, 1, 2, 1993, 1},
      {30, 4, 1993, 1, 5, 1993, 1},
      {31, 12, 1999, 1, 1, 2000, 1},
      {1, 1, 1, 31, 12, 65535, 23936657},
  };
  for (const DaysCase& c : cases) {
    EXPECT_EQ(DaysBetween(c.d1, c.m1, c.y1, c.d2, c.m2, c.y2), c.days)
        << c.d1 << "/" << c.m1 << "/" << c.y1 << " - " << c.d2 << "/" << c.m2 << "/" << c.y2;
    // The distance carries no sign, so the order of the two dates must not matter.
    EXPECT_EQ(DaysBetween(c.d2, c.m2, c.y2, c.d1, c.m1, c.y1), c.days) << "swapped";
  }
}

// Counting day by day from 1 January 1980 agrees with the month lengths.
TEST(DaysBetween, AgreesWithCountingDayByDay) {
  // The date d/m/y moves in step with n. The 7320 steps pass five leap days and end on 15 January
  // 2000.
  int d = 1, m = 1, y = 1980;
  for (int32_t n = 0; n < 20 * 366; ++n) {
    ASSERT_EQ(DaysBetween(1, 1, 1980, d, m, y), n) << d << "/" << m << "/" << y;
    if (++d > DaysInMonth(m, y)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

// Impossible dates need only give a result that is not negative; the exact number is pinned just
// for 31 February 1995, whose three days past the 28th run on into March.
TEST(DaysBetween, CorruptDatesNeverFail) {
  EXPECT_GE(DaysBetween(0, 0, 0, 99, 13, 65535), 0);
  EXPECT_EQ(DaysBetween(31, 2, 1995, 3, 3, 1995), 0);  // 31 February counts as 3 March
  EXPECT_GE(DaysBetween(-5, 99, -3, 2000000000, -7, 2000000000), 0);
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(1996));
  EXPECT_TRUE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1995));
  const int common[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(DaysInMonth(m, 1995), common[m - 1]) << m;
  EXPECT_EQ(DaysInMonth(2, 1996), 29);
  // A month outside 1 to 12 has length 0.
  EXPECT_EQ(DaysInMonth(0, 1996), 0);
  EXPECT_EQ(DaysInMonth(13, 1996), 0);
}

TEST(Calendar, CalendarDays) {
  const struct {
    int year, month, day;
    bool real;
  } cases[] = {
      {2024, 2, 29, true},  {2023, 2, 29, false}, {2100, 2, 29, true},  // every fourth year, as DOS counts
      {2024, 1, 31, true},  {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 1, 0, false},
      {2024, 1, 32, false}, {2024, 0, 1, false},  {2024, 13, 1, false}, {2024, -1, 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsCalendarDay(c.year, c.month, c.day), c.real) << c.year << "-" << c.month << "-" << c.day;
}

TEST(MonthNumberOf, CountsFromTheBaseMonth) {
  const YearMonth base{1992, 11};
  EXPECT_EQ(MonthNumberOf(1992, 11, base), 0);
  EXPECT_EQ(MonthNumberOf(1993, 11, base), 12);
  EXPECT_EQ(MonthNumberOf(1992, 10, base), -1);
  EXPECT_EQ(MonthNumberOf(1993, 1, base), 2);
  // Twenty years after the base is month 240, the last number; the month after it is not clipped
  // back into range.
  EXPECT_EQ(MonthNumberOf(2012, 11, base), kLastMonthNumber);
  EXPECT_EQ(MonthNumberOf(2012, 12, base), kLastMonthNumber + 1);
  EXPECT_EQ(MonthNumberOf(1992, 13, base), 2);  // month 13: January of the next year
  EXPECT_EQ(MonthNumberOf(1993, 0, base), 1);   // month 0: December of the year before
}

// A far-off year (a corrupt record) never wraps into the tables' range.
TEST(MonthNumberOf, FarOffYearsStayOutsideTheTables) {
  const YearMonth base{1992, 11};
  for (int year = 0; year <= 65535; ++year) {
    const int m = MonthNumberOf(year, 1, base);
    // With this base January 1992 is -10, January 1993 is 2, January 2012 is 230 and January 2013
    // is 242, past the last number.
    ASSERT_EQ(IsTableMonth(m), year >= 1993 && year <= 2012) << year;
  }
  // Twelve times such a year does not fit in 32 bits.
  EXPECT_FALSE(IsTableMonth(MonthNumberOf(2000000000, 1, base)));
  EXPECT_FALSE(IsTableMonth(MonthNumberOf(-2000000000, 1, base)));
}

TEST(MonthNumberOf, MonthOfNumberIsItsInverse) {
  const YearMonth base{1999, 7};
  for (int n = -300; n <= 300; ++n) {
    const YearMonth ym = MonthOfNumber(n, base);
    // The month is checked by itself because MonthNumberOf also takes months 0 and 13, so the
    // round trip alone would let them through.
    ASSERT_GE(ym.month, 1);
    ASSERT_LE(ym.month, 12);
    ASSERT_EQ(MonthNumberOf(ym.year, ym.month, base), n) << n;
  }
  EXPECT_EQ(MonthOfNumber(240, base), (YearMonth{2019, 7}));
  // Below the base the year must round down: seven months before July 1999 is December 1998, not
  // month 0 of 1999.
  EXPECT_EQ(MonthOfNumber(-7, base), (YearMonth{1998, 12}));
}

TEST(ExpandYear, TwoDigitYears) {
  // Years 0 to 50 fall in the 2000s and 51 to 99 in the 1900s; 1995 and -1 come back unchanged.
  const struct {
    int yy, year;
  } cases[] = {{50, 2050}, {51, 1951}, {0, 2000}, {99, 1999}, {5, 2005}, {1995, 1995}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(ExpandYear(c.yy), c.year) << c.yy;
}

}  // namespace
