// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a number typed by the user.
#pragma once

#include <string_view>

#include "core/amounts/real48.h"

struct ParsedReal {
  Real48 value;           // zero when errorPosition is not 0
  int errorPosition = 0;  // 0 = the whole text was read
};

// Reads a number: leading blanks are skipped; then an optional sign (+ or -),
// digits with an optional decimal point (digits may be missing before or
// after the point, but there must be at least one digit or the point), and an
// optional exponent: E or e, an optional sign and digits, -63..63.
//
// errorPosition is 0 when the whole text was read; otherwise it is the
// 1-based position of the first character that does not fit (a trailing
// blank is such a character; a text that ends too early, such as "" or "-"
// or "1E", gives its length + 1), and the value is 0. An exponent beyond 63
// fails at the digit that takes it past 63. A number too large for a Real48
// fails at its first character (after the blanks).
//
//   ParseReal("  12.5") -> 12.5, 0      ParseReal("12.5 ") -> 0, 5
//   ParseReal("1,5")    -> 0, 2         ParseReal("")      -> 0, 1
ParsedReal ParseReal(std::string_view text);

// Reads an amount as the household types it: as ParseReal, and in the whole
// part a comma may stand between groups of three digits ("1,200.5" is
// 1200.5, "-12,345,678" is -12345678). A comma anywhere else ("1,5",
// "12,00", ",5", "1,2345", "1.5,0") fails at that comma with
// misplacedComma set, so that the field can say why: a decimal comma must
// never be read as a thousands separator.
struct ParsedAmount {
  Real48 value;           // zero when errorPosition is not 0
  int errorPosition = 0;  // as ParseReal, counted in the text as typed
  bool misplacedComma = false;
};
ParsedAmount ParseAmount(std::string_view text);
