// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/video.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/frame.h"
#include "screen/window_stack.h"
#include "screen_kit_fixture.h"

namespace {

// Drives the window stack through open and close and checks the frame drawing, region painting and
// cursor calls that go with it. ManageWindow with 1 saves the screen and text window while there
// is room, and takes the colours of the new level; with 2 it puts back what the last open saved.
// StackDepth counts the saved windows and WindowLevel picks the colours; they are separate globals
// and can drift apart. Tests compare video memory byte by byte, often over a filled pattern, so a
// cell lost or wrongly touched shows.
class WindowStackTest : public ScreenKitTest {};

TEST_F(WindowStackTest, DoubleFramedOpenCoversItsRectangleOnly) {
  FillScreenWithPattern();
  const auto before = VideoCopy();
  // The frame stands one column left and two right of the text window: 29 - 1 = 28 and 69 + 2 =
  // 71. That leaves column 70 blank between text and frame.
  ManageWindow(1, 2, 29, 10, 69, 15);

  // Frame from column 28 to 71 and from row 9 to 16.
  EXPECT_EQ(CellChar(9, 28), Glyph("╔"_cp));
  EXPECT_EQ(CellChar(9, 71), Glyph("╗"_cp));
  EXPECT_EQ(CellChar(16, 28), Glyph("╚"_cp));
  EXPECT_EQ(CellChar(16, 71), Glyph("╝"_cp));
  EXPECT_EQ(ScreenText(9, 29, 42), Repeat("═"_cp, 42));
  EXPECT_EQ(ScreenText(16, 29, 42), Repeat("═"_cp, 42));
  for (int row = 10; row <= 15; ++row) {
    EXPECT_EQ(CellChar(row, 28), Glyph("║"_cp)) << row;
    EXPECT_EQ(CellChar(row, 71), Glyph("║"_cp)) << row;
    // Columns 29 to 70 blank, in white on magenta.
    EXPECT_EQ(ScreenText(row, 29, 42), std::string(42, ' ')) << row;
    for (int column = 28; column <= 71; ++column) EXPECT_EQ(CellAttr(row, column), 0x5F);
  }
  // Nothing outside the frame changes.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (row >= 9 && row <= 16 && column >= 28 && column <= 71) continue;
      const int offset = (row - 1) * 160 + (column - 1) * 2;
      ASSERT_EQ(VideoMemory()[offset], before[offset]) << row << "," << column;
      ASSERT_EQ(VideoMemory()[offset + 1], before[offset + 1]) << row << "," << column;
    }

  EXPECT_EQ(CurrentWindow(), (WindowCorners{29, 10, 69, 15}));
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  EXPECT_EQ(StackDepth, 1);
  EXPECT_EQ(WindowLevel, 1);
}

TEST_F(WindowStackTest, CloseRestoresScreenAndTextWindowExactly) {
  FillScreenWithPattern();
  Window(5, 3, 40, 20);
  const auto before = VideoCopy();

  ManageWindow(1, 1, 10, 5, 50, 12);
  ClrScr();
  Write("inner text that wraps around the window and more, more, more");
  ManageWindow(1, 0, 1, 1, 80, 25);  // nested, unframed full screen
  ClrScr();
  VideoMemory()[kVideoBytes - 1] = 0;  // even the byte behind the screen
  // A close takes the rectangle from the stack and not from its arguments: 1, 1, 80, 25 is passed,
  // yet the window goes back to 10, 5, 50, 12.
  ManageWindow(2, 0, 1, 1, 80, 25);
  EXPECT_EQ(CurrentWindow(), (WindowCorners{10, 5, 50, 12}));
  ManageWindow(2, 0, 1, 1, 80, 25);

  EXPECT_EQ(VideoCopy(), before);
  EXPECT_EQ(CurrentWindow(), (WindowCorners{5, 3, 40, 20}));
  EXPECT_EQ(StackDepth, 0);
  EXPECT_EQ(WindowLevel, 0);
}

TEST_F(WindowStackTest, EachLevelTakesItsColours) {
  const uint8_t expected[10] = {0x5F, 0x6F, 0x1F, 0x30, 0x20, 0x1F, 0x20, 0x4F, 0x6F, 0x2F};
  for (int level = 1; level <= 10; ++level) {
    ManageWindow(1, 0, 1, 1, 80, 25);
    EXPECT_EQ(WindowLevel, level);
    EXPECT_EQ(TextAttr(), expected[level - 1]) << "level " << level;
    EXPECT_EQ(WindowBackground, WindowBackgrounds[level - 1]);
  }
  // Closing goes back through the same colours.
  ManageWindow(2, 0, 1, 1, 80, 25);
  EXPECT_EQ(TextAttr(), expected[8]);
  ManageWindow(2, 0, 1, 1, 80, 25);
  EXPECT_EQ(TextAttr(), expected[7]);
}

