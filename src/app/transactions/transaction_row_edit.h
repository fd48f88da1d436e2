// SPDX-License-Identifier: GPL-3.0-or-later
// Editing one cell of the transaction screen's row in place, into
// EditRecord: the description as Hebrew text, the category by number or
// from the category list, the amount as an expense or an income, and the
// date of a new transaction (today's or an earlier day of the books).
#pragma once

#include <cstdint>

#include "core/amounts/real48.h"

// The key code EditTransactionCell gives after Esc while a listed
// transaction is being changed: the change is dropped, the screen stays.
inline constexpr uint8_t kChangeDroppedKey = 28;

// Edits cell CurrentColumn of row CurrentRow and returns the key that ended
// it. The date cell (new-entry row only) refuses a day to come, a day that
// is no calendar day and one before the books' first month with a message;
// filled up or left to the right it comes back as Left (on to the
// description). Enter in the category cell comes back as Left (on to the expense
// cell); Esc while a listed transaction is changed drops the change and
// comes back as kChangeDroppedKey. An amount cell, however left, makes the
// next Enter save (ReadyToSave). An empty category cell (or 0, or Alt+F1)
// opens the category list unless it is left with an arrow, PgUp, PgDn or
// Esc. A category above 100 is refused: the cell is edited again. An empty
// amount cell left with a movement key, Enter, Alt+P or a function key keeps
// its value; Alt+F1 always leaves the amount as it was.
uint8_t EditTransactionCell();

// The number field covering columns x + 4 to x + 3 + width of `row`, typed
// left to right from its first column. Returns the number typed; 0 for an
// empty text (or one that starts with a blank) and after Alt+F1; after Esc
// the value means nothing. A text that is no number keeps the user in the
// field. `typedEmpty` tells whether the text counted as empty.
Real48 EditNumberField(int x, int row, int width, uint8_t& key);
Real48 EditNumberField(int x, int row, int width, uint8_t& key, bool& typedEmpty);
