// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/io_error.h"

#include <algorithm>
#include <string>

#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/dos_results.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/text_layout.h"
#include "screen/window_stack.h"
#include "texts/screen_texts.h"

namespace {

constexpr std::string_view kPressEscape = texts::io_error::kPressEscape;

// Reads keys until a plain Esc; extended keys (0 and a scan code) are read
// whole, so a scan code that happens to be 27 (Esc's character) does not count as Esc.
void WaitForEscape() {
  for (;;) {
    const uint8_t key = ReadKey();
    if (key == 0) {
      ReadKey();
      continue;
    }
    if (key == kKeyEsc) return;
  }
}

}  // namespace

void ReportIOError(int code, int left, int top, int beep) {
  if (code == 0) return;
  if (beep == 1) WriteChar(7);
  const int n = static_cast<int>(std::min<std::size_t>(IOErrorMessage(code).size(), 40));

  ManageWindow(kOpenWindow, kDoubleFrame, left, top, left + n + 14, top + 1);
  // Read from right to left: error number, the number, the message. With a
  // three-digit code the row is full and only the last blank falls off.
  GotoXY(2, 1);
  Write(IOErrorLine(code));
  GotoXY(1, 2);
  Write(RightAligned(kPressEscape, HalfRounded(n + 26)));
  if (!IsColourDisplay()) PaintRegion(15, 0, 1, 0, 0, left, top, left + n + 15, top + 1);

  WaitForEscape();
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