TEST_F(WindowStackTest, LevelZeroKeepsTheColours) {
  ManageWindow(1, 0, 1, 1, 80, 25);
  ManageWindow(2, 0, 1, 1, 80, 25);
  EXPECT_EQ(WindowLevel, 0);
  // Closing the last window does not bring back an older attribute: the 0x5F of level 1 stays in
  // force.
  EXPECT_EQ(TextAttr(), 0x5F);
}

TEST_F(WindowStackTest, MonochromeOpenLeavesTheAttributeAlone) {
  SetMono(true);
  SetTextAttr(0x07);
  ManageWindow(1, 1, 10, 10, 20, 12);
  EXPECT_EQ(TextAttr(), 0x07);
  EXPECT_EQ(CellAttr(10, 10), 0x07);
  EXPECT_EQ(CellChar(9, 9), Glyph("┌"_cp));
}

TEST_F(WindowStackTest, UnframedOpenDrawsAndClearsNothing) {
  FillScreenWithPattern();
  const auto before = VideoCopy();
  // With style 0 the old content stays under the new text window, so a caller that wants it blank
  // has to call ClrScr, as the nested window above does.
  ManageWindow(1, 0, 1, 1, 80, 25);
  EXPECT_EQ(VideoCopy(), before);
  EXPECT_EQ(CurrentWindow(), (WindowCorners{1, 1, 80, 25}));
}

TEST_F(WindowStackTest, EleventhOpenSavesNothingAndTheNextCloseRemovesTheTenth) {
  for (int i = 1; i <= 10; ++i) ManageWindow(1, 0, 1, 1, 80, 25);
  Window(3, 3, 30, 10);
  ClrScr();
  const auto tenth = VideoCopy();
  ManageWindow(1, 2, 40, 15, 60, 18);  // beyond the stack
  EXPECT_EQ(StackDepth, 10);
  EXPECT_EQ(WindowLevel, 9);  // an open at level 10 lowers it
  EXPECT_EQ(VideoCopy(), tenth);  // no frame drawn
  EXPECT_EQ(CurrentWindow(), (WindowCorners{3, 3, 30, 10}));

  // The refused open left no entry, so the close meant for it takes off the tenth window: depth
  // goes from 10 to 9 and level from 9 to 8.
  ManageWindow(2, 0, 1, 1, 80, 25);
  EXPECT_EQ(StackDepth, 9);
  EXPECT_EQ(WindowLevel, 8);
}

TEST_F(WindowStackTest, CloseOnAnEmptyStackOnlyLowersTheLevel) {
  FillScreenWithPattern();
  const auto before = VideoCopy();
  Window(2, 2, 20, 20);
  WindowLevel = 2;
  ManageWindow(2, 0, 1, 1, 80, 25);
  EXPECT_EQ(VideoCopy(), before);
  EXPECT_EQ(CurrentWindow(), (WindowCorners{2, 2, 20, 20}));
  EXPECT_EQ(WindowLevel, 1);
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(WindowStackTest, FrameAtTheScreenCornerNeitherWrapsNorScrolls) {
  TextBackground(0);
  ClrScr();
  GotoXY(1, 1);
  Write("x");
  // Plain writing into column 80 of row 25 would scroll the screen up and take the top corners
  // away, so the check at (1, 1) would fail.
  DrawFrame(1, 1, 80, 25, 1);
  EXPECT_EQ(CellChar(1, 1), Glyph("┌"_cp));
  EXPECT_EQ(CellChar(1, 80), Glyph("┐"_cp));
  EXPECT_EQ(CellChar(25, 1), Glyph("└"_cp));
  EXPECT_EQ(CellChar(25, 80), Glyph("┘"_cp));
  EXPECT_EQ(CellChar(24, 80), Glyph("│"_cp));
}

TEST_F(WindowStackTest, FrameOfTwoRowsPutsTheBottomTwoBelowTheTop) {
  // The bottom line lands in row 7 though 6 was asked for, and row 6 gets no sides.
  DrawFrame(5, 5, 10, 6, 2);
  EXPECT_EQ(CellChar(5, 5), Glyph("╔"_cp));
  EXPECT_EQ(CellChar(7, 5), Glyph("╚"_cp));
  EXPECT_EQ(CellChar(6, 5), ' ');
}

TEST_F(WindowStackTest, FrameOfUnknownStyleDrawsNothingButMovesTheCursor) {
  const auto before = VideoCopy();
  DrawFrame(5, 6, 20, 12, 3);
  EXPECT_EQ(VideoCopy(), before);
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 6);
}

