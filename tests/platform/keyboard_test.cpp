// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS key ring in the BIOS data area.
#include <gtest/gtest.h>

#include "support/headless_fixture.h"
#include "platform/keyboard.h"
#include "platform/video.h"

class KeyboardTest : public HeadlessTest {};

namespace {
int Word(int offset) { return BiosData()[offset] | (BiosData()[offset + 1] << 8); }
}  // namespace

TEST_F(KeyboardTest, HoldsFifteenKeysAndRefusesTheSixteenth) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(PushKey(static_cast<uint8_t>('a' + i), 0)) << i;
  EXPECT_FALSE(PushKey('z', 0));
  EXPECT_EQ(KeysWaiting(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKey(), 'a' + i);
  EXPECT_EQ(KeysWaiting(), 0);
}

TEST_F(KeyboardTest, PointersWrapAroundTheRing) {
  // Walk the pointers round the ring twice, one key at a time and in pairs.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(PushKey(static_cast<uint8_t>(i), 0));
    ASSERT_TRUE(PushKey(static_cast<uint8_t>(i + 100), 0));
    EXPECT_EQ(ReadKey(), i);
    EXPECT_EQ(ReadKey(), i + 100);
    EXPECT_GE(Word(0x1A), 0x1E);
    EXPECT_LE(Word(0x1A), 0x3C);
    EXPECT_EQ(Word(0x1A), Word(0x1C));
  }
  // The slots are real bytes: the key sits where the tail pointed.
  int tail = Word(0x1C);
  PushKey('Q', 16);
  EXPECT_EQ(BiosData()[tail], 'Q');
  EXPECT_EQ(BiosData()[tail + 1], 16);
}

TEST_F(KeyboardTest, ExtendedKeyReadsAsZeroThenScanCode) {
  PushKey(0, 59);
  PushKey('x', 45);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code is still owed
  EXPECT_EQ(ReadKey(), 59);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyboardTest, CopyingTailToHeadEmptiesTheBuffer) {
  PushKey('a', 0);
  PushKey('b', 0);
  BiosData()[0x1A] = BiosData()[0x1C];
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(KeysWaiting(), 0);
}

TEST_F(KeyboardTest, DamagedPointersEmptyTheBufferSafely) {
  PushKey('a', 0);
  BiosData()[0x1A] = 0xF1;  // outside the ring
  EXPECT_FALSE(KeyPressed());
  EXPECT_TRUE(PushKey('b', 0));
  EXPECT_EQ(ReadKey(), 'b');
}

TEST_F(KeyboardTest, KeyPressedNeverDeliversScriptKeys) {
  Keys("Enter");
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(KeysLeft(), 1u);
  WaitForKey();  // blocking: now the key comes
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 13);
  EXPECT_FALSE(KeysRanOut());
}
