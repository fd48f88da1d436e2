// SPDX-License-Identifier: GPL-3.0-or-later
// The list-selection control of every menu and list in the program.
//
// Item arrays: the items are a span of std::string, item n (from 1) being
// element n - 1. The span should hold ItemCapacity(width) elements with the
// empty string after the last item; elements beyond the span count as empty.
// The width argument (10, 20, 30, 38 or 76) still decides the field the
// items are right-aligned in and the cut: an item longer than width shows
// only its first width characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Elements of an item array of each width: 10 -> 400, 20 -> 200, 30 -> 133,
// 38 -> 100, 76 -> 50; 0 for any other width.
constexpr int ItemCapacity(int width) {
  switch (width) {
    case 10: return 400;
    case 20: return 200;
    case 30: return 133;
    case 38: return 100;
    case 76: return 50;
    default: return 0;
  }
}

// The item count: the highest element number below ItemCapacity(width) whose
// string is not empty (0 when there is none).
int MenuItemCount(std::span<const std::string> items, int width);

// Draws a framed, titled box with its top-left frame corner at (left, top),
// holding `rows` item rows of width `width` (columns 1; with columns 2 the
// items stand in two columns, the first one on the right, `rows` counting
// the cells of both), lets the user move a highlight bar over them (arrows,
// keypad digits 2 4 6 8, space) and scroll, and returns the number of the
// item under the bar when a key ends the selection. key receives that key's
// code: Enter 13, Esc 27, F1..F10 59..68, PgUp 73, PgDn 81, Alt+F1 104,
// Alt+P 25, and the extended keys 43 and 45. Callers usually pass LastKey.
// fkeyMode 2: F1..F10 move the bar to rows 1..10 and select (an F-key
// beyond `rows` is ignored); any other fkeyMode: F-keys end the selection
// where the bar is.
// Every call starts with the bar on the first row and item 1 on top.
// The box stays on the screen (one window on the window stack) with the bar
// drawn, the cursor hidden and the text window set to the list area; the
// caller closes it with ManageWindow(2, ...).
uint8_t MenuSelect(uint8_t left, uint8_t top, uint8_t rows, uint8_t width, uint8_t columns,
                   uint8_t frameStyle, std::string_view title, std::span<const std::string> items,
                   uint8_t fkeyMode, uint8_t& key);