TEST_F(WindowStackTest, FrameIsRelativeToTheTextWindowAndCutByIt) {
  Window(11, 6, 20, 10);
  // Column 2 of the window is 11 + 1 = 12 on the screen. The right side at 15 would be column 25,
  // so the top line stops at the window's edge, column 20.
  DrawFrame(2, 2, 15, 4, 1);  // right side beyond the window
  EXPECT_EQ(CellChar(7, 12), Glyph("┌"_cp));
  EXPECT_EQ(ScreenText(7, 13, 8), Repeat("─"_cp, 8));
  EXPECT_EQ(CellChar(7, 21), 0x20);  // outside the window: untouched
  EXPECT_EQ(CellChar(9, 12), Glyph("└"_cp));
}

TEST_F(WindowStackTest, PaintRegionColour) {
  // On a colour display the text colour, background and blink make the attribute. The third
  // number, 1 here, only matters on monochrome, where it inverts.
  PaintRegion(15, 0, 1, 0, 0, 3, 4, 6, 5);
  EXPECT_EQ(CellAttr(4, 3), 0x0F);
  EXPECT_EQ(CellAttr(5, 6), 0x0F);
  EXPECT_EQ(CellAttr(4, 7), 0x07);
  EXPECT_EQ(CellAttr(3, 3), 0x07);
  PaintRegion(14, 6, 0, 1, 0, 1, 1, 1, 1);
  EXPECT_EQ(CellAttr(1, 1), 0x80 | 0x60 | 14);
  // Characters are left alone.
  EXPECT_EQ(CellChar(4, 3), ' ');
}

TEST_F(WindowStackTest, PaintRegionMonochromeInvertsAndASecondCallRestores) {
  SetMono(true);
  FillScreenWithPattern();
  const auto before = VideoCopy();
  // Inverting is an exclusive or with 0x7F, so a second pass undoes the first; bit 7, the blink
  // bit, is not touched.
  PaintRegion(15, 0, 1, 0, 0, 10, 3, 40, 4);
  EXPECT_EQ(CellAttr(3, 10), static_cast<uint8_t>(before[(2 * 160 + 9 * 2) + 1] ^ 0x7F));
  EXPECT_NE(VideoCopy(), before);
  PaintRegion(15, 0, 1, 0, 0, 10, 3, 40, 4);
  EXPECT_EQ(VideoCopy(), before);
}

TEST_F(WindowStackTest, PaintRegionMonochromeUnderlineAndBlink) {
  SetMono(true);
  PaintRegion(15, 0, 0, 0, 1, 1, 1, 1, 1);
  EXPECT_EQ(CellAttr(1, 1), 0x01);
  // 0x07 ^ 0x7F is 0x78, and blink adds 0x80 for 0xF8; the underline's 0x01 is dropped.
  PaintRegion(15, 0, 1, 1, 1, 2, 1, 2, 1);  // inverse wins over underline
  EXPECT_EQ(CellAttr(1, 2), (0x07 ^ 0x7F) + 0x80);
}

TEST_F(WindowStackTest, PaintRegionSkipsCellsOffTheScreenAndEmptyRectangles) {
  const auto before = VideoCopy();
  PaintRegion(15, 0, 1, 0, 0, 10, 5, 9, 5);
  PaintRegion(15, 0, 1, 0, 0, 10, 5, 10, 4);
  EXPECT_EQ(VideoCopy(), before);
  // Only columns 79 and 80 of row 25 exist. Painting further would run past the screen, where the
  // last byte of video memory is checked.
  PaintRegion(15, 0, 1, 0, 0, 79, 25, 83, 27);
  EXPECT_EQ(CellAttr(25, 80), 0x0F);
  EXPECT_EQ(VideoMemory()[kVideoBytes - 1], before[kVideoBytes - 1]);
}

TEST_F(WindowStackTest, OnlyVideoModeSevenIsMonochrome) {
  const struct {
    uint8_t mode;
    bool colour;
  } cases[] = {{2, true}, {3, true}, {0, true}, {7, false}};
  for (const auto& c : cases) {
    BiosData()[kBiosVideoMode] = c.mode;
    EXPECT_EQ(IsColourDisplay(), c.colour) << int(c.mode);
  }
}

TEST_F(WindowStackTest, SetCursorHidesAndShows) {
  SetCursor(1);
  EXPECT_TRUE(CursorHidden());
  // Bit 5 of the start line, 0x20, is what turns the cursor off; start 6 and end 7 bring it back.
  EXPECT_EQ(CursorStartLine(), 0x20);
  EXPECT_EQ(CursorEndLine(), 0);
  SetCursor(2);
  EXPECT_FALSE(CursorHidden());
  EXPECT_EQ(CursorStartLine(), 6);
  EXPECT_EQ(CursorEndLine(), 7);
}

}  // namespace
