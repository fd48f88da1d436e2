// SPDX-License-Identifier: GPL-3.0-or-later
// Month names and right-aligning texts.
#include "core/amounts/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The names as CP862 bytes in visual order (0x80 is the first letter).
const char* const kExpectedNames[13] = {
    nullptr,
    "\x98\x80\x85\x90\x89",          // January
    "\x98\x80\x85\x98\x81\x94",      // February
    "\x95\x98\x8E",                  // March
    "\x8C\x89\x98\x94\x80",          // April
    "\x89\x80\x8E",                  // May
    "\x89\x90\x85\x89",              // June
    "\x89\x8C\x85\x89",              // July
    "\x88\x91\x85\x82\x85\x80",      // August
    "\x98\x81\x8E\x88\x94\x91",      // September
    "\x98\x81\x85\x88\x97\x85\x80",  // October
    "\x98\x81\x8E\x81\x85\x90",      // November
    "\x98\x81\x8E\x96\x83",          // December
};

TEST(MonthName, HebrewNamesInVisualOrder) {
  for (int month = 1; month <= 12; ++month) {
    std::string dest = "old";
    MonthName(month, dest);
    EXPECT_EQ(dest, kExpectedNames[month]) << month;
    EXPECT_EQ(MonthName(month), kExpectedNames[month]) << month;
    EXPECT_LE(dest.size(), 10u) << month;  // fits a String[10]
  }
}

TEST(MonthName, OtherValuesLeaveTheDestinationAlone) {
  for (int month : {0, 13, -1, 255}) {
    std::string dest = "unchanged";
    MonthName(month, dest);
    EXPECT_EQ(dest, "unchanged") << month;
    EXPECT_TRUE(MonthName(month).empty()) << month;
  }
}

TEST(PadLeft, RightAlignsInTheWidth) {
  const struct {
    const char* text;
    int width;
    const char* padded;
  } cases[] = {
      {"abc", 5, "  abc"},
      {"12.50", 10, "     12.50"},
      {"abc", 3, "abc"},       // as long as the width: unchanged
      {"abcdef", 3, "abcdef"}, // longer: unchanged, never cut
      {"", 4, "    "},
      {"abc", 0, "abc"},
      {"abc", -5, "abc"},
      {"\x98\x80\x85\x90\x89", 7, "  \x98\x80\x85\x90\x89"},  // one column a letter
  };
  for (const auto& c : cases) EXPECT_EQ(PadLeft(c.text, c.width), c.padded) << c.text << " " << c.width;
  EXPECT_EQ(PadLeft("x", 1000000).size(), 255u);
}

}  // namespace
