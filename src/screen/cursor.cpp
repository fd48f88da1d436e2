// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/cursor.h"

#include "platform/video.h"

void SetCursor(uint8_t mode) {
  if (mode == 1)
    SetCursorType(0x20, 0);  // bit 5 of the start line hides the cursor
  else
    SetCursorType(6, 7);
}
