// The figures of the overall summary: the sums of a range of months, of
// its last year and of today's month, and the counts the averages divide by.
#pragma once

#include <cstdint>

#include "core/store/index_linking.h"

// The six sums (expense sums are 0 or negative) and the six counts of a
// summary, with the I/O results met while counting them.
struct SummaryFigures {
  double rangeExpense = 0.0;
  double rangeIncome = 0.0;
  double yearExpense = 0.0;  // months of the range in the year of its last month
  double yearIncome = 0.0;
  double monthExpense = 0.0;  // today's month, when the range ends in it
  double monthIncome = 0.0;
  int32_t daysInRange = 0;
  int32_t daysInYear = 0;
  int32_t daysInMonth = 0;
  int32_t monthsInRange = 0;
  int32_t monthsInYear = 0;
  int32_t yearsInRange = 0;
  int sumsResult = 0;   // reading OBJECTSUM.DAT (one category), 0 = read
  int countResult = 0;  // counting today's month from MOVE.DAT, 0 = counted
};

// Counts the figures of the months from..to (both included; category 0 all
// categories, 1..100 one category): every month before today's revalued by
// its link factor, today's month counted afresh from MOVE.DAT when the range
// ends in it. Months outside the month tables count nothing. Reports
// nothing: the I/O results are handed back in the figures.
SummaryFigures CountSummaryFigures(int from, int to, uint8_t category, const LinkSetting& linking);
