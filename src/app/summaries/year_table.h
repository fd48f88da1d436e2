// SPDX-License-Identifier: GPL-3.0-or-later
// The table by years: one row per calendar year with the year's expense,
// income, balance, summed index change and utilisation, for all categories
// or for one; 16 years a page, printed as a hardcopy of the screen.
#pragma once

#include <cstdint>
#include <string>

#include "core/store/category_sums.h"
#include "app/summaries/month_table.h"
#include "core/reports/month_figures.h"

// The screen row of a year (70 characters).
std::string YearTableRow(int year, const MonthFigures& figures);
std::string YearTableTitle(uint8_t category);

// The first year a page can start with (the base month's year) and the last
// year that holds a month of the tables (the year of month 240).
int YearTableFloor();
int YearTableCeiling();

// Fills ReportLines with the 16 years from `first` on (first taken as the
// floor when below it) and returns the year after the last row.
int BuildYearTablePage(int first, uint8_t category, CategorySumsReader& sums);

// Runs the table until Esc, the first page starting at firstYear. PgUp and
// PgDn page by 16 years (PgDn only while the page after holds a year of the
// tables), Alt+P prints the screen without its legend.
void YearTable(uint16_t firstYear, uint8_t category);
