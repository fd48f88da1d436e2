// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen/io_error.h"
#include "screen/window_stack.h"
#include "screen_kit_fixture.h"

namespace {

using headless_test::SnapshotAttr;
using headless_test::SnapshotChar;

// Checks the box that reports an I/O error code, and the table of message texts. A box test queues
// its key script first, because ReportIOError reads the keys itself and returns on Esc. The script
// word dump takes a snapshot while the box is open; reading the screen afterwards shows what
// closing it left behind. Hebrew strings are held in screen order, first letter last.
class IOErrorTest : public ScreenKitTest {};

const std::string kErrorNumber(" רפסמ הלקת "_cp);
const std::string kPressEsc("האיצל ESC ץחל"_cp);

TEST_F(IOErrorTest, CodeZeroDoesNothing) {
  FillScreenWithPattern();
  const auto before = VideoCopy();
  // The queued key would reveal a wait for Esc: reading it would bring KeysWaiting() down to 0.
  ASSERT_TRUE(PushKey('x', 0x2D));
  ReportIOError(0, 10, 10, 1);
  EXPECT_EQ(VideoCopy(), before);
  EXPECT_EQ(Bells(), 0);
  EXPECT_EQ(KeysWaiting(), 1);
  EXPECT_EQ(StackDepth, 0);
  EXPECT_EQ(WindowLevel, 0);
}

TEST_F(IOErrorTest, FileNotFoundGeometryAndOnlyEscCloses) {
  Keys("Enter \"q\" F1 dump Esc");
  FillScreenWithPattern();
  const auto before = VideoCopy();

  ReportIOError(2, 10, 10, 1);

  ASSERT_EQ(Dumps().size(), 1u);  // still open after Enter, q and F1
  const ScreenSnapshot& shown = Dumps()[0];
  // Window columns 10 to 37, rows 10 and 11; double frame 9..39 x 9..12.
  EXPECT_EQ(SnapshotChar(shown, 9, 9), Glyph("╔"_cp));
  EXPECT_EQ(SnapshotChar(shown, 9, 39), Glyph("╗"_cp));
  EXPECT_EQ(SnapshotChar(shown, 12, 9), Glyph("╚"_cp));
  EXPECT_EQ(SnapshotChar(shown, 12, 39), Glyph("╝"_cp));
  EXPECT_EQ(SnapshotChar(shown, 10, 39), Glyph("║"_cp));
  EXPECT_EQ(SnapshotChar(shown, 9, 40), before[8 * 160 + 39 * 2]);
  const std::string message(" אצמנ אל ץבוק"_cp);
  // 1 + 13 + 2 + 11 characters fill columns 10 to 36; the two blanks are the window's spare column
  // 37 and column 38 before the frame.
  EXPECT_EQ(SnapshotText(shown, 10, 10, 29), " " + message + " 2" + kErrorNumber + "  ");
  // Second row: the Esc prompt right-aligned in round(39 / 2) = 20 columns.
  EXPECT_EQ(SnapshotText(shown, 11, 10, 29), std::string(7, ' ') + kPressEsc + std::string(9, ' '));
  EXPECT_EQ(SnapshotAttr(shown, 10, 10), 0x5F);
  EXPECT_EQ(Bells(), 1);

  EXPECT_EQ(VideoCopy(), before);
  EXPECT_EQ(StackDepth, 0);
  EXPECT_EQ(KeysWaiting(), 0);
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(IOErrorTest, UnknownCodeShowsUndefinedFault) {
  Keys("dump Esc");
  ReportIOError(18, 10, 10, 0);
  ASSERT_EQ(Dumps().size(), 1u);
  const std::string message("תרדגומ יתליב הלקת"_cp);
  EXPECT_EQ(SnapshotText(Dumps()[0], 10, 11, 17 + 3 + 11), message + " 18" + kErrorNumber);
  // 17 + 14 = 31 columns beyond the left edge.
  EXPECT_EQ(SnapshotChar(Dumps()[0], 9, 43), Glyph("╗"_cp));
  EXPECT_EQ(Bells(), 0);
}

// The row needs 1 + 22 + 4 + 11 = 38 columns, but the window ends at column 46 and has 37. The
// number text's last blank finds no room, and it must not disturb the prompt in the second row.
TEST_F(IOErrorTest, ThreeDigitCodeFillsTheFirstRow) {
  Keys("dump Esc");
  ReportIOError(150, 10, 10, 1);
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& shown = Dumps()[0];
  const std::string message(" הביתכ ינפמ ןגומ קסידה"_cp);
  const int n = static_cast<int>(message.size());
  ASSERT_EQ(n, 22);
  const int right = 10 + n + 14;  // 46
  // Everything but the trailing blank of the error-number text shows.
  EXPECT_EQ(SnapshotText(shown, 10, 11, right - 10),
            message + " 150" + kErrorNumber.substr(0, kErrorNumber.size() - 1));
  EXPECT_EQ(SnapshotChar(shown, 10, right), Glyph("ת"_cp));
  EXPECT_EQ(SnapshotChar(shown, 10, right + 1), ' ');
  EXPECT_EQ(SnapshotChar(shown, 10, right + 2), Glyph("║"_cp));
  // The second row is intact: prompt in round(48 / 2) = 24 columns.
  EXPECT_EQ(SnapshotText(shown, 11, 10, 24), std::string(11, ' ') + kPressEsc);
  EXPECT_EQ(SnapshotChar(shown, 12, 9), Glyph("╚"_cp));
}

// The pair (0, 27) is an extended key whose scan code equals the character code of Esc. One dump
// taken and no key left waiting show that it was read without ending the wait.
TEST_F(IOErrorTest, ExtendedKeyWithScanCode27DoesNotClose) {
  Keys("dump Esc");
  ASSERT_TRUE(PushKey(0, 27));
  ReportIOError(5, 10, 10, 1);
  EXPECT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(KeysWaiting(), 0);
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(IOErrorTest, MonochromeShowsInverse) {
  SetMono(true);
  Keys("dump Esc");
  ReportIOError(2, 10, 10, 1);
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& shown = Dumps()[0];
  // All bits but the top one flip, so 0x07 becomes 0x78, dark on light.
  EXPECT_EQ(SnapshotAttr(shown, 10, 10), 0x07 ^ 0x7F);
  EXPECT_EQ(SnapshotAttr(shown, 11, 38), 0x07 ^ 0x7F);  // left + n + 15
  EXPECT_EQ(SnapshotAttr(shown, 11, 39), 0x07);         // the frame is not inverted
  EXPECT_EQ(CellAttr(10, 10), 0x07);
}

TEST_F(IOErrorTest, MessageTableHasEveryCodeAtItsLength) {
  const std::vector<std::pair<int, int>> expected = {
      {2, 13},   {3, 13},   {4, 22},   {5, 15},   {6, 19},   {12, 23},  {15, 26},  {16, 32},
      {17, 38},  {100, 19}, {101, 21}, {102, 29}, {103, 16}, {104, 21}, {105, 21}, {106, 19},
      {150, 22}, {151, 17}, {152, 16}, {153, 15}, {154, 18}, {155, 28}, {156, 18}, {157, 14},
      {158, 12}, {159, 16}, {160, 18}, {161, 18}, {162, 10}};
  const auto table = IOErrorMessages();
  ASSERT_EQ(table.size(), expected.size());
  // Position counts too: a new code must stand at the same place in both lists.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table[i].code, expected[i].first);
    EXPECT_EQ(static_cast<int>(table[i].text.size()), expected[i].second) << table[i].code;
    EXPECT_EQ(IOErrorMessage(table[i].code), table[i].text);
    // Hebrew letters all fall in the CP862 letter range.
    for (char ch : table[i].text) {
      // Where char is signed, a Hebrew letter is negative and would fail the 0x80 comparison
      // without this cast.
      const auto b = static_cast<uint8_t>(ch);
      EXPECT_TRUE(b == ' ' || (b >= 'A' && b <= 'Z') || (b >= 0x80 && b <= 0x9A)) << int(b);
    }
  }
  EXPECT_EQ(IOErrorMessage(18), "תרדגומ יתליב הלקת"_cp);
  EXPECT_EQ(IOErrorMessage(0), "תרדגומ יתליב הלקת"_cp);
}

}  // namespace
