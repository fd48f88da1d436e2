// SPDX-License-Identifier: GPL-3.0-or-later
// The Hebrew keyboard of the text fields: a Latin key typed on an ordinary
// keyboard becomes the Hebrew letter printed on the same key of a Hebrew
// keyboard.
#pragma once

#include <cstdint>

// The character a Hebrew text field writes for a typed key. Letters a..z are
// first taken as upper case; keys the table does not hold (digits, blank,
// most punctuation, Q in either case, letters already in the Hebrew range
// 0x80..0x9A) come back unchanged, in the case typed.
uint8_t HebrewKeyMap(uint8_t key);
