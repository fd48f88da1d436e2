// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the input fields, the printer protocol and the help viewer: the
// headless platform with a fresh window stack and whole-screen text window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "platform/video.h"
#include "platform/io_result.h"
#include "screen/printer_output.h"
#include "screen/window_stack.h"
#include "support/headless_fixture.h"

class InputTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetWindowStack();
    TakePrinterResult();
    IOResult();
    Window(1, 1, 80, 25);
  }
  void TearDown() override {
    ResetWindowStack();
    HeadlessTest::TearDown();
  }

  // Every cell gets a character and attribute no operation under test
  // writes, so cells that should stay untouched can be checked.
  static void FillScreenWithDots() {
    uint8_t* video = VideoMemory();
    for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
      video[i * 2] = '.';
      video[i * 2 + 1] = 0x5A;
    }
  }

  static std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  }
};
