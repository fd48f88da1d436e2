#include "core/amounts/real48.h"

#include <cmath>
#include <limits>

namespace {

constexpr uint64_t kHiddenBit = uint64_t{1} << 39;   // the leading 1 of the significand
constexpr uint64_t kFractionMask = kHiddenBit - 1;  // the 39 stored fraction bits
constexpr int kBias = 129;

Real48 Pack(int exponent, uint64_t fraction, bool negative) {
  Real48 r;
  r.bytes[0] = static_cast<uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  r.bytes[5] = static_cast<uint8_t>((r.bytes[5] & 0x7F) | (negative ? 0x80 : 0));
  return r;
}

}  // namespace

double ToDouble(Real48 r) {
  const int exponent = r.bytes[0];
  if (exponent == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 4; i >= 0; --i) fraction = (fraction << 8) | r.bytes[1 + i];
  fraction &= kFractionMask;
  // 40 significant bits fit a double's 53, and 2^-167..2^127 its exponent
  // range: exact.
  const double magnitude = std::ldexp(static_cast<double>(kHiddenBit | fraction), exponent - kBias - 39);
  return (r.bytes[5] & 0x80) ? -magnitude : magnitude;
}

Real48 ToReal48(double value) {
  if (std::isnan(value) || value == 0.0) return Real48{};
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return Pack(255, kFractionMask, negative);

  int k = 0;
  const double f = std::frexp(std::fabs(value), &k);  // |value| = f * 2^k, f in [0.5, 1)
  // f * 2^53 is an integer (every double has at most 53 significant bits);
  // keep the top 40 of them, rounding to nearest, ties to even.
  const uint64_t full = static_cast<uint64_t>(std::ldexp(f, 53));
  uint64_t significand = full >> 13;
  const uint64_t rest = full & 0x1FFF;
  if (rest > 0x1000 || (rest == 0x1000 && (significand & 1))) ++significand;
  int exponent = k + 128;  // f * 2^k = (2f) * 2^(k-1), and E - 129 = k - 1
  if (significand == (kHiddenBit << 1)) {  // the fraction overflowed: carry
    significand = kHiddenBit;
    ++exponent;
  }
  if (exponent < 1) return Real48{};                                // below 2^-128
  if (exponent > 255) return Pack(255, kFractionMask, negative);    // beyond the largest
  return Pack(exponent, significand & kFractionMask, negative);
}

double RoundToReal48(double value) { return ToDouble(ToReal48(value)); }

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

int32_t RoundToInteger(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);  // halves away from zero
  if (rounded >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}
