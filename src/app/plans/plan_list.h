// SPDX-License-Identifier: GPL-3.0-or-later
// The list window that the deferred transactions and standing orders
// screens share: the transaction list's window (21 lines of 76 characters
// from screen row 4), a header line, 16 rows, a totals line, a closing
// line and two legend lines, with a bar over the chosen row.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kPlanPageRows = 16;
inline constexpr int kPlanFirstRow = 5;  // screen row of the first list row

struct PlanListPage {
  std::string_view title;
  std::string header;
  std::vector<std::string> rows;  // every row of the list, 76 characters
  std::string totals;             // the line below the rows
  std::string_view closing;       // the line below the totals
  std::array<std::string_view, 2> legend;
};

// The first row shown keeps the bar on the page and the page full where
// the list allows.
int ClampPlanTop(int top, int bar, int rowCount);

// Moves the bar and the page for Up, Down, PgUp, PgDn, Home and End (the
// scan code of an extended key) over a list of `count` rows whose chosen
// row is `chosen`; false for any other key. The page is clamped when it is
// drawn (ClampPlanTop).
bool MovePlanBar(uint8_t key, int chosen, int count, int& top, int& bar);

// Opens the list's window with rows top..top + 15 (closing the one before
// when `open` is set; sets it), and paints the bar on row `bar`
// (0-based in the list) when the list has rows.
void DrawPlanList(const PlanListPage& page, int top, int bar, bool& open);

// Keys of the list screens, read as one code each (the scan code of an
// extended key).
uint8_t ReadListKey(bool& extended);
