// SPDX-License-Identifier: GPL-3.0-or-later
// Real48: the 6-byte floating-point number of every amount and every index
// value, in memory and in the data files, byte for byte.
//
//   byte 0      biased exponent E (0 means the value is zero, whatever the
//               other bytes hold)
//   bytes 1..5  39-bit fraction F, least significant byte first; bit 7 of
//               byte 5 is the sign (1 = negative)
//
//   value = (-1)^S * 2^(E - 129) * (1 + F / 2^39)
//
// Arithmetic is done in double; ToDouble is exact, ToReal48 rounds to the
// nearest Real48.
#pragma once

#include <bit>
#include <cstring>
#include <cstdint>

struct Real48 {
  uint8_t bytes[6] = {0, 0, 0, 0, 0, 0};
  friend bool operator==(const Real48&, const Real48&) = default;
};
static_assert(sizeof(Real48) == 6);

// Largest magnitude a Real48 holds: 2^126 * (2 - 2^-39), about 1.70e38.
inline constexpr double kReal48Max = 0x1.fffffffffep126;
// Smallest non-zero magnitude: 2^-128, about 2.94e-39.
inline constexpr double kReal48Min = 0x1p-128;

// Exact value of a Real48. Byte 0 = 0 gives 0.0 (never -0.0).
double ToDouble(Real48 r);
// ToDouble of the six bytes of a Real48 as stored, inline for passes over
// many records.
inline double DoubleOfStoredReal48(const uint8_t* p) {
  if (p[0] == 0) return 0.0;
  uint64_t low;  // bytes 1 to 4, the low 32 bits of the fraction
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t v;
    std::memcpy(&v, p + 1, sizeof v);
    low = v;
  } else {
    low = p[1] | uint64_t{p[2]} << 8 | uint64_t{p[3]} << 16 | uint64_t{p[4]} << 24;
  }
  const uint64_t fraction = low | uint64_t{p[5] & 0x7Fu} << 32;
  const uint64_t sign = uint64_t{p[5] & 0x80u} << 56;
  const uint64_t biased = static_cast<uint64_t>(p[0] - 129 + 1023);
  return std::bit_cast<double>(sign | (biased << 52) | (fraction << 13));
}

// Nearest Real48 of a double: round to nearest (ties to even) on the 40-bit
// significand, a carry into the exponent when the fraction overflows, zero
// when the rounded magnitude is below 2^-128. Zero (also -0.0) is six zero
// bytes. Magnitudes beyond the largest Real48 (and infinities) become the
// largest Real48 of that sign; a NaN becomes zero.
Real48 ToReal48(double value);

// The double that ToReal48 would store: ToDouble(ToReal48(value)).
double RoundToReal48(double value);

// True when the value is zero (byte 0 is 0).
bool IsZero(Real48 r);

// The absolute value, as the program takes it: bit 7 of byte 5 cleared.
Real48 AbsReal48(Real48 r);

// Reads / writes the six bytes of a Real48 at p (file records).
Real48 LoadReal48(const uint8_t* p);
void StoreReal48(uint8_t* p, Real48 r);

// Rounds to an integer, halves away from zero. Values beyond the 32-bit
// range give the nearest 32-bit limit; a NaN gives 0.
int32_t RoundToInteger(double value);
