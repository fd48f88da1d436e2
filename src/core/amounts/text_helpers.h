// SPDX-License-Identifier: GPL-3.0-or-later
// Text helpers of the screens and printouts (CP862, visual order).
#pragma once

#include <string>
#include <string_view>

// The text preceded by (width - length) blanks: right-aligns numbers and
// Hebrew words alike in a column, since texts are kept in visual order. A
// text as long as the width, or longer, comes back unchanged (never cut).
// Widths beyond 255, the longest text the program keeps, count as 255.
std::string PadLeft(std::string_view text, int width);

// The Hebrew name of month 1..12 (CP862, visual order). For any other value
// dest is left as it was.
void MonthName(int month, std::string& dest);

// The same as a value: the name of month 1..12, an empty text for any other.
std::string_view MonthName(int month);
