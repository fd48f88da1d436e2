// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-point text of an amount or index value.
#pragma once

#include <string>

#include "core/amounts/real48.h"

// Fixed-point notation, never an exponent: a minus sign for a negative value,
// the integer digits (at least one, "0" below 1), a point and exactly
// `decimals` digits (no point when decimals is 0), rounded to the nearest at
// the last digit with exact halves going away from zero. Blanks are added in
// front when the text is shorter than `width`; a longer text is not cut.
//
//   FormatReal(12.5, 1, 2)   -> "12.50"
//   FormatReal(-5.5, 7, 2)   -> "  -5.50"
//   FormatReal(0.004, 1, 2)  -> "0.00"
//
// A value that rounds to zero at the digits shown has no minus sign
// ("0.00", never "-0.00"). Decimals are taken within 0..18, the width up
// to 255. A NaN is shown
// as 0, an infinity as the largest Real48.
std::string FormatReal(double value, int width, int decimals);
std::string FormatReal(Real48 value, int width, int decimals);
