// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/message_box.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/text_layout.h"
#include "screen/window_stack.h"

void MessageBox(uint8_t row, uint8_t frameStyle, uint8_t wait, uint8_t beep, std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(text.size(), 80));
  const int left = HalfRounded(80 - static_cast<int>(text.size()));
  const int right = 81 - left;

  if (wait != kNoWindow) ManageWindow(kOpenWindow, frameStyle, left, row, right, row);
  // Two rows, so that a text which fills its row moves the cursor to the
  // second one instead of scrolling the message away.
  Window(left, row, right, row + 1);
  if (beep == 1) WriteChar(7);
  Write(" ");
  Write(text);
  if (!IsColourDisplay()) PaintRegion(15, 0, 1, 0, 0, left - 1, row - 1, right + 2, row + 1);

  if (wait == kWaitForKey)
    WaitForKey();
  else if (wait != kNoWindow)
    Delay(static_cast<uint32_t>(wait) * 1000);

  if (wait != kNoWindow) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
