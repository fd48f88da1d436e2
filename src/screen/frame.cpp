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

std::string Repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string FrameLine(std::string_view first, std::string_view middle, int count,
                      std::string_view last) {
  std::string line(first);
  line += Repeated(middle, count);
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
  for (int row = top + 1; row <= bottom - 1; ++row)
    PutWindowText(left, row, FrameLine(ch.vertical, " ", inner, ch.vertical));
  // The bottom line follows the last side row; with fewer than three rows it
  // still lands two rows below the top line.
  const int bottomRow = std::max(bottom, top + 2);
  PutWindowText(left, bottomRow, FrameLine(ch.bottomLeft, ch.horizontal, inner, ch.bottomRight));
}

std::string FrameSeparator(uint8_t style, int dashes) {
  if (style == 2) return FrameLine("╟"_cp, "─"_cp, std::max(0, dashes), "╢"_cp);
  return FrameLine("├"_cp, "─"_cp, std::max(0, dashes), "┤"_cp);
}
