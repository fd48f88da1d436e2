// SPDX-License-Identifier: GPL-3.0-or-later
// The CRT console: a text window on the video memory, with the cursor kept
// in the BIOS cursor position and text written straight into video memory.
#include "platform/console.h"

#include <cstring>

#include "platform/front_end.h"
#include "platform/video.h"

namespace {

// Window corners, 0-based screen coordinates, inclusive.
int gLeft = 0;
int gTop = 0;
int gRight = kScreenColumns - 1;
int gBottom = kScreenRows - 1;
uint8_t gAttr = 0x07;

uint8_t* Cell(int row0, int column0) { return VideoMemory() + row0 * 160 + column0 * 2; }

void FillRow(int row0, int fromColumn0, int toColumn0, uint8_t attr) {
  for (int c = fromColumn0; c <= toColumn0; ++c) {
    uint8_t* p = Cell(row0, c);
    p[0] = ' ';
    p[1] = attr;
  }
}

void CopyRow(int toRow0, int fromRow0) {
  std::memcpy(Cell(toRow0, gLeft), Cell(fromRow0, gLeft), static_cast<size_t>(gRight - gLeft + 1) * 2);
}

// Moves the window's rows from..bottom up by one; the bottom row is blanked.
void ScrollUpFrom(int fromRow0) {
  for (int r = fromRow0; r < gBottom; ++r) CopyRow(r, r + 1);
  FillRow(gBottom, gLeft, gRight, gAttr);
}

// Moves the window's rows from..bottom down by one; row `from` is blanked.
void ScrollDownFrom(int fromRow0) {
  for (int r = gBottom; r > fromRow0; --r) CopyRow(r, r - 1);
  FillRow(fromRow0, gLeft, gRight, gAttr);
}

// The cursor, clamped into the window (it may have been moved outside it
// by a window change or a direct BIOS call).
void CursorInWindow(int& row0, int& column0) {
  row0 = CursorRow0();
  column0 = CursorColumn0();
  if (row0 < gTop) row0 = gTop;
  if (row0 > gBottom) row0 = gBottom;
  if (column0 < gLeft) column0 = gLeft;
  if (column0 > gRight) column0 = gRight;
}

}  // namespace

void Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom)
    return;
  gLeft = left - 1;
  gTop = top - 1;
  gRight = right - 1;
  gBottom = bottom - 1;
  SetCursorPosition(gTop, gLeft);
}

int WindowLeft() { return gLeft + 1; }
int WindowTop() { return gTop + 1; }
int WindowRight() { return gRight + 1; }
int WindowBottom() { return gBottom + 1; }

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > gRight - gLeft + 1 || y > gBottom - gTop + 1) return;
  SetCursorPosition(gTop + y - 1, gLeft + x - 1);
}

int WhereX() { return CursorColumn0() - gLeft + 1; }
int WhereY() { return CursorRow0() - gTop + 1; }

void ClrScr() {
  for (int r = gTop; r <= gBottom; ++r) FillRow(r, gLeft, gRight, gAttr);
  SetCursorPosition(gTop, gLeft);
}

void ClrEol() {
  int row, column;
  CursorInWindow(row, column);
  FillRow(row, column, gRight, gAttr);
}

void InsLine() {
  int row, column;
  CursorInWindow(row, column);
  ScrollDownFrom(row);
}

void DelLine() {
  int row, column;
  CursorInWindow(row, column);
  ScrollUpFrom(row);
}

void TextColor(uint8_t colour) {
  uint8_t blink = (colour & 0xF0) ? 0x80 : 0;
  gAttr = static_cast<uint8_t>((gAttr & 0x70) | (colour & 0x0F) | blink);
}

void TextBackground(uint8_t colour) {
  gAttr = static_cast<uint8_t>((gAttr & 0x8F) | ((colour & 0x07) << 4));
}

uint8_t TextAttr() { return gAttr; }
void SetTextAttr(uint8_t attr) { gAttr = attr; }

void Write(std::string_view bytes) {
  int row, column;
  CursorInWindow(row, column);
  for (char ch : bytes) {
    uint8_t b = static_cast<uint8_t>(ch);
    switch (b) {
      case 7:
        Bell();
        break;
      case 8:
        if (column > gLeft) --column;
        break;
      case 10:
        ++row;
        break;
      case 13:
        column = gLeft;
        break;
      default: {
        uint8_t* p = Cell(row, column);
        p[0] = b;
        p[1] = gAttr;
        if (++column > gRight) {
          column = gLeft;
          ++row;
        }
      }
    }
    if (row > gBottom) {
      ScrollUpFrom(gTop);
      row = gBottom;
    }
  }
  SetCursorPosition(row, column);
}

void WriteChar(uint8_t byte) {
  char c = static_cast<char>(byte);
  Write(std::string_view(&c, 1));
}

void WriteLn(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

void TextMode(uint8_t mode) {
  SetVideoMode(mode);
  gLeft = 0;
  gTop = 0;
  gRight = kScreenColumns - 1;
  gBottom = kScreenRows - 1;
  gAttr = 0x07;
  SetCursorPosition(0, 0);
}

void Bell() {
  const FrontEnd* fe = CurrentFrontEnd();
  if (fe && fe->bell) fe->bell();
}

void ResetConsole() {
  gLeft = 0;
  gTop = 0;
  gRight = kScreenColumns - 1;
  gBottom = kScreenRows - 1;
  gAttr = 0x07;
  SetCursorPosition(0, 0);
}
