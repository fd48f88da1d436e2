// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/titled_window.h"

#include <algorithm>

#include "platform/console.h"
#include "screen/cells.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/frame.h"
#include "screen/text_layout.h"
#include "screen/window_stack.h"

namespace {

bool IsLineWidth(int width) {
  return width == 10 || width == 20 || width == 30 || width == 38 || width == 76;
}

}  // namespace

void TitledWindow(uint8_t left, uint8_t top, uint8_t lines, uint8_t width, uint8_t markRow,
                  uint8_t markRows, uint8_t markFore, uint8_t markBack, uint8_t frameStyle,
                  std::string_view title, std::span<const std::string> lineArray) {
  title = title.substr(0, std::min<std::size_t>(title.size(), 76));
  ManageWindow(kOpenWindow, kNoFrame, 1, 1, 80, 25);
  SetCursor(1);

  if (frameStyle != 0) {
    DrawFrame(left, top, left + width + 2, top + lines + 3, frameStyle);
    PutWindowText(left, top + 2, FrameSeparator(frameStyle, width + 1));
  }

  const int titleColumn = left + 1 + HalfRounded(width - static_cast<int>(title.size()));
  PutWindowText(std::max(1, titleColumn), top + 1, title);

  Window(left + 1, top + 3, left + width + 1, top + lines + 2);
  if (IsLineWidth(width)) {
    // Each line follows a line end: the first goes to the second row and the
    // area scrolls up once with the last, so line i ends on row i. A line's
    // bytes are all glyphs, as the menu shows them: a control byte in a
    // stored description or name (a line feed, a backspace) shows as its PC
    // character and moves nothing.
    std::string line;  // one buffer for all the lines
    line.reserve(static_cast<std::size_t>(width));
    for (int i = 1; i <= lines; ++i) {
      const std::size_t index = static_cast<std::size_t>(i - 1);
      WriteLn();
      RightAlignedInto(line, index < lineArray.size() ? std::string_view(lineArray[index]) : std::string_view(), width);
      PutWindowText(WhereX(), WhereY(), line);
      GotoXY(WhereX() + width, WhereY());
    }
  }

  if (markRows != 0)
    PaintRegion(markFore, markBack, 1, 0, 0, left + 1, top + 2 + markRow, left + width + 1,
                top + 2 + markRow + markRows - 1);
}
