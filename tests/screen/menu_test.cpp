// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen/colours.h"
#include "screen/menu.h"
#include "screen/window_stack.h"
#include "screen_kit_fixture.h"

namespace {

using headless_test::SnapshotAttr;
using headless_test::SnapshotChar;

class MenuTest : public ScreenKitTest {
 protected:
  // An item array of the right capacity holding items 1..count, each
  // "item N".
  static std::vector<std::string> Items(int width, int count) {
    std::vector<std::string> items(ItemCapacity(width));
    for (int n = 1; n <= count; ++n) items[n - 1] = "item " + std::to_string(n);
    return items;
  }
  static std::string Repeated(const std::string& token, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += token + " ";
    return out;
  }
  static std::string Field(const std::string& text, int width) {
    return std::string(width - text.size(), ' ') + text;
  }

  // The main menu's box: MenuSelect(25, 4, rows, 30, 1, 1, ...).
  uint8_t MainMenu(uint8_t rows, int count, uint8_t fkeyMode, uint8_t& key) {
    const auto items = Items(30, count);
    return MenuSelect(25, 4, rows, 30, 1, 1, std::string("תורשפא רחב"_cp), items, fkeyMode, key);
  }
};

TEST_F(MenuTest, MainMenuGeometry) {
  Keys("dump Enter");
  uint8_t key = 0;
  const uint8_t choice = MainMenu(10, 10, 2, key);

  EXPECT_EQ(choice, 1);
  EXPECT_EQ(key, 13);
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& shown = Dumps()[0];
  // Frame from column 25 to 57, row 4 to 17.
  EXPECT_EQ(SnapshotChar(shown, 4, 25), Glyph("┌"_cp));
  EXPECT_EQ(SnapshotChar(shown, 4, 57), Glyph("┐"_cp));
  EXPECT_EQ(SnapshotChar(shown, 17, 25), Glyph("└"_cp));
  EXPECT_EQ(SnapshotChar(shown, 17, 57), Glyph("┘"_cp));
  // Title on row 5: 10 characters, round(20 / 2) = 10 blanks in.
  EXPECT_EQ(SnapshotText(shown, 5, 36, 10), "תורשפא רחב"_cp);
  // Separator on row 6.
  EXPECT_EQ(SnapshotText(shown, 6, 25, 33), Bytes("├"_cp) + Repeat("─"_cp, 31) + Bytes("┤"_cp));
  // Items 1 to 10 on rows 7 to 16, ending in column 55; column 56 blank.
  for (int n = 1; n <= 10; ++n) {
    const int row = 6 + n;
    EXPECT_EQ(SnapshotText(shown, row, 26, 31), Field("item " + std::to_string(n), 30) + " ") << n;
    EXPECT_EQ(SnapshotChar(shown, row, 25), Glyph("│"_cp));
  }
  // The bar covers columns 26 to 56 of row 7: white on the fourth-next
  // level's background (green at level 1).
  for (int column = 26; column <= 56; ++column) {
    EXPECT_EQ(SnapshotAttr(shown, 7, column), 0x2F) << column;
    EXPECT_EQ(SnapshotAttr(shown, 8, column), 0x5F) << column;
  }
  EXPECT_EQ(SnapshotAttr(shown, 7, 25), 0x5F);
  EXPECT_EQ(SnapshotAttr(shown, 7, 57), 0x5F);

  // On return the box stays, bar drawn, cursor hidden, text window the list.
  EXPECT_EQ(CellAttr(7, 40), 0x2F);
  EXPECT_TRUE(CursorHidden());
  EXPECT_EQ(StackDepth, 1);
  EXPECT_EQ(CurrentWindow(), (WindowCorners{26, 7, 56, 16}));
}

TEST_F(MenuTest, FunctionKeysInBothModes) {
  const struct {
    uint8_t rows;
    uint8_t fkeyMode;
    const char* script;
    uint8_t choice;
    uint8_t key;
  } cases[] = {
      {10, 2, "F3", 3, 61},             // picks row 3
      {10, 2, "F10", 10, 68},
      {2, 2, "F3 Enter", 1, 13},        // beyond the rows: ignored
      {2, 2, "Down F2", 2, 60},
      {10, 1, "Down F3", 2, 61},        // ends where the bar is
      {10, 0, "F1", 1, 59},
  };
  for (const auto& c : cases) {
    ResetWindowStack();
    Keys(c.script);
    uint8_t key = 0;
    EXPECT_EQ(MainMenu(c.rows, 10, c.fkeyMode, key), c.choice) << c.script;
    EXPECT_EQ(key, c.key) << c.script;
    EXPECT_FALSE(KeysRanOut()) << c.script;
    // The bar stands on the chosen row only.
    for (int row = 1; row <= c.rows; ++row)
      EXPECT_EQ(CellAttr(6 + row, 40), row == c.choice ? 0x2F : 0x5F) << c.script << " " << row;
  }
}

TEST_F(MenuTest, ScrollsToItem100AndBack) {
  // 20 rows over 100 items (width 30: room for 133).
  const auto items = Items(30, 100);
  Keys(Repeated("Down", 104) + "dump " + Repeated("Up", 19) + "dump " + Repeated("Up", 85) +
       "dump Enter");
  uint8_t key = 0;
  const uint8_t choice = MenuSelect(5, 2, 20, 30, 1, 1, "list", items, 1, key);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(key, 13);
  ASSERT_EQ(Dumps().size(), 3u);

  // List rows are screen rows 5 to 24.
  const ScreenSnapshot& bottom = Dumps()[0];
  EXPECT_EQ(SnapshotText(bottom, 24, 6, 30), Field("item 100", 30));
  EXPECT_EQ(SnapshotText(bottom, 5, 6, 30), Field("item 81", 30));
  EXPECT_EQ(SnapshotAttr(bottom, 24, 10), 0x2F);
  for (int row = 5; row <= 23; ++row) EXPECT_EQ(SnapshotAttr(bottom, row, 10), 0x5F) << row;

  const ScreenSnapshot& firstRow = Dumps()[1];  // bar back on the first row, no scroll yet
  EXPECT_EQ(SnapshotText(firstRow, 5, 6, 30), Field("item 81", 30));
  EXPECT_EQ(SnapshotAttr(firstRow, 5, 10), 0x2F);

  const ScreenSnapshot& top = Dumps()[2];
  for (int n = 1; n <= 20; ++n)
    EXPECT_EQ(SnapshotText(top, 4 + n, 6, 31), Field("item " + std::to_string(n), 30) + " ");
  EXPECT_EQ(SnapshotAttr(top, 5, 10), 0x2F);
  for (int row = 6; row <= 24; ++row) EXPECT_EQ(SnapshotAttr(top, row, 10), 0x5F) << row;

  ResetWindowStack();
  Keys(Repeated("Down", 150) + "Enter");
  EXPECT_EQ(MenuSelect(5, 2, 20, 30, 1, 1, "list", items, 1, key), 100);
  // Each call starts afresh.
  ResetWindowStack();
  Keys("Enter");
  EXPECT_EQ(MenuSelect(5, 2, 20, 30, 1, 1, "list", items, 1, key), 1);
}

TEST_F(MenuTest, UpOnTheFirstRowOfAnUnscrolledListDoesNothing) {
  Keys("Up Up dump Enter");
  uint8_t key = 0;
  EXPECT_EQ(MainMenu(10, 10, 2, key), 1);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(SnapshotText(Dumps()[0], 7, 26, 30), Field("item 1", 30));
}

TEST_F(MenuTest, EmptyRowsBelowTheLastItemCanBeChosen) {
  // rows 8, 5 items: Down moves onto rows 6 to 8 and then stops.
  for (int downs = 5; downs <= 9; ++downs) {
    ResetWindowStack();
    Keys(Repeated("Down", downs) + "dump Enter");
    uint8_t key = 0;
    EXPECT_EQ(MainMenu(8, 5, 2, key), std::min(downs + 1, 8)) << downs;
    ASSERT_EQ(Dumps().size(), 1u);
    EXPECT_EQ(SnapshotText(Dumps()[0], 7, 26, 30), Field("item 1", 30));  // no scroll
    EXPECT_EQ(SnapshotText(Dumps()[0], 13, 26, 31), std::string(31, ' '));  // empty rows blank
  }
}

TEST_F(MenuTest, KeysThatDoNothing) {
  // Letters, digits other than 2 4 6 8, ";" (the character of F1's code),
  // Ctrl+Y (Alt+P's code as a character), Home, End, and Left/Right in one
  // column.
  Keys("Down \"a5;3x\" 0x19 Home End Left Right \"46\" PgDn");
  uint8_t key = 0;
  EXPECT_EQ(MainMenu(10, 10, 2, key), 2);
  EXPECT_EQ(key, 81);
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(MenuTest, KeypadDigitsAndSpaceMove) {
  Keys("\"2\" Space \"2\" \"8\" Enter");
  uint8_t key = 0;
  EXPECT_EQ(MainMenu(10, 10, 2, key), 3);
}

TEST_F(MenuTest, EveryExitKeyEndsTheSelection) {
  const struct {
    const char* script;
    uint8_t key;
  } cases[] = {
      {"Down Enter", 13}, {"Down Esc", 27},     {"Down PgUp", 73}, {"Down PgDn", 81},
      {"Down Alt+F1", 104}, {"Down Alt+P", 25}, {"Down Alt+X", 45}, {"Down F7", 65},
  };
  for (const auto& c : cases) {
    ResetWindowStack();
    Keys(c.script);
    uint8_t key = 0;
    EXPECT_EQ(MainMenu(10, 10, 1, key), 2) << c.script;
    EXPECT_EQ(key, c.key) << c.script;
  }
  ResetWindowStack();
  Keys("");
  ASSERT_TRUE(PushKey(0, 43));
  uint8_t key = 0;
  EXPECT_EQ(MainMenu(10, 10, 1, key), 1);
  EXPECT_EQ(key, 43);
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(MenuTest, BarOnMonochromeIsInverseAndMovesCleanly) {
  SetMono(true);
  Keys("dump Down dump Enter");
  uint8_t key = 0;
  EXPECT_EQ(MainMenu(10, 10, 2, key), 2);
  ASSERT_EQ(Dumps().size(), 2u);
  for (int column = 26; column <= 56; ++column) {
    EXPECT_EQ(SnapshotAttr(Dumps()[0], 7, column), 0x07 ^ 0x7F);
    EXPECT_EQ(SnapshotAttr(Dumps()[0], 8, column), 0x07);
    EXPECT_EQ(SnapshotAttr(Dumps()[1], 7, column), 0x07);
    EXPECT_EQ(SnapshotAttr(Dumps()[1], 8, column), 0x07 ^ 0x7F);
  }
  EXPECT_EQ(SnapshotAttr(Dumps()[0], 7, 25), 0x07);
  EXPECT_EQ(SnapshotAttr(Dumps()[0], 7, 57), 0x07);
}

TEST_F(MenuTest, BarColourFollowsTheLevel) {
  // A menu opened over one window: level 2, window 0x6F, bar background
  // WindowBackgrounds[5] = blue.
  ManageWindow(1, 0, 1, 1, 80, 25);
  Keys("Down Down Up dump Enter");
  uint8_t key = 0;
  EXPECT_EQ(MainMenu(10, 10, 2, key), 2);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(SnapshotAttr(Dumps()[0], 8, 30), 0x1F);
  EXPECT_EQ(SnapshotAttr(Dumps()[0], 7, 30), 0x6F);
  EXPECT_EQ(SnapshotAttr(Dumps()[0], 9, 30), 0x6F);
  EXPECT_EQ(SnapshotChar(Dumps()[0], 8, 55), '2');  // characters kept
}

TEST_F(MenuTest, ItemCapacityPerWidth) {
  const struct {
    int width, capacity;
  } cases[] = {{10, 400}, {20, 200}, {30, 133}, {38, 100}, {76, 50}};
  for (const auto& c : cases) {
    EXPECT_EQ(ItemCapacity(c.width), c.capacity) << c.width;
    // The capacity times the element size stays within the same 4400 bytes.
    EXPECT_LE(c.capacity * (c.width + 1), 4400) << c.width;
  }
}

TEST_F(MenuTest, ItemCountIsTheHighestNonEmptyElementBelowTheCapacity) {
  auto items = Items(76, 3);
  EXPECT_EQ(MenuItemCount(items, 76), 3);
  items[9] = "ten";  // a gap before it
  EXPECT_EQ(MenuItemCount(items, 76), 10);
  // The search starts one below the capacity.
  std::vector<std::string> last(50);
  last[49] = "fifty";
  EXPECT_EQ(MenuItemCount(last, 76), 0);
  // A short array counts as padded with empty items.
  const std::vector<std::string> shortArray = {"a", "b"};
  EXPECT_EQ(MenuItemCount(shortArray, 38), 2);
}

TEST_F(MenuTest, LongItemsAreCutToTheWidth) {
  std::vector<std::string> items(ItemCapacity(10));
  items[0] = "ABCDEFGHIJKLMNOP";
  Keys("Enter");
  uint8_t key = 0;
  MenuSelect(1, 1, 3, 10, 1, 1, "", items, 1, key);
  EXPECT_EQ(ScreenText(4, 2, 12), "ABCDEFGHIJ " + Bytes("│"_cp));
}

TEST_F(MenuTest, TwoColumnsPutTheFirstColumnOnTheRight) {
  // 4 cells, 4 items: two lines; the first column holds items 1 and 2 on the
  // right, the second items 3 and 4 on the left.
  const auto items = Items(10, 4);
  Keys("dump Left dump Enter");
  uint8_t key = 0;
  EXPECT_EQ(MenuSelect(10, 3, 4, 10, 2, 2, "two", items, 2, key), 3);
  ASSERT_EQ(Dumps().size(), 2u);
  const ScreenSnapshot& s = Dumps()[0];
  EXPECT_EQ(SnapshotChar(s, 3, 10), Glyph("╔"_cp));
  EXPECT_EQ(SnapshotChar(s, 3, 34), Glyph("╗"_cp));  // left + 2 * 10 + 4
  EXPECT_EQ(SnapshotChar(s, 8, 34), Glyph("╝"_cp));  // top + 2 + 3
  EXPECT_EQ(SnapshotText(s, 6, 11, 23), Field("item 3", 10) + Field("item 1", 12) + " ");
  EXPECT_EQ(SnapshotText(s, 7, 11, 23), Field("item 4", 10) + Field("item 2", 12) + " ");
  EXPECT_EQ(SnapshotAttr(s, 6, 23), 0x2F);  // bar: columns 23 to 32
  EXPECT_EQ(SnapshotAttr(s, 6, 32), 0x2F);
  EXPECT_EQ(SnapshotAttr(s, 6, 22), 0x5F);
  EXPECT_EQ(SnapshotAttr(Dumps()[1], 6, 11), 0x2F);  // second column: 11 to 20
  EXPECT_EQ(SnapshotAttr(Dumps()[1], 6, 20), 0x2F);
  EXPECT_EQ(SnapshotAttr(Dumps()[1], 6, 23), 0x5F);
}

}  // namespace
