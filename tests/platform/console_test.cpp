// SPDX-License-Identifier: GPL-3.0-or-later
// The text window: wrap, scroll, insert and delete line, controls, colours.
#include <gtest/gtest.h>

#include "support/headless_fixture.h"
#include "platform/console.h"
#include "platform/video.h"

using headless_test::ScreenText;

class ConsoleTest : public HeadlessTest {};

TEST_F(ConsoleTest, WritingTheWindowsLastCellScrollsTheWindowOnly) {
  GotoXY(1, 1);
  Write("outside");  // row 1, outside the window to come
  Window(11, 5, 15, 7);
  SetTextAttr(0x1E);
  Write("AAAAABBBBBCCCCC");  // fills the 5 x 3 window exactly
  // The last cell wrapped and scrolled: row 1 of the window is now B.
  EXPECT_EQ(ScreenText(5, 11, 5), "BBBBB");
  EXPECT_EQ(ScreenText(6, 11, 5), "CCCCC");
  EXPECT_EQ(ScreenText(7, 11, 5), "     ");
  EXPECT_EQ(CellAttr(7, 11), 0x1E);  // the scrolled-in row takes the attribute
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 3);
  // Nothing outside the window moved.
  EXPECT_EQ(ScreenText(1, 1, 7), "outside");
  EXPECT_EQ(ScreenText(5, 10, 1), " ");
  EXPECT_EQ(CellAttr(5, 16), 0x07);
}

TEST_F(ConsoleTest, WrapMovesToTheWindowsLeftColumn) {
  Window(21, 2, 24, 10);
  Write("123456");
  EXPECT_EQ(ScreenText(2, 21, 4), "1234");
  EXPECT_EQ(ScreenText(3, 21, 2), "56");
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(CursorRow0(), 2);
  EXPECT_EQ(CursorColumn0(), 22);
}

TEST_F(ConsoleTest, ControlCharacters) {
  Window(5, 5, 20, 6);
  Write("abc\bX");  // backspace steps left without erasing
  EXPECT_EQ(ScreenText(5, 5, 3), "abX");
  Write("\rZ");
  EXPECT_EQ(ScreenText(5, 5, 3), "ZbX");
  Write("\n");  // line feed keeps the column
  EXPECT_EQ(WhereX(), 2);
  EXPECT_EQ(WhereY(), 2);
  Write("\n");  // at the bottom: scrolls
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(ScreenText(5, 5, 3), "   ");
  GotoXY(1, 1);
  Write("\b\b");  // no further than the left edge
  EXPECT_EQ(WhereX(), 1);
  Write("\a");
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(ScreenText(5, 5, 1), " ");  // the bell is not a glyph
  Write(std::string_view("\x01\x00", 2));  // other control bytes are glyphs
  EXPECT_EQ(CellChar(5, 5), 0x01);
  EXPECT_EQ(CellChar(5, 6), 0x00);
}

TEST_F(ConsoleTest, InsertAndDeleteLineStayInsideTheWindow) {
  for (int r = 1; r <= 6; ++r) {
    GotoXY(1, r);
    Write(std::string(80, static_cast<char>('0' + r)));
  }
  Window(11, 2, 20, 5);
  SetTextAttr(0x4F);
  GotoXY(3, 2);  // screen row 3
  InsLine();
  EXPECT_EQ(ScreenText(2, 11, 10), "2222222222");
  EXPECT_EQ(ScreenText(3, 11, 10), "          ");
  EXPECT_EQ(CellAttr(3, 11), 0x4F);
  EXPECT_EQ(ScreenText(4, 11, 10), "3333333333");
  EXPECT_EQ(ScreenText(5, 11, 10), "4444444444");  // 5555 fell off the window
  EXPECT_EQ(ScreenText(6, 11, 10), "6666666666");  // below the window: untouched
  EXPECT_EQ(ScreenText(3, 1, 10), "3333333333");   // left of the window: untouched
  EXPECT_EQ(ScreenText(3, 21, 3), "333");
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);

  GotoXY(1, 1);
  DelLine();
  EXPECT_EQ(ScreenText(2, 11, 10), "          ");
  EXPECT_EQ(ScreenText(3, 11, 10), "3333333333");
  EXPECT_EQ(ScreenText(4, 11, 10), "4444444444");
  EXPECT_EQ(ScreenText(5, 11, 10), "          ");
  EXPECT_EQ(CellAttr(5, 15), 0x4F);
  EXPECT_EQ(ScreenText(1, 11, 10), "1111111111");
}

TEST_F(ConsoleTest, ClearingUsesTheAttributeAndTheWindow) {
  Write(std::string(80 * 3, 'x'));
  Window(3, 1, 6, 2);
  TextBackground(1);
  TextColor(14);
  EXPECT_EQ(TextAttr(), 0x1E);
  GotoXY(2, 1);
  ClrEol();
  EXPECT_EQ(ScreenText(1, 1, 8), "xxx   xx");
  EXPECT_EQ(CellAttr(1, 4), 0x1E);
  EXPECT_EQ(CellAttr(1, 3), 0x07);
  ClrScr();
  EXPECT_EQ(ScreenText(2, 1, 8), "xx    xx");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

TEST_F(ConsoleTest, WindowAndGotoRejectBadCoordinates) {
  Window(10, 10, 20, 12);
  Window(0, 1, 80, 25);
  Window(5, 5, 4, 6);
  Window(1, 1, 81, 25);
  EXPECT_EQ(WindowLeft(), 10);
  EXPECT_EQ(WindowTop(), 10);
  EXPECT_EQ(WindowRight(), 20);
  EXPECT_EQ(WindowBottom(), 12);
  GotoXY(5, 2);
  GotoXY(12, 1);
  GotoXY(1, 4);
  GotoXY(0, 1);
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 2);
}

TEST_F(ConsoleTest, ColoursAndBlink) {
  SetTextAttr(0x00);
  TextColor(15);
  TextBackground(5);
  EXPECT_EQ(TextAttr(), 0x5F);
  TextColor(4 + 128);
  EXPECT_EQ(TextAttr(), 0xD4);
  TextBackground(15);  // taken modulo 8
  EXPECT_EQ(TextAttr(), 0xF4);
  TextColor(2);
  EXPECT_EQ(TextAttr(), 0x72);
}

TEST_F(ConsoleTest, TextModeResetsAndMonoKeepsMode7) {
  Window(2, 2, 10, 10);
  SetTextAttr(0x1F);
  Write("abc");
  TextMode(2);
  EXPECT_EQ(VideoMode(), 2);
  EXPECT_EQ(WindowRight(), 80);
  EXPECT_EQ(TextAttr(), 0x07);
  EXPECT_EQ(CellChar(2, 2), ' ');
  EXPECT_EQ(CellAttr(2, 2), 0x07);
  SetMono(true);
  TextMode(2);
  EXPECT_EQ(VideoMode(), 7);
}
