// SPDX-License-Identifier: GPL-3.0-or-later
// A small prompt box for typing one number.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/amounts/real48.h"

// Asks for a number on row top + 2: the prompt (its first 25 characters)
// ends in column left + 31, and the Latin field of maxLength cells runs from
// column left + 4 to left + 3 + maxLength, left of the prompt. With
// frameStyle 1 or 2 a one-row window (columns left + 2 to left + 32, framed
// from column left + 1 to left + 34 and row top + 1 to top + 3) is opened
// first and left open: the caller closes it with ManageWindow(2, ...).
// The text window is set to the whole screen and the cursor is shown while
// the field is edited.
//
// key receives the key that ended the entry (13 Enter, 27 Esc, 104 Alt+F1,
// 25 Alt+P or 59..68 F1..F10). The result is the number typed; 0 for an
// empty entry, for an entry that starts with a blank, and for Esc and Alt+F1
// (which return at once, the cursor left visible). Text that is not a number
// is edited again: the field keeps showing it and the cursor goes back to
// the field's first column, so typing overwrites it; a comma that does not
// stand between groups of three digits (ParseAmount) is said so first, in a
// message of three seconds. On a normal return the cursor is hidden.
Real48 InputNumber(int left, int top, int maxLength, uint8_t frameStyle, std::string_view prompt,
                   uint8_t& key);

// The message for an amount with a comma out of place ("1,5"): a comma
// separates thousands only. Shown three seconds with a beep; the screen
// under it is put back.
void ReportMisplacedComma();
