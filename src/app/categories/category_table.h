// SPDX-License-Identifier: GPL-3.0-or-later
// The table by categories: each category's expense, income, balance and
// utilisation over a range of months, 16 categories a page, and its
// printout.
#pragma once

#include <cstdint>
#include <string>

#include "app/categories/category_report_menu.h"
#include "core/amounts/real48.h"
#include "core/reports/category_totals.h"

// Totals over the range of the last CategoryTable, entry c for category c
// (1..100; entry 0 stays zero). Expense totals are 0 or negative.
extern Real48 CategoryExpenseTotals[101];
extern Real48 CategoryIncomeTotals[101];

// Shows the table for the months from..to (both included; amounts of past
// months revalued by the index when linking is on, today's month counted
// afresh from MOVE.DAT when `to` is today's month). PgUp / PgDn page by 16
// categories (CategoryTableFirst keeps the page), Alt+P prints, Esc leaves
// (LastKey then holds Esc).
void CategoryTable(int16_t from, int16_t to);

// Prints the totals of the last CategoryTable: every category with an
// expense or an income, under the range text of that table.
void PrintCategoryTable();

// ---- pieces of the table, for its callers' tests ----

// Clears the totals and fills them for the months from..to. The I/O result
// of reading OBJECTSUM.DAT is reported once, when the totals are complete.
void CountCategoryTotals(int16_t from, int16_t to);

// The range text of months from..to: end date, " דעו ", start date,
// " ךיראתמ " (stored order), each date day/month/two-digit year.
std::string CategoryRangeText(int16_t from, int16_t to);

// The 76-character row of category c (1..100) from the totals.
std::string CategoryTableRow(int c);
