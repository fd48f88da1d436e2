// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/amounts/format_real.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

using u128 = unsigned __int128;

constexpr int kMaxDecimals = 18;  // 10^18 < 2^60: m * 10^d stays below 2^113

// Writes the decimal digits of n (at least one) backwards, ending at `end`;
// returns where they begin.
char* DigitsBackwards(char* end, u128 n) {
  while (n > UINT64_MAX) {
    *--end = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
  }
  uint64_t small = static_cast<uint64_t>(n);
  do {
    *--end = static_cast<char>('0' + static_cast<int>(small % 10));
    small /= 10;
  } while (small != 0);
  return end;
}

// The longest text of a number: a sign, the 309 integer digits of the
// largest double, a point and 18 decimals.
constexpr int kLongestNumber = 1 + 309 + 1 + kMaxDecimals;

// Writes the digits of magnitude * 10^decimals rounded to an integer
// (halves away from zero) at `out`, with the point `decimals` digits from
// the right, and returns their end. nonZero tells whether the result is
// other than zero.
char* WriteMagnitude(char* out, double magnitude, int decimals, bool& nonZero) {
  u128 scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;

  // magnitude = m * 2^e, m an integer of at most 53 bits.
  const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t m = biased == 0 ? fraction : (fraction | (uint64_t{1} << 52));
  const int e = (biased == 0 ? 1 : biased) - 1075;

  u128 n = 0;  // magnitude * 10^decimals, rounded
  if (e > 14) {
    // At least 2^67: an integer whose digits do not fit 128 bits once
    // scaled. The C library prints integral doubles exactly.
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    out = std::copy(buffer, buffer + length, out);
    if (decimals > 0) {
      *out++ = '.';
      out = std::fill_n(out, decimals, '0');
    }
    nonZero = true;
    return out;
  }
  const u128 product = static_cast<u128>(m) * scale;  // < 2^113
  if (e >= 0) {
    n = product << e;
  } else if (-e < 120) {
    const int s = -e;
    n = product >> s;
    const u128 rest = product & ((static_cast<u128>(1) << s) - 1);
    if (rest >= (static_cast<u128>(1) << (s - 1))) ++n;  // half or more: up
  }  // else: far below half a unit of the last digit, so 0

  // Integer digits, at least one, then the decimals.
  char buffer[48];  // 2^127 has 39 digits; decimals add at most 19 zeros in front
  char* const end = buffer + sizeof buffer;
  char* begin = DigitsBackwards(end, n);
  while (end - begin <= decimals) *--begin = '0';
  char* const point = end - decimals;
  out = std::copy(begin, point, out);
  if (decimals > 0) {
    *out++ = '.';
    out = std::copy(point, end, out);
  }
  nonZero = n != 0;
  return out;
}

}  // namespace

std::string FormatReal(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  if (std::isnan(value)) value = 0.0;
  if (std::isinf(value)) value = value < 0 ? -kReal48Max : kReal48Max;

  // The number is written into a buffer of its own and the text made once.
  char number[kLongestNumber];
  const bool negative = value < 0;
  bool nonZero = false;
  char* const end = WriteMagnitude(number + 1, std::fabs(value), decimals, nonZero);
  char* begin = number + 1;
  if (negative && nonZero) *--begin = '-';  // no "-0.00"
  const int length = static_cast<int>(end - begin);

  if (width > 255) width = 255;  // the longest text the program keeps
  std::string text;
  if (length < width) text.assign(static_cast<size_t>(width - length), ' ');
  text.append(begin, static_cast<size_t>(length));
  return text;
}

std::string FormatReal(Real48 value, int width, int decimals) {
  return FormatReal(ToDouble(value), width, decimals);
}
