// SPDX-License-Identifier: GPL-3.0-or-later
// Window and mark colours, highlight painting and the display kind.
//
// Colour numbers: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8..15 their bright forms.
#pragma once

#include <cstdint>

// The colour tables. A window at level L (1..10) gets background
// WindowBackgrounds[L - 1] and text colour WindowForegrounds[L - 1]; the menu
// bar uses WindowBackgrounds[L + 3]. MarkForegrounds / MarkBackgrounds hold
// the highlight colours of particular screens:
//   MarkForegrounds 0 one category's transactions, 1 table by categories,
//   2 overall summary (its titled window), 3 overall summary (own mark),
//   4 table by months, 5 table by years, 6 transaction list,
//   7 transaction screen row cursor (with MarkBackgrounds 7).
inline constexpr uint8_t WindowBackgrounds[14] = {5, 6, 1, 3, 2, 1, 2, 4, 6, 2, 15, 5, 1, 4};
inline constexpr uint8_t WindowForegrounds[14] = {15, 15, 15, 0, 0, 15, 0, 15, 15, 15, 0, 15, 15, 15};
inline constexpr uint8_t MarkForegrounds[10] = {4, 4, 14, 14, 14, 14, 14, 15, 7, 7};
inline constexpr uint8_t MarkBackgrounds[10] = {0, 0, 0, 1, 0, 0, 0, 6, 0, 0};

// True unless the BIOS video mode byte is 7 (monochrome text).
bool IsColourDisplay();

// Rewrites the attribute byte of every cell of the rectangle columns
// left..right, rows top..bottom (absolute 1-based screen coordinates, cells
// off the screen are skipped), leaving the characters alone.
// Colour display: attribute = fore + 16 * back + 128 * blink.
// Monochrome display: monoUnderline (without monoInverse) makes the cell
// underlined (attribute 1); monoInverse exclusive-ors the attribute with
// 0x7F, so painting the same rectangle twice restores it; blink adds 0x80.
// Flags are on when 1. The usual highlight bar is PaintRegion(15, 0, 1, 0, 0, ...).
void PaintRegion(uint8_t fore, uint8_t back, uint8_t monoInverse, uint8_t blink,
                 uint8_t monoUnderline, int left, int top, int right, int bottom);
