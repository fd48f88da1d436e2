// SPDX-License-Identifier: GPL-3.0-or-later
// The line editor in both modes, the Hebrew keyboard and the number box.
#include <gtest/gtest.h>

#include "core/amounts/real48.h"
#include "input_test_fixture.h"
#include "platform/video.h"
#include "screen/hebrew_keymap.h"
#include "screen/input_number.h"
#include "screen/line_editor.h"

namespace {

// Checks how typed keys become field contents, from the single-key Hebrew map through EditLine to
// the number box. The edit tests queue a script before the call, since the call reads keys until
// one of them ends it; the text is returned and the ending key comes back through the last
// argument. KeysRanOut() being false shows that the script itself ended the edit. EditLine takes
// the column of the field's right end, the row and the length, then switches for Hebrew typing,
// leaving on navigation keys and blanking the field first.
struct KeyMapCase {
  char key;
  uint8_t written;
};

// The letters cover all 27 codes from 0x80 to 0x9A; the keys '/' and 'W' give punctuation instead.
TEST(HebrewKeyMapTest, EveryKeyOfTheHebrewKeyboardInBothCases) {
  const KeyMapCase cases[] = {
      {'T', 0x80}, {'C', 0x81}, {'D', 0x82}, {'S', 0x83}, {'V', 0x84}, {'U', 0x85},
      {'Z', 0x86}, {'J', 0x87}, {'Y', 0x88}, {'H', 0x89}, {'L', 0x8A}, {'F', 0x8B},
      {'K', 0x8C}, {'O', 0x8D}, {'N', 0x8E}, {'I', 0x8F}, {'B', 0x90}, {'X', 0x91},
      {'G', 0x92}, {';', 0x93}, {'P', 0x94}, {'.', 0x95}, {'M', 0x96}, {'E', 0x97},
      {'R', 0x98}, {'A', 0x99}, {',', 0x9A}, {'/', '.'},   {'W', ','},
  };
  for (const KeyMapCase& c : cases) {
    EXPECT_EQ(HebrewKeyMap(static_cast<uint8_t>(c.key)), c.written) << c.key;
    // Punctuation keys have no lower case to try. For 'T' the sum is 84 - 65 + 97 = 116, which is
    // 't'.
    if (c.key >= 'A' && c.key <= 'Z') {
      EXPECT_EQ(HebrewKeyMap(static_cast<uint8_t>(c.key - 'A' + 'a')), c.written) << c.key;
    }
  }
}

// Q is the one Latin letter without an entry. The codes from 0x80 up are already Hebrew letters,
// so mapping a letter a second time must leave it alone.
TEST(HebrewKeyMapTest, KeysOutsideTheTableComeBackAsTyped) {
  for (uint8_t key : {uint8_t{'Q'}, uint8_t{'q'}, uint8_t{'1'}, uint8_t{' '}, uint8_t{'-'},
                      uint8_t{'<'}, uint8_t{0x80}, uint8_t{0x94}, uint8_t{0x9A}, uint8_t{0xC4}})
    EXPECT_EQ(HebrewKeyMap(key), key) << int(key);
}

class LineEditorTest : public InputTest {};

TEST_F(LineEditorTest, HebrewTypingGrowsToTheLeftFromTheFieldsRightEnd) {
  Keys("\"SCR\" Enter");
  uint8_t key = 0;
  std::string result = EditLine(65, 10, 27, 1, 0, 1, key);
  EXPECT_EQ(CellChar(10, 65), 0x83);  // dalet
  EXPECT_EQ(CellChar(10, 64), 0x81);  // bet
  EXPECT_EQ(CellChar(10, 63), 0x98);  // resh
  // A Hebrew result holds all 27 cells in screen order, blanks included, so the letter typed last
  // comes first among the three.
  EXPECT_EQ(result, std::string(24, ' ') + "\x98\x81\x83");
  EXPECT_EQ(key, 13);
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(LineEditorTest, HebrewModeWritesUnmappedKeysInTheCaseTyped) {
  struct Case {
    const char* script;
    uint8_t written;
  } cases[] = {{"\"q\"", 'q'}, {"\"Q\"", 'Q'}, {"\"t\"", 0x80}, {"\"T\"", 0x80},
               {"\"1\"", '1'}, {"0x94", 0x94}};
  for (const Case& c : cases) {
    Keys(std::string(c.script) + " Enter");
    uint8_t key = 0;
    // The rounds share one field, so it is blanked first; otherwise the letter of the round before
    // would still be there.
    std::string result = EditLine(20, 5, 4, 1, 0, 1, key);
    EXPECT_EQ(result, std::string("   ") + static_cast<char>(c.written)) << c.script;
    EXPECT_FALSE(KeysRanOut()) << c.script;
  }
}

TEST_F(LineEditorTest, HebrewFullFieldTakesNoMoreCharactersNorBackspace) {
  FillScreenWithDots();
  // Field of 3 cells, columns 8..10; the fourth letter and the Backspace are
  // ignored, the cell left of the field keeps its dot.
  Keys("\"TCDV\" Bksp Enter");
  uint8_t key = 0;
  // The clear switch is off because clearing also blanks the cell left of the field, whose dot is
  // checked below.
  std::string result = EditLine(10, 5, 3, 1, 0, 0, key);
  EXPECT_EQ(result, "\x82\x81\x80");
  EXPECT_EQ(CellChar(5, 7), '.');
  EXPECT_EQ(key, 13);
  EXPECT_FALSE(KeysRanOut());

  // Right moves the cursor back into the full field, onto the last letter;
  // Backspace there blanks the cell under the cursor and the one right of it.
  Keys("\"TCD\" Right Bksp Enter");
  result = EditLine(10, 6, 3, 1, 0, 0, key);
  // With the field full the cursor stands in column 7. Right takes it to column 8, and Backspace
  // blanks columns 8 and 9, leaving the first letter in column 10.
  EXPECT_EQ(result, "  \x80");
  EXPECT_EQ(CellChar(6, 7), '.');
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(LineEditorTest, HebrewBackspaceRemovesTheLastLetterTyped) {
  Keys("\"TC\" Bksp \"D\" Enter");
  uint8_t key = 0;
  std::string result = EditLine(10, 5, 3, 1, 0, 1, key);
  // C stood in column 9 with the cursor in column 8. Backspace blanks both and steps back to
  // column 9, where D is then written.
  EXPECT_EQ(result, std::string(" ") + "\x82\x80");
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(LineEditorTest, HebrewWithoutClearEditsOverTheTextShown) {
  FillScreenWithDots();
  // Puts "abc" into columns 8 to 10 by hand, two bytes a cell and 160 a row: column 8 of row 5 is
  // byte 654.
  for (int c = 8; c <= 10; ++c) VideoMemory()[(5 - 1) * 160 + (c - 1) * 2] = static_cast<uint8_t>('a' + c - 8);
  Keys("\"T\" Enter");
  uint8_t key = 0;
  std::string result = EditLine(10, 5, 3, 1, 0, 0, key);
  // T replaces the c at the right end, while a and b, never typed, are part of the result.
  EXPECT_EQ(result, "ab\x80");
  EXPECT_EQ(CellChar(5, 7), '.');
}

TEST_F(LineEditorTest, ClearBlanksTheFieldAndTheCellLeftOfIt) {
  FillScreenWithDots();
  Keys("Enter");
  uint8_t key = 0;
  std::string result = EditLine(10, 5, 3, 0, 0, 1, key);
  EXPECT_EQ(result, "");
  // The six columns from 6 to 11 show both limits: 7 to 10 are blank, and the dots on either side
  // survive.
  EXPECT_EQ(ScreenText(5, 6, 6), ".    .");
}

// Left and Right move without erasing, and what lies at or beyond the cursor is dropped: after
// "123" and two Lefts the cursor is on the 2, so "1" is returned. Backspace at the start of the
// field does nothing.
TEST_F(LineEditorTest, LatinResultEndsAtTheCursor) {
  struct Case {
    const char* script;
    const char* result;
  } cases[] = {
      {"\"123\" Enter", "123"},
      {"\"123\" Left Left Enter", "1"},
      {"\"123\" Left Left Right Enter", "12"},
      {"Bksp Bksp \"7\" Enter", "7"},
      {"\"12\" Bksp \"5\" Enter", "15"},
  };
  for (const Case& c : cases) {
    Keys(std::string(c.script));
    uint8_t key = 0;
    std::string result = EditLine(20, 5, 10, 0, 0, 1, key);
    EXPECT_EQ(result, c.result) << c.script;
    EXPECT_EQ(key, 13) << c.script;
    EXPECT_FALSE(KeysRanOut()) << c.script;
  }
}

TEST_F(LineEditorTest, LatinFullFieldIgnoresFurtherCharacters) {
  FillScreenWithDots();
  Keys("\"1234\" Enter");
  uint8_t key = 0;
  std::string result = EditLine(10, 5, 3, 0, 0, 1, key);
  EXPECT_EQ(result, "123");
  EXPECT_EQ(CellChar(5, 11), '.');
}

TEST_F(LineEditorTest, NavigationKeysEndTheEditOnlyWithNavExit) {
  Keys("\"ab\" Up");
  uint8_t key = 0;
  std::string result = EditLine(10, 5, 5, 0, 1, 1, key);
  EXPECT_EQ(key, 72);
  EXPECT_EQ(result, "ab");

  Keys("\"T\" PgDn");
  result = EditLine(10, 6, 3, 1, 1, 1, key);
  EXPECT_EQ(key, 81);
  EXPECT_EQ(result, "  \x80");

  // Without the switch the four keys are passed over and the text stays whole until Enter.
  Keys("\"ab\" Up Down PgUp PgDn Enter");
  result = EditLine(10, 7, 5, 0, 0, 1, key);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(result, "ab");
  EXPECT_FALSE(KeysRanOut());
}

// The navigation switch is off here, so these keys end an edit regardless of it. Esc is reported
// by its character, 27, the others by scan code, such as 63 for F5.
TEST_F(LineEditorTest, FunctionAndCommandKeysEndEveryEdit) {
  const struct {
    const char* script;
    uint8_t key;
  } cases[] = {{"F5", 63}, {"F1", 59}, {"F10", 68}, {"Alt+F1", 104}, {"Alt+P", 25}, {"Esc", 27}};
  for (int hebrew = 0; hebrew <= 1; ++hebrew) {
    for (const auto& c : cases) {
      Keys(c.script);
      uint8_t key = 0;
      EditLine(30, 5, 5, hebrew, 0, 1, key);
      EXPECT_EQ(key, c.key) << c.script << " hebrew " << hebrew;
      EXPECT_FALSE(KeysRanOut()) << c.script;
    }
  }
}

TEST_F(LineEditorTest, ControlCharactersAreNotWrittenIntoTheField) {
  Keys("0x07 0x0A Tab \"T\" Enter");
  uint8_t key = 0;
  std::string result = EditLine(10, 5, 3, 1, 0, 1, key);
  EXPECT_EQ(result, "  \x80");
  // Character 0x0D ends the edit just as Enter does, unlike the other control characters.
  Keys("0x07 \"1\" 0x0D");
  result = EditLine(10, 6, 3, 0, 0, 1, key);
  EXPECT_EQ(result, "1");
}

TEST_F(LineEditorTest, FieldAtTheScreensEdgesStaysOnTheScreen) {
  // A Hebrew field starting in column 1: the cursor runs off the left edge
  // when it is full, and no more letters are taken.
  Keys("\"TCDV\" Enter");
  uint8_t key = 0;
  std::string result = EditLine(3, 25, 3, 1, 0, 1, key);
  EXPECT_EQ(result, "\x82\x81\x80");
  // A Latin field ending in column 80 of the last row never scrolls the screen.
  FillScreenWithDots();
  Keys("\"abcd\" Enter");
  result = EditLine(80, 25, 3, 0, 0, 1, key);
  EXPECT_EQ(result, "abc");
  // A scroll would carry the c from the last row up into this cell.
  EXPECT_EQ(CellChar(24, 80), '.');
  EXPECT_EQ(ScreenText(25, 77, 4), " abc");
}

class InputNumberTest : public InputTest {};

TEST_F(InputNumberTest, BoxGeometryFieldAndPrompt) {
  FillScreenWithDots();
  Keys("dump \"12\" Enter");
  uint8_t key = 0;
  const std::string_view prompt = "ךס"_cp;
  // The box starts one column right of and one row below the position passed in; the field starts
  // at column 44 of row 17.
  Real48 value = InputNumber(40, 15, 3, 2, prompt, key);
  EXPECT_EQ(ToDouble(value), 12.0);
  EXPECT_EQ(key, 13);
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& s = Dumps()[0];
  EXPECT_EQ(headless_test::SnapshotChar(s, 16, 41), 0xC9);  // double frame corners
  EXPECT_EQ(headless_test::SnapshotChar(s, 16, 74), 0xBB);
  EXPECT_EQ(headless_test::SnapshotChar(s, 18, 41), 0xC8);
  EXPECT_EQ(headless_test::SnapshotChar(s, 18, 74), 0xBC);
  EXPECT_EQ(headless_test::SnapshotChar(s, 16, 40), '.');
  EXPECT_EQ(headless_test::SnapshotChar(s, 16, 75), '.');
  EXPECT_EQ(headless_test::SnapshotChar(s, 15, 41), '.');
  EXPECT_EQ(headless_test::SnapshotChar(s, 19, 41), '.');
  EXPECT_EQ(ScreenText(17, 70, 2), std::string(prompt));
  EXPECT_EQ(CellChar(17, 72), ' ');
  EXPECT_EQ(ScreenText(17, 44, 3), "12 ");
  EXPECT_EQ(StackDepth, 1);  // the box is left open for the caller
  EXPECT_TRUE(CursorHidden());
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(InputNumberTest, TextThatIsNoNumberIsEditedAgain) {
  Keys("\"12x\" Enter dump \"7\" Enter");
  uint8_t key = 0;
  Real48 value = InputNumber(40, 15, 3, 2, "ךס"_cp, key);
  ASSERT_EQ(Dumps().size(), 1u);
  // The wrong text stays in the field; typing overwrites it from its start.
  EXPECT_EQ(headless_test::SnapshotChar(Dumps()[0], 17, 44), '1');
  EXPECT_EQ(headless_test::SnapshotChar(Dumps()[0], 17, 46), 'x');
  // The 7 covers just the first cell. The old "2x" is still on the screen, but the text ends at
  // the cursor, so the value is 7 and not another refusal.
  EXPECT_EQ(ScreenText(17, 44, 3), "72x");
  EXPECT_EQ(ToDouble(value), 7.0);
  EXPECT_EQ(key, 13);
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(InputNumberTest, ResultsOfTheEndingKeys) {
  const struct {
    const char* script;
    double value;
    uint8_t key;
    // The cursor is expected hidden where the field's content was accepted, and visible after Esc
    // and Alt+F1, which give 0 whatever was typed.
    bool cursorHidden;
  } cases[] = {
      {"\"12.5\" Enter", 12.5, 13, true},
      {"Enter", 0.0, 13, true},
      {"\" 5\" Enter", 0.0, 13, true},  // a leading blank counts as empty
      {"\"-3\" Enter", -3.0, 13, true},
      {"\"99\" Esc", 0.0, 27, false},
      {"\"99\" Alt+F1", 0.0, 104, false},
      {"\"42\" F2", 42.0, 60, true},
  };
  for (const auto& c : cases) {
    // A framed call leaves its box open, so each round has to start from an empty stack.
    ResetWindowStack();
    Keys(c.script);
    uint8_t key = 0;
    Real48 value = InputNumber(10, 5, 5, 1, "", key);
    EXPECT_EQ(ToDouble(value), c.value) << c.script;
    EXPECT_EQ(key, c.key) << c.script;
    EXPECT_EQ(CursorHidden(), c.cursorHidden) << c.script;
    EXPECT_FALSE(KeysRanOut()) << c.script;
  }
}

TEST_F(InputNumberTest, ThousandsCommasAreReadAndADecimalCommaIsRefusedAloud) {
  Keys("\"1,200.5\" Enter");
  uint8_t key = 0;
  EXPECT_EQ(ToDouble(InputNumber(10, 5, 10, 1, "", key)), 1200.5);
  EXPECT_FALSE(KeysRanOut());

  // "1,5" is said to be wrong for three seconds and stays in the field to be
  // typed over; the screen under the message comes back.
  ResetWindowStack();
  FillScreenWithDots();
  DumpDelays(true);
  // The script has no dump of its own; the one snapshot comes from the delay while the message is
  // showing.
  Keys("\"1,5\" Enter \"1.5\" Enter");
  const double value = ToDouble(InputNumber(10, 5, 10, 1, "", key));
  EXPECT_EQ(value, 1.5);
  ASSERT_EQ(Dumps().size(), 1u);
  const std::string_view message = "הדוקנ םידילקמ רבשל ;םיפלא ןיב קר דירפמ קיספ"_cp;
  EXPECT_NE(headless_test::SnapshotText(Dumps()[0], 10, 1, 80).find(message), std::string::npos);
  EXPECT_EQ(headless_test::SnapshotText(Dumps()[0], 7, 14, 3), "1,5");
  // The dots filled in beforehand tell a restored row from one that was merely blanked.
  EXPECT_EQ(ScreenText(10, 1, 80), std::string(80, '.'));
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(InputNumberTest, WithoutFrameNoWindowIsOpened) {
  Keys("\"3\" Enter");
  uint8_t key = 0;
  Real48 value = InputNumber(10, 5, 4, 0, "ךס"_cp, key);
  EXPECT_EQ(ToDouble(value), 3.0);
  EXPECT_EQ(StackDepth, 0);
  // The prompt keeps its place without a frame, 30 columns right and 2 rows down: 10, 5 gives 40,
  // 7 as 40, 15 gave 70, 17 in the framed box.
  EXPECT_EQ(ScreenText(7, 40, 2), std::string("ךס"_cp));
}

}  // namespace
