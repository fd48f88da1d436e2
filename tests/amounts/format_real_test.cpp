// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-point text of amounts and index values.
#include "core/amounts/format_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

struct FormatCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

TEST(FormatReal, Table) {
  const FormatCase cases[] = {
      // The forms of the screens and printouts.
      {12.5, 1, 2, "12.50"},
      {-5.5, 7, 2, "  -5.50"},
      {0.004, 1, 2, "0.00"},
      {1234.5, 7, 2, "1234.50"},
      {1234567.891, 7, 2, "1234567.89"},  // longer than the width: not cut
      {87.654, 5, 2, "87.65"},
      {1.5, 3, 3, "1.500"},
      {-0.25, 3, 3, "-0.250"},
      {0.3, 3, 4, "0.3000"},
      {1.0302, 3, 4, "1.0302"},
      {0.0, 7, 2, "   0.00"},
      {0.0, 1, 0, "0"},
      {42.0, 5, 0, "   42"},
      // Rounding at the last digit, carrying into the integer digits.
      {0.005, 1, 2, "0.01"},     // the double lies just above 0.005
      {2.675, 1, 2, "2.67"},     // ... and this one just below 2.675
      {0.125, 1, 2, "0.13"},     // an exact half goes away from zero
      {-0.125, 1, 2, "-0.13"},
      {0.5, 1, 0, "1"},
      {-2.5, 1, 0, "-3"},
      {9.999, 1, 2, "10.00"},
      {-99.996, 7, 2, "-100.00"},
      {0.99996, 3, 4, "1.0000"},
      // No minus sign on a value that shows as zero.
      {-0.004, 1, 2, "0.00"},
      {-0.0, 5, 2, " 0.00"},
      {-1e-20, 1, 2, "0.00"},
      // Never an exponent, however large or small.
      {1e20, 1, 2, "100000000000000000000.00"},
      {kReal48Max, 1, 0, "170141183460314489226776631181521715200"},
      {-kReal48Max, 1, 1, "-170141183460314489226776631181521715200.0"},
      {0x1p-128, 1, 4, "0.0000"},
      {1e-310, 1, 2, "0.00"},  // a denormal double
      // Width 0 and out-of-range decimals.
      {5.0, 0, 2, "5.00"},
      {5.0, -3, -1, "5"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text)
        << c.value << " " << c.width << ":" << c.decimals;
}

TEST(FormatReal, NonFiniteValuesNeverFail) {
  EXPECT_EQ(FormatReal(std::numeric_limits<double>::quiet_NaN(), 7, 2), "   0.00");
  EXPECT_EQ(FormatReal(std::numeric_limits<double>::infinity(), 1, 0),
            "170141183460314489226776631181521715200");
  EXPECT_EQ(FormatReal(-std::numeric_limits<double>::infinity(), 1, 0),
            "-170141183460314489226776631181521715200");
}

TEST(FormatReal, WidthIsCappedAtTheLongestText) {
  EXPECT_EQ(FormatReal(1.0, 100000, 2).size(), 255u);
}

TEST(FormatReal, TakesAStoredReal48) {
  EXPECT_EQ(FormatReal(ToReal48(1000000.0), 7, 2), "1000000.00");
  EXPECT_EQ(FormatReal(ToReal48(-12.34), 7, 2), " -12.34");
}

// An amount typed with two decimals and stored as a Real48 shows again as
// typed, whatever the rounding of its 40 bits.
TEST(FormatReal, StoredAmountsShowAsTyped) {
  for (long cents = -2000000; cents <= 2000000; cents += 7) {
    const long whole = std::labs(cents) / 100;
    const long part = std::labs(cents) % 100;
    char typed[32];
    std::snprintf(typed, sizeof typed, "%s%ld.%02ld", cents < 0 ? "-" : "", whole, part);
    ASSERT_EQ(FormatReal(ToReal48(static_cast<double>(cents) / 100.0), 1, 2), typed);
  }
  // Large amounts too, up to about a billion (still 2 exact decimals).
  for (long cents = 99999999000; cents <= 99999999999; cents += 13) {
    char typed[32];
    std::snprintf(typed, sizeof typed, "%ld.%02ld", cents / 100, cents % 100);
    ASSERT_EQ(FormatReal(ToReal48(static_cast<double>(cents) / 100.0), 1, 2), typed);
  }
}

// Away from exact halves, the digits are those of the exact binary value.
TEST(FormatReal, AgreesWithTheCLibraryAwayFromHalves) {
  unsigned seed = 12345;
  for (int i = 0; i < 100000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double value = (static_cast<double>(seed) - 2147483648.0) / 997.0;
    const int decimals = static_cast<int>(seed >> 29) % 5;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
    std::string text = expected;
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
    ASSERT_EQ(FormatReal(value, 1, decimals), text) << value;
  }
}

}  // namespace
