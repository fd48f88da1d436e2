// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/amounts/real48.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr uint64_t kHiddenBit = uint64_t{1} << 39;   // the leading 1 of the significand
constexpr uint64_t kFractionMask = kHiddenBit - 1;  // the 39 stored fraction bits
constexpr int kBias = 129;
constexpr uint64_t kDoubleFractionMask = (uint64_t{1} << 52) - 1;

Real48 Pack(int exponent, uint64_t fraction, bool negative) {
  Real48 r;
  r.bytes[0] = static_cast<uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  r.bytes[5] = static_cast<uint8_t>((r.bytes[5] & 0x7F) | (negative ? 0x80 : 0));
  return r;
}

}  // namespace

double ToDouble(Real48 r) {
  // The same number as a double: 39 fraction bits widened to 52, the
  // exponent rebased from 129 to 1023. Always a normal double: exact.
  return DoubleOfStoredReal48(r.bytes);
}

Real48 ToReal48(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0x7FF) {  // infinity or NaN
    if ((bits & kDoubleFractionMask) != 0) return Real48{};
    return Pack(255, kFractionMask, negative);
  }
  // Zero and subnormal doubles lie far below 2^-128.
  if (biased == 0) return Real48{};

  // 53-bit significand; keep the top 40 bits, rounding to nearest, ties to
  // even.
  const uint64_t full = (uint64_t{1} << 52) | (bits & kDoubleFractionMask);
  uint64_t significand = full >> 13;
  const uint64_t rest = full & 0x1FFF;
  if (rest > 0x1000 || (rest == 0x1000 && (significand & 1))) ++significand;
  int exponent = biased - 1023 + kBias;
  if (significand == (kHiddenBit << 1)) {  // the fraction overflowed: carry
    significand = kHiddenBit;
    ++exponent;
  }
  if (exponent < 1) return Real48{};                                // below 2^-128
  if (exponent > 255) return Pack(255, kFractionMask, negative);    // beyond the largest
  return Pack(exponent, significand & kFractionMask, negative);
}

double RoundToReal48(double value) {
  // Where neither the value nor its rounding can leave the exponents a
  // Real48 holds (its exponent byte 1..255 is the double's biased exponent
  // less 894), the rounding is done on the double's own bits: the low 13 of
  // its 52 fraction bits go, to nearest and ties to even, a carry running on
  // into the exponent as ToReal48's does. The same value to the last bit.
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased >= 895 && biased <= 1148) {
    const uint64_t rounded = (bits + 0xFFF + ((bits >> 13) & 1)) & ~uint64_t{0x1FFF};
    return std::bit_cast<double>(rounded);
  }
  return ToDouble(ToReal48(value));
}

bool IsZero(Real48 r) { return r.bytes[0] == 0; }

Real48 AbsReal48(Real48 r) {
  r.bytes[5] &= 0x7F;
  return r;
}

Real48 LoadReal48(const uint8_t* p) {
  Real48 r;
  for (int i = 0; i < 6; ++i) r.bytes[i] = p[i];
  return r;
}

void StoreReal48(uint8_t* p, Real48 r) {
  for (int i = 0; i < 6; ++i) p[i] = r.bytes[i];
}

// Without std::round: it is the one function the program would take from
// libm, and a library less to map makes every start cheaper.
int32_t RoundToInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  // |value| < 2^31 here: the whole part fits, and value - whole is exact.
  int64_t whole = static_cast<int64_t>(value);  // toward zero
  const double rest = value - static_cast<double>(whole);
  if (rest >= 0.5) ++whole;  // halves away from zero
  if (rest <= -0.5) --whole;
  if (whole > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (whole < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(whole);
}
