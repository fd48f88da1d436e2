// SPDX-License-Identifier: GPL-3.0-or-later
// Framed windows with a centred title, a separator line and a column of
// right-aligned text lines (report tables, lists, key legends).
//
// Line arrays: the lines are a span of std::string, line i (from 1) being
// element i - 1; elements beyond the span count as empty. The width argument
// (10, 20, 30, 38 or 76) still decides the field the lines are right-aligned
// in and the cut: a line longer than width shows only its first width
// characters.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The key legend of a screen: two lines of up to 76 characters.
using KeyLegend = std::array<std::string, 2>;

// Opens one window on the window stack (a save of the whole screen), hides
// the cursor and draws a box over columns left..left + width + 2 and rows
// top..top + lines + 3: the frame (frameStyle 1 or 2; 0 draws none), the
// title (first 76 characters) centred on row top + 1, a separator on row
// top + 2, and lines 1..lines of lineArray on rows top + 3.., each
// right-aligned to end in column left + width. When markRows is not 0, rows
// markRow..markRow + markRows - 1 of the text area are painted with
// PaintRegion(markFore, markBack, 1, 0, 0, ...).
// Leaves the text window set to the text area (columns left + 1 to
// left + width + 1, rows top + 3 to top + lines + 2). The caller closes the
// window with ManageWindow(2, ...) when its screen ends.
// With a width other than 10, 20, 30, 38 or 76 no lines are written.
void TitledWindow(uint8_t left, uint8_t top, uint8_t lines, uint8_t width, uint8_t markRow,
                  uint8_t markRows, uint8_t markFore, uint8_t markBack, uint8_t frameStyle,
                  std::string_view title, std::span<const std::string> lineArray);
