// SPDX-License-Identifier: GPL-3.0-or-later
// The single-line text editor: edits a fixed-width field directly on the
// screen and returns what the field shows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bios_keys.h"  // the codes of the keys that end an edit

// Edits the field of maxLength cells (1..76) that ends in screen column
// `right` of screen row `row` (the field is columns right - maxLength + 1 to
// right). Coordinates are absolute screen positions; callers set the text
// window to the whole screen first. Characters are written in the current
// text colours; the cursor shape is left as the caller set it.
//
// hebrew 1: the cursor starts at the field's right end and text grows to the
//   left; Latin keys become Hebrew letters through HebrewKeyMap. A full field
//   takes no more characters and no Backspace; Right moves back into it.
//   Numbers read left to right inside the Hebrew: a digit typed just left of
//   a number joins it at its right end (the number moves left), and right
//   after a digit the keys . , / - : write themselves (12.5, 1,200, 12/05,
//   03-1234567, 10:30) instead of their Hebrew letters; a separator stands
//   left of the number until a digit follows it. Backspace with a number
//   right of the cursor takes the number's last digit (its rightmost). So
//   the field holds the visual order in which a right-to-left line lays the
//   typed text out, and numbers already in the field are never reversed.
// hebrew 0: the cursor starts at the field's first column and text grows to
//   the right; Backspace deletes left of the cursor.
// navExit 1: Up, Down, Left, Right, PgUp and PgDn end the edit; 0: Left and
//   Right move the cursor within the field and the others are ignored.
// clear 1: the field and the cell left of it are blanked first; 0: the edit
//   starts from what the screen shows.
//
// key receives the key that ended the edit: 13 Enter, 27 Esc, or the scan
// code of 104 Alt+F1, 25 Alt+P, 59..68 F1..F10, and with navExit 1 also 72,
// 80, 75, 77, 73, 81.
//
// Result: Hebrew mode, the whole field as it stands on the screen (blanks
// included, visual order); Latin mode, the cells from the field's first
// column up to, not including, the cursor column when the ending key came.
//
// Control characters other than Backspace, Enter and Esc are not written
// into the field.
std::string EditLine(int right, int row, int maxLength, int hebrew, int navExit, int clear,
                     uint8_t& key);
