// SPDX-License-Identifier: GPL-3.0-or-later
// The table by months: one row per calendar month with its expense, income,
// balance, index change and utilisation, for all categories or for one;
// 16 months a page, and a printout of the months of the summary range.
#pragma once

#include <cstdint>
#include <string>

#include "core/reports/month_figures.h"
#include "core/store/category_sums.h"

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
