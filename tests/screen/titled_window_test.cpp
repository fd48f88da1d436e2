// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/video.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "screen_kit_fixture.h"

namespace {

// Checks where TitledWindow puts a box, its centred title, the separator and the right-aligned
// lines, and which lines it marks. The first four arguments are left column, top row, number of
// lines and width: the frame runs from left to left + width + 2 and from top to top + lines + 3.
// The call opens one level of the window stack and leaves the text window on the line area, so the
// box stays until ManageWindow closes it.
class TitledWindowTest : public ScreenKitTest {};

TEST_F(TitledWindowTest, MainMenuLegendGeometry) {
  const std::string title(":תושקמ"_cp);
  const KeyLegend legend = {std::string("הרזע - Alt+F1   האיצי - Esc"_cp),
                            std::string(76, 'x')};
  TitledWindow(1, 19, 2, 76, 1, 0, 0, 15, 1, title, legend);

  // Single frame over columns 1 to 79, rows 19 to 24.
  EXPECT_EQ(CellChar(19, 1), Glyph("┌"_cp));
  EXPECT_EQ(CellChar(19, 79), Glyph("┐"_cp));
  EXPECT_EQ(CellChar(24, 1), Glyph("└"_cp));
  EXPECT_EQ(CellChar(24, 79), Glyph("┘"_cp));
  EXPECT_EQ(CellChar(20, 1), Glyph("│"_cp));
  EXPECT_EQ(CellChar(23, 79), Glyph("│"_cp));
  EXPECT_EQ(CellChar(19, 80), ' ');
  // Title centred in columns 2 to 78: (76 - 6) / 2 = 35 blanks before it.
  EXPECT_EQ(ScreenText(20, 37, 6), title);
  EXPECT_EQ(ScreenText(20, 2, 35), std::string(35, ' '));
  // Separator.
  EXPECT_EQ(ScreenText(21, 1, 79), Bytes("├"_cp) + Repeat("─"_cp, 77) + Bytes("┤"_cp));
  // Legend lines right-aligned to end in column 77; column 78 blank.
  const int len1 = static_cast<int>(legend[0].size());
  // The 27 characters of the first line run from column 78 - 27 = 51 to 77, which leaves 49 blanks
  // from column 2.
  EXPECT_EQ(ScreenText(22, 78 - len1, len1), legend[0]);
  EXPECT_EQ(ScreenText(22, 2, 76 - len1), std::string(76 - len1, ' '));
  EXPECT_EQ(ScreenText(23, 2, 76), legend[1]);
  EXPECT_EQ(CellChar(22, 78), ' ');
  EXPECT_EQ(CellChar(23, 78), ' ');
  // Nothing marked: the whole box in the first level's colours.
  for (int row = 19; row <= 24; ++row)
    for (int column = 1; column <= 79; ++column) ASSERT_EQ(CellAttr(row, column), 0x5F);

  EXPECT_EQ(CurrentWindow(), (WindowCorners{2, 22, 78, 23}));
  EXPECT_TRUE(CursorHidden());
  EXPECT_EQ(StackDepth, 1);
  ManageWindow(2, 0, 1, 1, 80, 25);
  EXPECT_EQ(ScreenText(22, 1, 80), std::string(80, ' '));
}

TEST_F(TitledWindowTest, TitleIsCentredWithHalvesRoundedAwayFromZero) {
  const struct {
    int left, width, titleLength, firstColumn;
  } cases[] = {
      {1, 76, 29, 1 + 1 + 24},  // 47 / 2 = 23.5 -> 24
      {10, 30, 10, 10 + 1 + 10},
      {10, 30, 9, 10 + 1 + 11},   // 10.5 -> 11
      {10, 20, 20, 10 + 1},
      {5, 10, 13, 5 + 1 - 2},     // -1.5 -> -2: starts left of the text area
  };
  for (const auto& c : cases) {
    // Each case starts from a bare screen and an empty stack, since letters left by the title
    // before would upset the check of the cell to its left.
    ResetWindowStack();
    ResetConsole();
    ClrScr();
    const std::string title(c.titleLength, 'T');
    TitledWindow(c.left, 2, 2, c.width, 1, 0, 0, 0, 1, title, {});
    EXPECT_NE(CellChar(3, c.firstColumn - 1), 'T') << c.width << "/" << c.titleLength;
    // In the last case the 13 letters are not cut to the width of 10: they run from column 4 to
    // 16, over the left frame side in column 5.
    EXPECT_EQ(ScreenText(3, c.firstColumn, c.titleLength), title)
        << c.width << "/" << c.titleLength;
  }
}

TEST_F(TitledWindowTest, MarksOnlyTheLastLine) {
  std::vector<std::string> lines(20);
  for (int i = 0; i < 20; ++i) lines[i] = "line " + std::to_string(i + 1);
  TitledWindow(2, 1, 20, 30, 20, 1, 14, 2, 1, "list", lines);
  // Text rows 4 to 23; only row 23 marked, over the text window's 31 columns.
  for (int column = 3; column <= 33; ++column) {
    EXPECT_EQ(CellAttr(23, column), 0x2E) << column;
    EXPECT_EQ(CellAttr(22, column), 0x5F) << column;
  }
  EXPECT_EQ(CellAttr(23, 2), 0x5F);
  EXPECT_EQ(CellAttr(23, 34), 0x5F);
  EXPECT_EQ(ScreenText(4, 27, 6), "line 1");  // ends in column 32
  EXPECT_EQ(ScreenText(23, 26, 7), "line 20");
}

TEST_F(TitledWindowTest, MonochromeMarkIsInverse) {
  SetMono(true);
  const KeyLegend legend = {"first", "second"};
  TitledWindow(1, 19, 2, 76, 1, 2, 0, 15, 1, "t", legend);
  EXPECT_EQ(CellAttr(22, 2), 0x07 ^ 0x7F);
  EXPECT_EQ(CellAttr(23, 78), 0x07 ^ 0x7F);
  EXPECT_EQ(CellAttr(21, 2), 0x07);
  EXPECT_EQ(CellAttr(22, 79), 0x07);
}

TEST_F(TitledWindowTest, LinesAreCutToTheWidthAndMissingOnesAreBlank) {
  const std::vector<std::string> lines = {"ABCDEFGHIJKL", "abc"};
  TitledWindow(5, 5, 3, 10, 1, 0, 0, 0, 2, "", lines);
  // A long line keeps its first ten characters and a short one ends in the same column; the
  // eleventh column stays blank.
  EXPECT_EQ(ScreenText(8, 6, 11), "ABCDEFGHIJ ");
  EXPECT_EQ(ScreenText(9, 6, 11), "       abc ");
  EXPECT_EQ(ScreenText(10, 6, 11), std::string(11, ' '));
  // Double-frame separator.
  EXPECT_EQ(ScreenText(7, 5, 13), Bytes("╟"_cp) + Repeat("─"_cp, 11) + Bytes("╢"_cp));
}

TEST_F(TitledWindowTest, UnknownWidthShowsBoxAndTitleButNoLines) {
  const std::vector<std::string> lines = {"visible?"};
  // Width 25 still sizes the frame, whose right side is in column 5 + 25 + 2 = 32; only the lines
  // are left out.
  TitledWindow(5, 5, 1, 25, 1, 0, 0, 0, 1, "Title", lines);
  EXPECT_EQ(CellChar(5, 5), Glyph("┌"_cp));
  EXPECT_EQ(CellChar(5, 32), Glyph("┐"_cp));
  EXPECT_EQ(ScreenText(6, 16, 5), "Title");  // 5 + 1 + round(20 / 2)
  EXPECT_EQ(ScreenText(8, 6, 26), std::string(26, ' '));
}

}  // namespace
