// SPDX-License-Identifier: GPL-3.0-or-later
// The date field: day, month and year as two-digit sub-fields; any of them
// can be left out. Every screen of the program uses it as a month-and-year
// field (day 0).
#pragma once

#include <cstdint>
#include <string_view>

// Shows the date at screen column `left` of row `top` (the text window must
// be the whole screen): each present sub-field as two digits with a leading
// zero, "/" after the day and after the month, then one blank and the
// prompt. A sub-field whose value is 0 is absent: it is neither shown nor
// edited. A sub-field typed as 00 therefore disappears at the next redraw
// and cannot be edited again in this call.
//
// dayOut, monthOut and yearOut are set to the initial values at once; each
// takes the new value when its sub-field receives two digits. First digits
// accepted: day 0..3, month 0..1, year 0..9; second digits 0..9; nothing else
// is checked (month 13 can be typed; turning the year into a full year and
// checking the month are the caller's business).
//
// Keys are read as characters: the arrows arrive as their scan codes, so
// the capital letters H, P, K, M act as Up, Down, Left, Right. Left or
// Backspace on a first digit goes back to the previous present sub-field
// (or stays); Backspace on a second digit starts that sub-field again; Right
// skips to the next sub-field; Enter keeps a sub-field's value and goes on.
//
// key receives the key that ended the field: 27 Esc, 72 Up, 80 Down, 77 Right
// (leaving the last sub-field to the right), otherwise Enter (13) or the last
// digit typed. The cursor is shown while the field runs and hidden after.
void EditDate(int left, int top, uint8_t day, uint8_t month, uint8_t year, uint8_t& dayOut,
              uint8_t& monthOut, uint8_t& yearOut, std::string_view prompt, uint8_t& key);
