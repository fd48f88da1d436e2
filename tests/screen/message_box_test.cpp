// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen/keyboard_buffer.h"
#include "screen/message_box.h"
#include "screen/window_stack.h"
#include "screen_kit_fixture.h"

namespace {

using headless_test::SnapshotAttr;
using headless_test::SnapshotChar;

// Shows message boxes on the headless screen and checks what they draw, how long they stay and
// what they leave behind. A box is gone when MessageBox returns, so its look is read from a
// snapshot taken during the delay or the key wait, and the live screen is then compared with a
// copy made before. The third argument picks the course: 0 waits for a key, 255 writes in place
// and returns at once, and the 1 used first holds the box for one second.
class MessageBoxTest : public ScreenKitTest {};

// 45 characters: an odd length, so the blank and the text fill the row.
constexpr std::string_view kQuestion = "?תאז תא תושעל הצור התא םאה"_cp;
const std::string kText45 = std::string(kQuestion) + std::string(19, '.');

TEST_F(MessageBoxTest, TimedBoxGeometryAndTheKeyStaysInTheBuffer) {
  ASSERT_EQ(kText45.size(), 45u);
  DumpDelays(true);
  FillScreenWithPattern();
  const auto before = VideoCopy();
  // Pushed before the call, so a box that read or flushed keys would lose it before ReadKey below.
  ASSERT_TRUE(PushKey('y', 0x15));
  const uint64_t start = VirtualMs();

  MessageBox(10, 2, 1, 0, kText45);

  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& shown = Dumps()[0];
  // left = round(35 / 2) = 18, right = 63; frame columns 17 to 65, rows 9 to 11.
  EXPECT_EQ(SnapshotChar(shown, 9, 17), Glyph("╔"_cp));
  EXPECT_EQ(SnapshotChar(shown, 9, 65), Glyph("╗"_cp));
  EXPECT_EQ(SnapshotChar(shown, 11, 17), Glyph("╚"_cp));
  EXPECT_EQ(SnapshotChar(shown, 11, 65), Glyph("╝"_cp));
  EXPECT_EQ(SnapshotChar(shown, 10, 17), Glyph("║"_cp));
  EXPECT_EQ(SnapshotChar(shown, 10, 65), Glyph("║"_cp));
  // Row 9, column 16 is cell [8][15] counted from zero, at 160 bytes a row and 2 a cell.
  EXPECT_EQ(SnapshotChar(shown, 9, 16), before[8 * 160 + 15 * 2]);
  // The text fills its row and is not scrolled away.
  EXPECT_EQ(SnapshotText(shown, 10, 18, 46), " " + kText45);
  EXPECT_EQ(SnapshotChar(shown, 10, 64), ' ');
  EXPECT_EQ(SnapshotAttr(shown, 10, 18), 0x5F);

  EXPECT_EQ(VirtualMs() - start, 1000u);
  EXPECT_EQ(VideoCopy(), before);
  EXPECT_EQ(StackDepth, 0);
  EXPECT_EQ(KeysWaiting(), 1);
  EXPECT_EQ(ReadKey(), 'y');
  EXPECT_EQ(Bells(), 0);
}

TEST_F(MessageBoxTest, WaitForKeyReturnsWithTheKeyUnread) {
  Keys("dump \"k\"");
  const auto before = VideoCopy();
  const std::string text("?ךישמהל (ל/כ)"_cp);

  // The last number, 1, rings the bell; the timed box passes 0 and stays silent.
  MessageBox(10, 1, 0, 1, text);

  ASSERT_EQ(Dumps().size(), 1u);
  // Whole division gives 13 / 2 = 6 and 40 - 6 = 34, which agrees with 33.5 rounded up.
  const int left = 40 - static_cast<int>(text.size()) / 2;  // 13 characters: 67 / 2 -> 34
  EXPECT_EQ(left, 34);
  EXPECT_EQ(SnapshotText(Dumps()[0], 10, 34, 14), " " + text);
  EXPECT_EQ(SnapshotChar(Dumps()[0], 9, 33), Glyph("┌"_cp));
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(VideoCopy(), before);
  EXPECT_EQ(KeysWaiting(), 1);
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(MessageBoxTest, NoWindowWritesInPlaceAndSavesNothing) {
  Window(3, 3, 20, 20);
  MessageBox(12, 2, 255, 0, "hello");
  // left = round(75 / 2) = 38, right = 43.
  EXPECT_EQ(ScreenText(12, 38, 6), " hello");
  EXPECT_EQ(CellChar(11, 37), ' ');
  EXPECT_EQ(StackDepth, 0);
  EXPECT_EQ(WindowLevel, 0);
  EXPECT_EQ(CurrentWindow(), (WindowCorners{38, 12, 43, 13}));
  EXPECT_EQ(VirtualMs(), 0u);
}

TEST_F(MessageBoxTest, MonochromeBoxIsInverseFrameIncluded) {
  SetMono(true);
  DumpDelays(true);
  MessageBox(10, 2, 2, 0, std::string(45, 'm'));
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& shown = Dumps()[0];
  EXPECT_EQ(SnapshotAttr(shown, 9, 17), 0x07 ^ 0x7F);
  EXPECT_EQ(SnapshotAttr(shown, 11, 65), 0x07 ^ 0x7F);
  EXPECT_EQ(SnapshotAttr(shown, 10, 40), 0x07 ^ 0x7F);
  EXPECT_EQ(SnapshotAttr(shown, 10, 16), 0x07);
  EXPECT_EQ(CellAttr(10, 40), 0x07);  // restored
}

TEST_F(MessageBoxTest, OverlongTextStaysOnTheScreen) {
  const auto before = VideoCopy();
  PushKey(' ', 0x39);
  // Centring alone would start at (80 - 90) / 2 = -5, off the screen. The 0 waits for a key, which
  // the pushed blank supplies.
  MessageBox(10, 2, 0, 0, std::string(90, 'z'));
  EXPECT_EQ(VideoCopy(), before);
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(MessageBoxTest, FlushKeyboardEmptiesTheBuffer) {
  for (uint8_t c = 'a'; c < 'a' + 5; ++c) ASSERT_TRUE(PushKey(c, 0));
  FlushKeyboard();
  EXPECT_FALSE(KeyPressed());
  // Offsets 0x1E to 0x3D are the BIOS ring buffer, 16 entries of two bytes; 0x1A and 0x1C hold its
  // head and tail, equal when it is empty.
  for (int offset = 0x1E; offset <= 0x3D; ++offset) EXPECT_EQ(BiosData()[offset], 0) << offset;
  EXPECT_EQ(BiosData()[0x1A], BiosData()[0x1C]);
  // The buffer still works afterwards.
  ASSERT_TRUE(PushKey('q', 0x10));
  EXPECT_EQ(ReadKey(), 'q');
}

}  // namespace
