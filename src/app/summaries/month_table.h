// SPDX-License-Identifier: GPL-3.0-or-later
// The table by months: one row per calendar month with its expense, income,
// balance, index change and utilisation, for all categories or for one;
// 16 months a page, and a printout of the months of the summary range.
#pragma once

#include <cstdint>
#include <string>

#include "core/store/category_sums.h"

// A month's figures in the tables: expense E (0 or negative) and income I,
// each revalued by the month's LinkFactor, and the month's index change X in
// per cent (never revalued).
struct MonthFigures {
  double expense = 0.0;
  double income = 0.0;
  double indexChange = 0.0;
};

// Month m's figures: all categories (0) from the month table; one category
// from its record in OBJECTSUM.DAT (through `sums`, which may be closed)
// for a month before today's, otherwise no sums. A month outside the tables
// has no figures.
MonthFigures MonthTableFigures(int m, uint8_t category, CategorySumsReader& sums);

// Month m (a calendar month of the tables or after them) counted afresh
// from MOVE.DAT, as the overall summary counts today's month: all
// categories (0) or one category's sums, each revalued by the month's
// LinkFactor (1 for today's month unless a link target other than today's
// month is set); no index change. Reports nothing: ioResult receives the
// count's I/O result (0 when it succeeded).
MonthFigures CountedMonthFigures(int m, uint8_t category, int& ioResult);

// The month cell (14): month number in 2, "/", the year's last two digits,
// and the Hebrew month name right-aligned in 9.
std::string MonthCell(int m);
// The screen row of a month (73 characters).
std::string MonthTableRow(int m, const MonthFigures& figures);
// The printed row of a month (76 characters).
std::string MonthTablePrintedRow(int m, const MonthFigures& figures);
// The title of the table for a category (0 = all).
std::string MonthTableTitle(uint8_t category);

// Fills ReportLines with the page that starts at month `first` (taken as 0
// when negative) and returns the month after its last row: up to 16 rows,
// ending early after month 240, the last month of the tables.
int BuildMonthTablePage(int first, uint8_t category, CategorySumsReader& sums);

// Runs the table until Esc; the first page starts 11 months before
// lastMonth. PgUp and PgDn page by 16 months, Alt+P prints the summary
// range with PrintMonthTable.
void MonthTable(int16_t lastMonth, uint8_t category);

// Prints one row per month from..to (none when from is after to; months
// outside the tables are left out) under the table's heading.
void PrintMonthTable(int16_t from, int16_t to, uint8_t category);
