/*
 * Rounds each result to a Real48, so figures built up in steps stay values the data files can
 * hold, and turns month numbers into calendar months.
 */
#include "core/reports/report_arithmetic.h"

#include "core/amounts/real48.h"
#include "core/store/month_tables.h"

double RealMul(double a, double b) { return RoundToReal48(a * b); }
double RealDiv(double a, double b) { return RoundToReal48(a / b); }
double RealAdd(double a, double b) { return RoundToReal48(a + b); }

double AverageOver(double sum, int32_t count) {
  if (count <= 0) return 0.0;
  return RealDiv(sum, static_cast<double>(count));
}

YearMonth SummaryCalendarMonth(int m) {
  if (IsTableMonth(m)) {
    const int month = CalendarMonth(m);
    if (month >= 1 && month <= 12) return YearMonth{CalendarYear(m), month};
  }
  return MonthOfNumber(m, BaseMonth());
}

YearMonth NextCalendarMonth(YearMonth ym) {
  // The year moves on only here: month 12 of 1999 gives month 1 of 2000.
  if (ym.month >= 12) return YearMonth{ym.year + 1, 1};
  return YearMonth{ym.year, ym.month + 1};
}
