// SPDX-License-Identifier: GPL-3.0-or-later
// Cell access for the input fields (line editor, date field): the field's
// contents are read back from the screen cells, and the cursor is placed at
// absolute screen positions. (Writing goes through PutScreenText, which never
// wraps or scrolls.)
#pragma once

#include <string>
#include <string_view>

// Writes bytes as glyphs from screen column `column` of row `row` on, in the
// current text attribute; cells off the screen are skipped; the cursor does
// not move.
void PutFieldText(int column, int row, std::string_view bytes);

// The character bytes of count cells from (column, row) on; cells off the
// screen read as blanks.
std::string ReadFieldText(int column, int row, int count);

// Moves the cursor to an absolute screen position (converted to the current
// text window); a position outside the window leaves the cursor where it is.
void PlaceFieldCursor(int column, int row);
