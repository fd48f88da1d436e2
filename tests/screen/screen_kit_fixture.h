// SPDX-License-Identifier: GPL-3.0-or-later
// Screen kit tests: the headless platform plus a fresh window stack.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/headless_fixture.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/video.h"
#include "screen/window_stack.h"

class ScreenKitTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetWindowStack();
  }
  void TearDown() override {
    ResetWindowStack();
    HeadlessTest::TearDown();
  }

  // Fills every cell with a pattern of characters and attributes that no
  // kit operation produces, so that any cell left out of a restore shows.
  static void FillScreenWithPattern() {
    uint8_t* video = VideoMemory();
    for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
      video[i * 2] = static_cast<uint8_t>('a' + i % 26);
      video[i * 2 + 1] = static_cast<uint8_t>(0x80 | (i % 127));
    }
    video[kVideoBytes - 1] = 0x5A;
  }

  static std::vector<uint8_t> VideoCopy() {
    return std::vector<uint8_t>(VideoMemory(), VideoMemory() + kVideoBytes);
  }

  static std::string Bytes(std::string_view cp) { return std::string(cp); }
  // The CP862 byte of a one-character text.
  static uint8_t Glyph(std::string_view cp) { return static_cast<uint8_t>(cp[0]); }

  static std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  }

  struct WindowCorners {
    int left, top, right, bottom;
    bool operator==(const WindowCorners&) const = default;
  };
  static WindowCorners CurrentWindow() {
    return {WindowLeft(), WindowTop(), WindowRight(), WindowBottom()};
  }
};

