// The arithmetic behind the figures of the reports, and the calendar of
// their months.
#pragma once

#include <cstdint>

#include "core/amounts/calendar.h"

// Arithmetic on amounts as the data files keep them: every product,
// quotient and sum is rounded to the nearest Real48, so a figure comes out
// the same whatever order of operations a double would have allowed.
double RealMul(double a, double b);
double RealDiv(double a, double b);  // b must not be 0
double RealAdd(double a, double b);

// sum / count, or 0 when count is not above 0 (no count is ever a divisor
// when it is 0).
double AverageOver(double sum, int32_t count);

// The calendar month of month number m: the month table's entry for a month
// of the tables, counted from the base month for any other month (or for an
// entry the table holds no valid month for).
YearMonth SummaryCalendarMonth(int m);
// The calendar month after ym.
YearMonth NextCalendarMonth(YearMonth ym);
