// SPDX-License-Identifier: GPL-3.0-or-later
// The graphs: the expenses and incomes of each month of the summary range
// as bars (main menu F9, and for the current category the category report
// menu's F5), and the categories' expenses side by side, largest first,
// with their share (the category report menu's F6). Drawn with the PC's
// block characters on the 80 x 25 text screen; the figures are those of
// the tables (index-linked when the switch is on).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kGraphMonths = 12;  // months a page
inline constexpr int kGraphRows = 16;    // rows of the bars

// The month graph of a category (0: all) until Esc; PgUp / PgDn move by
// twelve months within the summary range, Alt+P prints the screen.
void MonthGraph(uint8_t category);
// Main menu F9.
void ExpenseGraph();
// Category report menu F5: the current category's graph (asked for first
// when none is chosen).
void CategoryGraph();
// Category report menu F6.
void CategoriesGraph();

// The scale of a graph: the smallest of 1, 2, 5 times a power of ten that
// is at least `largest` (1 for nothing).
double GraphScale(double largest);
// A bar of `value` on a scale: its height in half rows (0..2 x rows).
int BarHalves(double value, double scale, int rows);

// The categories of the range with an expense, largest first, and their
// share of all expenses in per cent.
struct CategoryShare {
  int category = 0;
  double expense = 0.0;  // positive
  double share = 0.0;
};
std::vector<CategoryShare> CategoryShares(int from, int to);
