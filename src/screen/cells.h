// SPDX-License-Identifier: GPL-3.0-or-later
// Writing text into the cells of the current text window without moving
// the cursor, wrapping or scrolling: what does not fit is cut off.
#pragma once

#include <cstdint>
#include <string_view>

// Writes bytes as glyphs at (x, y) relative to the current text window, in
// the current text attribute. Cells outside the window are skipped.
void PutWindowText(int x, int y, std::string_view bytes);

// Writes bytes as glyphs at screen column `column`, row `row` (1-based) with
// the given attribute. Cells off the screen are skipped.
void PutScreenText(int column, int row, std::string_view bytes, uint8_t attr);
