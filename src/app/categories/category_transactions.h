// SPDX-License-Identifier: GPL-3.0-or-later
// The list of one category's transactions.
#pragma once

#include <cstdint>

// Where the list of the current category's transactions goes on: the lowest
// position in MOVE.DAT of the page shown last; -1 starts the list again from
// the newest transaction (set whenever a category is chosen).
extern int32_t CategoryScanPosition;

// The position from which the next page forward (PgDn) starts looking.
extern int32_t CategoryPageEnd;

// The positions shown on the page, one per row in file order; -1 is an
// empty row. Kept between visits, so the list reopens on the same page.
inline constexpr int kCategoryPageRows = 17;
extern int32_t CategoryPageRows[kCategoryPageRows];

// The current category's transactions, 17 a page, newest page first; PgUp
// and PgDn page through them, Alt+P prints them over a range of months, Esc
// leaves (LastKey then holds Esc). Asks for a category first when none has
// been chosen; with none chosen after that the list stays empty.
void CategoryTransactions();

// ---- the scans over OBJTINDEX.DAT, for the list and its tests ----

// Makes the page of the category's transactions that lie below
// CategoryScanPosition (below the end of OBJTINDEX.DAT when it is -1).
void CategoryBackwardPage(uint8_t category);
// Makes the page of the category's transactions from CategoryPageEnd on.
void CategoryForwardPage(uint8_t category);
