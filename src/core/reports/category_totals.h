// Each category's expense and income over a range of months: the figures
// of the table by categories.
#pragma once

#include "core/amounts/real48.h"
#include "core/store/index_linking.h"

// Each category's totals over the months from..to (both included): every
// month before today's from OBJECTSUM.DAT revalued by its link factor, and,
// when `to` is today's month, today's month counted afresh from MOVE.DAT
// (revalued by its own factor, which is 1 unless the setting names another
// month). Months after today's count nothing. Reports nothing: the I/O
// results are handed back.
struct CategoryTotals {
  Real48 expense[101];  // entry c for category c; entry 0 stays zero
  Real48 income[101];
  int countResult = 0;  // counting today's month from MOVE.DAT
  int sumsResult = 0;   // reading OBJECTSUM.DAT (a month that failed counts nothing)
};
CategoryTotals CategoryTotalsOver(int from, int to, const LinkSetting& linking);
