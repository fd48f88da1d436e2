// SPDX-License-Identifier: GPL-3.0-or-later
// Small text helpers the screen kit lays its boxes out with.
#pragma once

#include <string>
#include <string_view>

// round(numerator / 2) with halves rounded away from zero: 35 -> 18,
// 47 -> 24, -3 -> -2.
constexpr int HalfRounded(int numerator) {
  return numerator >= 0 ? (numerator + 1) / 2 : -((-numerator + 1) / 2);
}

// text cut to `width` characters and right-aligned in a field of `width`
// columns (blanks added on the left).
std::string RightAligned(std::string_view text, int width);
// The same field written into `field` (its room is kept), for a caller that
// lays out many lines one after another; text must not lie in `field`.
void RightAlignedInto(std::string& field, std::string_view text, int width);
