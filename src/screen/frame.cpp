// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/frame.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/cp862.h"
#include "screen/cells.h"

namespace {

struct FrameCharacters {
  std::string_view topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

constexpr FrameCharacters kSingle{"┌"_cp, "┐"_cp, "└"_cp, "┘"_cp, "─"_cp, "│"_cp};
constexpr FrameCharacters kDouble{"╔"_cp, "╗"_cp, "╚"_cp, "╝"_cp, "═"_cp, "║"_cp};

// first, `count` times middle, last.
std::string FrameLine(std::string_view first, std::string_view middle, int count,
                      std::string_view last) {
  const std::size_t times = static_cast<std::size_t>(std::max(0, count));
  std::string line;
  line.reserve(first.size() + times * middle.size() + last.size());
  line += first;
  if (middle.size() == 1) {
    line.append(times, middle[0]);
  } else {
    for (std::size_t i = 0; i < times; ++i) line += middle;
  }
  line += last;
  return line;
}

}  // namespace

// The frame is put straight into the cells of the current text window, so a
// frame that reaches the window's last column or last row neither wraps nor
// scrolls the screen; parts outside the window are cut off.
void DrawFrame(int left, int top, int right, int bottom, uint8_t style) {
  GotoXY(left, top);
  if (style != 1 && style != 2) return;
  const FrameCharacters& ch = style == 1 ? kSingle : kDouble;
  const int inner = std::max(0, right - left - 1);

  PutWindowText(left, top, FrameLine(ch.topLeft, ch.horizontal, inner, ch.topRight));
  const std::string side = FrameLine(ch.vertical, " ", inner, ch.vertical);
  for (int row = top + 1; row <= bottom - 1; ++row) PutWindowText(left, row, side);
  // The bottom line follows the last side row; with fewer than three rows it
  // still lands two rows below the top line.
  const int bottomRow = std::max(bottom, top + 2);
  PutWindowText(left, bottomRow, FrameLine(ch.bottomLeft, ch.horizontal, inner, ch.bottomRight));
}

std::string FrameSeparator(uint8_t style, int dashes) {
  if (style == 2) return FrameLine("╟"_cp, "─"_cp, std::max(0, dashes), "╢"_cp);
  return FrameLine("├"_cp, "─"_cp, std::max(0, dashes), "┤"_cp);
}
