// SPDX-License-Identifier: GPL-3.0-or-later
// The date field used as a month-and-year field and with all three parts.
#include <gtest/gtest.h>

#include "input_test_fixture.h"
#include "platform/video.h"
#include "screen/date_field.h"

namespace {

class DateFieldTest : public InputTest {
 protected:
  struct Outcome {
    uint8_t day = 0xEE, month = 0xEE, year = 0xEE, key = 0;
  };
  Outcome Run(uint8_t day, uint8_t month, uint8_t year, std::string_view script,
              std::string_view prompt = "Prompt") {
    Keys(script);
    Outcome o;
    EditDate(37, 21, day, month, year, o.day, o.month, o.year, prompt, o.key);
    EXPECT_FALSE(KeysRanOut()) << script;
    return o;
  }
};

TEST_F(DateFieldTest, MonthAndYearTypedOverWithTheLastDigitAsKey) {
  FillScreenWithDots();
  Outcome o = Run(0, 5, 94, "dump \"1195\"");
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(headless_test::SnapshotRowUtf8(Dumps()[0], 21).substr(36, 13), "05/94 Prompt.");
  EXPECT_EQ(ScreenText(21, 37, 5), "11/95");
  EXPECT_EQ(o.day, 0);
  EXPECT_EQ(o.month, 11);
  EXPECT_EQ(o.year, 95);
  EXPECT_EQ(o.key, '5');
  EXPECT_TRUE(CursorHidden());
}

TEST_F(DateFieldTest, EndingKeysAndTheValuesKept) {
  const struct {
    const char* script;
    uint8_t month, year, key;
  } cases[] = {
      {"Enter Enter", 5, 94, 13},
      {"\"2\" \"1\" \"3\" Enter", 13, 94, 13},  // 2 is no first digit of a month
      {"Up", 5, 94, 72},
      {"Esc", 5, 94, 27},
      {"Down", 5, 94, 80},
      {"\"11\" Up", 11, 94, 72},        // the month completed before is kept
      {"\"1\" Esc", 5, 94, 27},         // a lone first digit is not stored
      {"\"11\" \"9\" Up", 11, 94, 72},
      {"Left \"0\" \"7\" Enter", 7, 94, 13},      // Left on the month stays there
      {"Bksp \"0\" \"7\" Enter", 7, 94, 13},
      {"\"1\" Bksp \"0\" \"6\" Enter", 6, 94, 13},  // Backspace restarts the month
      {"Right \"96\"", 5, 96, '6'},
      {"\"M\" \"96\"", 5, 96, '6'},     // a typed M is the Right arrow
      {"Right Right", 5, 94, 77},       // leaving the year to the right
      {"Enter Left \"0\" \"3\" Enter", 3, 94, 13},  // back from the year to the month
      {"Enter \"K\" \"0\" \"3\" Enter", 3, 94, 13},
      {"\"H\"", 5, 94, 72},
      {"\"P\"", 5, 94, 80},
      {"\"x\" F1 \"a\" \"12\" \"x\" Home \"34\"", 12, 34, '4'},  // other keys ignored
  };
  for (const auto& c : cases) {
    Outcome o = Run(0, 5, 94, c.script);
    EXPECT_EQ(o.month, c.month) << c.script;
    EXPECT_EQ(o.year, c.year) << c.script;
    EXPECT_EQ(o.key, c.key) << c.script;
    EXPECT_EQ(o.day, 0) << c.script;
  }
}

TEST_F(DateFieldTest, YearZeroShowsAndEditsOnlyTheMonth) {
  FillScreenWithDots();
  Outcome o = Run(0, 5, 0, "dump \"12\"");
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(headless_test::SnapshotRowUtf8(Dumps()[0], 21).substr(36, 11), "05/ Prompt.");
  EXPECT_EQ(o.month, 12);
  EXPECT_EQ(o.year, 0);
  EXPECT_EQ(o.key, '2');

  o = Run(0, 5, 0, "Right");
  EXPECT_EQ(o.key, 77);
  o = Run(0, 5, 0, "Enter");
  EXPECT_EQ(o.key, 13);
}

TEST_F(DateFieldTest, FullDateWithDayDigitRanges) {
  // The day's first digit takes 0..3 only.
  Outcome o = Run(1, 2, 3, "dump \"4\" \"31\" \"2\" \"12\" \"99\"");
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(headless_test::SnapshotRowUtf8(Dumps()[0], 21).substr(36, 15), "01/02/03 Prompt");
  EXPECT_EQ(o.day, 31);
  EXPECT_EQ(o.month, 12);
  EXPECT_EQ(o.year, 99);
  EXPECT_EQ(o.key, '9');
  EXPECT_EQ(ScreenText(21, 37, 8), "31/12/99");

  // Left from the month goes back to the day; Right from a second digit on.
  o = Run(1, 2, 3, "Enter Left \"2\" Right \"1\" Right \"07\"");
  EXPECT_EQ(o.day, 1);
  EXPECT_EQ(o.month, 2);
  EXPECT_EQ(o.year, 7);
  EXPECT_EQ(o.key, '7');
}

TEST_F(DateFieldTest, AMonthTypedAsZeroDisappearsFromTheLine) {
  FillScreenWithDots();
  Outcome o = Run(0, 5, 94, "\"00\" dump Left Enter", "Prompt");
  ASSERT_EQ(Dumps().size(), 1u);
  // The line is drawn again without the month; its old tail is blanked.
  EXPECT_EQ(headless_test::SnapshotRowUtf8(Dumps()[0], 21).substr(36, 14), "94 Prompt   ..");
  EXPECT_EQ(o.month, 0);
  EXPECT_EQ(o.year, 94);
  EXPECT_EQ(o.key, 13);
}

}  // namespace
