// SPDX-License-Identifier: GPL-3.0-or-later
// Real48 <-> double: the bytes of the data files.
#include "core/amounts/real48.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

Real48 Bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
  Real48 r;
  r.bytes[0] = b0;
  r.bytes[1] = b1;
  r.bytes[2] = b2;
  r.bytes[3] = b3;
  r.bytes[4] = b4;
  r.bytes[5] = b5;
  return r;
}

std::string Hex(Real48 r) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : r.bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

struct ExactCase {
  double value;
  Real48 bytes;
};

// Values that a Real48 holds exactly convert both ways byte for byte.
TEST(Real48, ExactValuesConvertBothWays) {
  const ExactCase cases[] = {
      {1.0, Bytes(0x81, 0, 0, 0, 0, 0x00)},
      {-1.0, Bytes(0x81, 0, 0, 0, 0, 0x80)},
      {0.5, Bytes(0x80, 0, 0, 0, 0, 0x00)},
      {100.0, Bytes(0x87, 0, 0, 0, 0, 0x48)},
      {1000000.0, Bytes(0x94, 0, 0, 0, 0x24, 0x74)},
      {-12.5, Bytes(0x84, 0, 0, 0, 0, 0xC8)},
      {1.0 + std::ldexp(1.0, -39), Bytes(0x81, 0x01, 0, 0, 0, 0x00)},  // lowest fraction bit
      {0x1p-128, Bytes(0x01, 0, 0, 0, 0, 0x00)},                       // smallest
      {kReal48Max, Bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F)},         // largest
      {-kReal48Max, Bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF)},
  };
  for (const ExactCase& c : cases) {
    EXPECT_EQ(Hex(ToReal48(c.value)), Hex(c.bytes)) << c.value;
    EXPECT_EQ(ToDouble(c.bytes), c.value) << Hex(c.bytes);
  }
}

TEST(Real48, ZeroIsSixZeroBytesWhateverItsSign) {
  EXPECT_EQ(ToReal48(0.0), Real48{});
  EXPECT_EQ(ToReal48(-0.0), Real48{});
  EXPECT_TRUE(IsZero(ToReal48(-0.0)));
}

// Byte 0 = 0 is zero whatever the other bytes hold, and never a negative zero.
TEST(Real48, ExponentZeroReadsAsZero) {
  const Real48 patterns[] = {
      Bytes(0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF),
      Bytes(0, 0, 0, 0, 0, 0x80),
      Bytes(0, 0x12, 0x34, 0x56, 0x78, 0x1A),
  };
  for (const Real48& r : patterns) {
    const double d = ToDouble(r);
    EXPECT_EQ(d, 0.0) << Hex(r);
    EXPECT_FALSE(std::signbit(d)) << Hex(r);
    EXPECT_TRUE(IsZero(r));
  }
}

struct RoundingCase {
  const char* what;
  double value;
  double stored;
};

// Round to nearest on the 40-bit significand, ties to even, carrying into
// the exponent when the fraction overflows.
TEST(Real48, RoundsToNearestOn40Bits) {
  const double ulp = std::ldexp(1.0, -39);  // one unit of the last bit at 1.0
  const RoundingCase cases[] = {
      {"below half a unit", 1.0 + ulp * 0.49, 1.0},
      {"above half a unit", 1.0 + ulp * 0.51, 1.0 + ulp},
      {"tie to even stays", 1.0 + ulp * 0.5, 1.0},
      {"tie to even goes up", 1.0 + ulp * 1.5, 1.0 + 2 * ulp},
      {"negative mirrors", -(1.0 + ulp * 0.51), -(1.0 + ulp)},
      {"carry into exponent", 2.0 - ulp / 4, 2.0},
      {"carry, negative", -(2.0 - ulp / 4), -2.0},
      {"carry at 2^20", std::nextafter(1048576.0, 0.0), 1048576.0},
  };
  for (const RoundingCase& c : cases) EXPECT_EQ(RoundToReal48(c.value), c.stored) << c.what;

  // The carry gives the next exponent with an empty fraction.
  EXPECT_EQ(Hex(ToReal48(2.0 - ulp / 4)), Hex(Bytes(0x82, 0, 0, 0, 0, 0)));
  // A typed amount keeps 40 bits: within half a unit of its last bit.
  EXPECT_LE(std::fabs(RoundToReal48(12.34) - 12.34), std::ldexp(1.0, 3 - 40));
}

TEST(Real48, TinyMagnitudesBecomeZero) {
  EXPECT_EQ(ToReal48(0x1p-129), Real48{});
  EXPECT_EQ(ToReal48(-0x1.fp-129), Real48{});
  EXPECT_EQ(ToReal48(1e-300), Real48{});
  EXPECT_EQ(ToReal48(std::numeric_limits<double>::denorm_min()), Real48{});
  // Just below 2^-128 but rounding up to it: the carry brings it in range.
  EXPECT_EQ(Hex(ToReal48(0x1.fffffffffffp-129)), Hex(Bytes(0x01, 0, 0, 0, 0, 0)));
}

