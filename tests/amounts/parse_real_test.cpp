// SPDX-License-Identifier: GPL-3.0-or-later
// Reading numbers typed by the user.
#include "core/amounts/parse_real.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

struct ParseCase {
  const char* text;
  double value;  // as stored in a Real48
  int errorPosition;
};

TEST(ParseReal, Table) {
  const ParseCase cases[] = {
      {"  12.5", 12.5, 0},
      {"12.5 ", 0, 5},  // a trailing blank does not fit
      {"1,5", 0, 2},
      {"", 0, 1},
      {"   ", 0, 4},  // nothing after the blanks: the text ended too early
      {"-", 0, 2},
      {"+", 0, 2},
      {"12", 12, 0},
      {"-12.34", -12.34, 0},
      {"+7", 7, 0},
      {"00012", 12, 0},
      {".5", 0.5, 0},
      {"-.5", -0.5, 0},
      {"5.", 5, 0},
      {".", 0, 0},  // the point alone is a number: 0
      {"-0", 0, 0},
      {"1e3", 1000, 0},
      {"1E+2", 100, 0},
      {"2.5e-1", 0.25, 0},
      {"1e38", 1e38, 0},
      {"1.7014118346e38", 1.7014118346e38, 0},
      {"2E-2", 0.02, 0},
      {"1e-63", 0, 0},  // below the smallest Real48: zero
      {"1e", 0, 3},
      {"1e+", 0, 4},
      {"1e-x", 0, 4},
      {"1e64", 0, 4},   // the digit that takes the exponent past 63
      {"1e063", 0, 1},  // an exponent within range, a value too large
      {"1.8e38", 0, 1},
      {"  -9e50", 0, 3},
      {"abc", 0, 1},
      {"12a", 0, 3},
      {"--1", 0, 2},
      {"1.2.3", 0, 4},
      {"0x10", 0, 2},
      {" 1 2", 0, 3},
      {"\x80", 0, 1},  // a Hebrew letter
      {"e5", 0, 1},
  };
  for (const ParseCase& c : cases) {
    const ParsedReal parsed = ParseReal(c.text);
    EXPECT_EQ(parsed.errorPosition, c.errorPosition) << '"' << c.text << '"';
    EXPECT_EQ(parsed.value, ToReal48(c.value)) << '"' << c.text << '"';
  }
}

// An amount may group its thousands with commas; any other comma is refused
// as misplaced, never read as a decimal comma nor dropped.
TEST(ParseAmount, Table) {
  const struct {
    const char* text;
    double value;
    int errorPosition;
    bool misplacedComma;
  } cases[] = {
      {"1,200.5", 1200.5, 0, false},
      {"1,200", 1200, 0, false},
      {"12,345,678", 12345678, 0, false},
      {"-1,000.25", -1000.25, 0, false},
      {"  999,999", 999999, 0, false},
      {"1200.5", 1200.5, 0, false},  // no comma: as ParseReal
      {"12.5", 12.5, 0, false},
      {"1,5", 0, 2, true},           // a decimal comma is not 15
      {"12,50", 0, 3, true},
      {"1,2345", 0, 2, true},
      {",500", 0, 1, true},
      {"1234,567", 0, 5, true},      // a first group of four digits
      {"1,200,", 0, 6, true},
      {"1,,200", 0, 2, true},
      {"1,200,5", 0, 6, true},       // the comma before the short group
      {"1.5,0", 0, 4, true},         // a comma after the point
      {"1,200.5,0", 0, 8, true},
      {"1,200x", 0, 6, false},       // another fault, counted as typed
      {"1,200 ", 0, 6, false},
      {"1,200.", 1200, 0, false},
      {"12x", 0, 3, false},
      {"", 0, 1, false},
  };
  for (const auto& c : cases) {
    const ParsedAmount parsed = ParseAmount(c.text);
    EXPECT_EQ(parsed.errorPosition, c.errorPosition) << '"' << c.text << '"';
    EXPECT_EQ(parsed.misplacedComma, c.misplacedComma) << '"' << c.text << '"';
    EXPECT_EQ(parsed.value, ToReal48(c.value)) << '"' << c.text << '"';
  }
}

// The value is the nearest Real48 of the decimal number.
TEST(ParseReal, ValueIsTheNearestReal48) {
  const char* texts[] = {"0.1", "12.34", "99999.99", "-0.01", "3.14159265358979", "1.0302"};
  const double values[] = {0.1, 12.34, 99999.99, -0.01, 3.14159265358979, 1.0302};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ParseReal(texts[i]).value, ToReal48(values[i])) << texts[i];
}

// Many digits still read; a value too large fails at its first character.
TEST(ParseReal, LongTexts) {
  const std::string manyNines(300, '9');
  EXPECT_EQ(ParseReal(manyNines).errorPosition, 1);
  EXPECT_EQ(ParseReal("0." + std::string(300, '0') + "1").errorPosition, 0);
  EXPECT_EQ(ParseReal("0." + std::string(300, '0') + "1").value, Real48{});
  EXPECT_EQ(ToDouble(ParseReal(std::string(30, '0') + "42").value), 42.0);
  // Beyond what a double holds: too large fails, too small (even with the
  // exponent pulling it up) is zero.
  EXPECT_EQ(ParseReal(std::string(400, '9')).errorPosition, 1);
  EXPECT_EQ(ParseReal("-" + std::string(400, '9') + ".5").errorPosition, 1);
  EXPECT_EQ(ParseReal("0." + std::string(400, '0') + "1e63").errorPosition, 0);
  EXPECT_EQ(ParseReal("0." + std::string(400, '0') + "1e63").value, Real48{});
}

// The decimal point is '.' whatever the locale (the terminal front end sets
// the user's).
TEST(ParseReal, ThePointIsAPointInEveryLocale) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  bool tried = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
    tried = true;
    EXPECT_EQ(ParseReal("12.5").value, ToReal48(12.5)) << name;
    EXPECT_EQ(ParseReal("1,5").errorPosition, 2) << name;
  }
  std::setlocale(LC_NUMERIC, before.c_str());
  if (!tried) GTEST_SKIP() << "no locale with a decimal comma here";
}

}  // namespace
