// The figures of a month and of a year in the tables by months and by
// years: expense, income and index change, for all categories or for one,
// as booked or revalued by the index as the LinkSetting asks.
#pragma once

#include <cstdint>

#include "core/store/category_sums.h"
#include "core/store/index_linking.h"

// A month's figures in the tables: expense E (0 or negative) and income I,
// each revalued by the month's link factor, and the month's index change X
// in per cent (never revalued).
struct MonthFigures {
  double expense = 0.0;
  double income = 0.0;
  double indexChange = 0.0;
};

// Month m's figures: all categories (0) from the month table; one category
// from its record in OBJECTSUM.DAT (through `sums`, which may be closed)
// for a month before today's, otherwise no sums. A month outside the tables
// has no figures.
MonthFigures MonthTableFigures(int m, uint8_t category, CategorySumsReader& sums, const LinkSetting& linking);

// Month m (a calendar month of the tables or after them) counted afresh
// from MOVE.DAT, as the overall summary counts today's month: all
// categories (0) or one category's sums, each revalued by the month's link
// factor (1 for today's month unless the setting names another month); no
// index change. Reports nothing: ioResult receives the count's I/O result
// (0 when it succeeded).
MonthFigures CountedMonthFigures(int m, uint8_t category, int& ioResult, const LinkSetting& linking);

// Year y's figures: the sums of its months that lie within the month tables
// (from the base month to month 240), each revalued by its link factor, and
// the plain sum of their index changes. For one category only the months
// before today's month count, and only when `sums` is open.
//
// With `todayMonth` given, today's month contributes those figures (counted
// afresh, as the overall summary counts it) instead of what the tables hold
// for it, for all categories and for one alike.
MonthFigures YearTableFigures(int year, uint8_t category, CategorySumsReader& sums, const LinkSetting& linking,
                              const MonthFigures* todayMonth = nullptr);