// Beyond the range there is no infinity: the largest Real48 of that sign.
// There is no NaN either: zero.
TEST(Real48, OutOfRangeSaturatesAndNaNIsZero) {
  const Real48 largest = Bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
  const Real48 mostNegative = Bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF);
  EXPECT_EQ(ToReal48(1e39), largest);
  EXPECT_EQ(ToReal48(0x1.ffffffffffp126), largest);  // would carry past the top
  EXPECT_EQ(ToReal48(std::numeric_limits<double>::infinity()), largest);
  EXPECT_EQ(ToReal48(-std::numeric_limits<double>::infinity()), mostNegative);
  EXPECT_EQ(ToReal48(-1e300), mostNegative);
  EXPECT_EQ(ToReal48(std::numeric_limits<double>::quiet_NaN()), Real48{});
}

// Reading is exact, so every stored pattern survives a read and a write.
TEST(Real48, EveryStoredPatternSurvivesARoundTrip) {
  std::mt19937 random(862);
  for (int i = 0; i < 200000; ++i) {
    Real48 r;
    for (uint8_t& b : r.bytes) b = static_cast<uint8_t>(random());
    if (r.bytes[0] == 0) continue;
    ASSERT_EQ(Hex(ToReal48(ToDouble(r))), Hex(r));
  }
}

TEST(Real48, AbsoluteValueClearsTheSignBit) {
  EXPECT_EQ(AbsReal48(ToReal48(-12.5)), ToReal48(12.5));
  EXPECT_EQ(AbsReal48(ToReal48(12.5)), ToReal48(12.5));
  EXPECT_EQ(ToDouble(AbsReal48(Bytes(0, 1, 2, 3, 4, 0x85))), 0.0);
}

TEST(Real48, LoadAndStoreAtAnyOffset) {
  uint8_t record[9] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  StoreReal48(record + 3, ToReal48(1000000.0));
  const uint8_t expected[9] = {0xEE, 0xEE, 0xEE, 0x94, 0, 0, 0, 0x24, 0x74};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(record[i], expected[i]) << i;
  EXPECT_EQ(ToDouble(LoadReal48(record + 3)), 1000000.0);
}

TEST(Real48, RoundToIntegerTakesHalvesAwayFromZero) {
  const struct {
    double value;
    int32_t rounded;
  } cases[] = {
      {2.5, 3},          {-2.5, -3},  {2.4999, 2},         {-0.5, -1},        {0.49, 0},
      {7.0, 7},          {-0.0, 0},   {1e12, INT32_MAX},   {-1e12, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      // The largest double below a half, and halves at the ends of the range.
      {0.49999999999999994, 0}, {-0.49999999999999994, 0}, {-1.5, -2},
      {2147483646.5, INT32_MAX}, {2147483646.49, 2147483646}, {-2147483647.5, INT32_MIN},
      {-2147483647.49, -2147483647}, {2147483647.0, INT32_MAX}, {-2147483648.0, INT32_MIN},
      {std::numeric_limits<double>::infinity(), INT32_MAX},
      {-std::numeric_limits<double>::infinity(), INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInteger(c.value), c.rounded) << c.value;
}

}  // namespace

// RoundToReal48 takes a short way within the Real48's exponents: the same
// value, to the last bit, as storing and reading back, for random doubles
// of every magnitude and for the ties and carries at the edge of each
// exponent.
TEST(Real48Test, RoundingShortWayEqualsStoringAndReadingBack) {
  std::mt19937_64 random(48);
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 1e-300, -1e300};
  for (int biased = 880; biased <= 1160; ++biased) {
    for (uint64_t low : {uint64_t{0}, uint64_t{0xFFF}, uint64_t{0x1000}, uint64_t{0x1001}, uint64_t{0x1FFF},
                         uint64_t{0x3000}, (uint64_t{1} << 52) - 1, (uint64_t{1} << 52) - 0x1000}) {
      for (uint64_t sign : {uint64_t{0}, uint64_t{1} << 63})
        values.push_back(std::bit_cast<double>(sign | (static_cast<uint64_t>(biased) << 52) | low));
    }
  }
  for (int i = 0; i < 200000; ++i) {
    const uint64_t bits = random();
    const uint64_t biased = 860 + bits % 320;  // around the Real48's exponents
    values.push_back(std::bit_cast<double>((bits & ((uint64_t{1} << 63) | ((uint64_t{1} << 52) - 1))) | (biased << 52)));
  }
  for (double v : values) {
    const double slow = ToDouble(ToReal48(v));
    ASSERT_EQ(std::bit_cast<uint64_t>(RoundToReal48(v)), std::bit_cast<uint64_t>(slow)) << v;
  }
}
