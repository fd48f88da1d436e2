// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/colours.h"

#include "platform/video.h"

// Paints by rewriting attribute bytes in video memory: one fixed value on a colour display, a
// change to each cell's own attribute on a monochrome one.
bool IsColourDisplay() { return BiosData()[kBiosVideoMode] != 7; }

void PaintRegion(uint8_t fore, uint8_t back, uint8_t monoInverse, uint8_t blink,
                 uint8_t monoUnderline, int left, int top, int right, int bottom) {
  uint8_t* video = VideoMemory();
  const bool colour = IsColourDisplay();
  const uint8_t colourAttr =
      static_cast<uint8_t>(fore + static_cast<uint8_t>(16 * back) + 128 * blink);
  for (int row = top; row <= bottom; ++row) {
    if (row < 1 || row > kScreenRows) continue;
    for (int column = left; column <= right; ++column) {
      if (column < 1 || column > kScreenColumns) continue;
      // A row is 160 bytes, two a cell, attribute second: row 2, column 3 is at 160 + 4 + 1 = 165.
      uint8_t& attr = video[(row - 1) * 160 + (column - 1) * 2 + 1];
      if (colour) {
        attr = colourAttr;
        continue;
      }
      if (monoUnderline == 1 && monoInverse != 1) attr = 1;
      if (monoInverse == 1) attr ^= 0x7F;
      // Added and not set, so a second painting with blink clears the bit again.
      if (blink == 1) attr = static_cast<uint8_t>(attr + 0x80);
    }
  }
}
