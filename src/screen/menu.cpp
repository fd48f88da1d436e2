// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/menu.h"

#include <algorithm>

#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen/cells.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/frame.h"
#include "screen/text_layout.h"
#include "screen/window_stack.h"

namespace {

// The code a key that does nothing becomes (the Ins key's, which does
// nothing either).
constexpr int kNoOp = kKeyIns;

struct Menu {
  int left = 1;
  int top = 1;
  int rows = 1;
  int width = 10;
  int columns = 1;
  int lines = 1;  // text rows of the box
  int count = 0;  // item count
  std::span<const std::string> items;
  int menuTop = 1;  // item shown on the first row (first column)
  int menuRow = 1;  // bar position: 1..lines first column, lines+1..2*lines second
  bool barOn = false;
};

std::string_view Item(const Menu& m, int n) {
  if (n < 1 || n > ItemCapacity(m.width) || static_cast<std::size_t>(n) > m.items.size())
    return {};
  std::string_view text = m.items[n - 1];
  return text.substr(0, std::min<std::size_t>(text.size(), m.width));
}

int ListRight(const Menu& m) {
  return m.columns == 2 ? m.left + 2 * m.width + 3 : m.left + m.width + 1;
}

void SetListWindow(const Menu& m) {
  Window(m.left + 1, m.top + 3, ListRight(m), m.top + m.lines + 2);
}

// Line i of the list area; its last column stays blank.
void DrawLine(const Menu& m, int i) {
  const int n = m.menuTop + i - 1;
  std::string text;
  if (m.columns == 2) {
    text = RightAligned(Item(m, n + HalfRounded(m.count)), m.width);
    text += RightAligned(Item(m, n), m.width + 2);
  } else {
    text = RightAligned(Item(m, n), m.width);
  }
  PutWindowText(1, i, text);
}

// The bar is drawn and removed by the same toggle.
void ToggleBar(Menu& m) {
  int row = m.top + 2 + m.menuRow;
  int first = m.left + 1;
  int last = m.left + m.width + 1;
  if (m.columns == 2) {
    if (m.menuRow <= m.lines) {
      first = m.left + m.width + 3;
      last = m.left + 2 * m.width + 2;
    } else {
      row = m.top + 2 + (m.menuRow - m.lines);
      last = m.left + m.width;
    }
  }
  Window(1, 1, kScreenColumns, kScreenRows);
  if (IsColourDisplay()) {
    // The cells are written again in the window's text colour on the bar's
    // background, or back on the window's own background.
    const int barIndex = std::min(WindowLevel + 3, 13);
    TextBackground(m.barOn ? WindowBackground : WindowBackgrounds[barIndex]);
    const uint8_t attr = TextAttr();
    for (int column = std::max(first, 1); column <= std::min(last, kScreenColumns); ++column) {
      if (row < 1 || row > kScreenRows) break;
      const char ch = static_cast<char>(CellChar(row, column));
      PutScreenText(column, row, std::string_view(&ch, 1), attr);
    }
  } else {
    PaintRegion(15, 0, 1, 0, 0, first, row, last, row);
  }
  m.barOn = !m.barOn;
}

void DrawBar(Menu& m) {
  if (!m.barOn) ToggleBar(m);
}

void RemoveBar(Menu& m) {
  if (m.barOn) ToggleBar(m);
}

bool IsMovement(int code) {
  switch (code) {
    case kKeySpace: case '2': case '4': case '6': case '8':
    case kKeyUp: case kKeyLeft: case kKeyRight: case kKeyDown:
      return true;
    default:
      return false;
  }
}

bool EndsSelection(int code) {
  if (code >= kKeyF1 && code <= kKeyF10) return true;
  switch (code) {
    case kKeyEnter: case kKeyEsc: case kKeyPgUp: case kKeyPgDn: case kKeyAltF1: case kKeyAltP:
    case kKeyAltBackslash: case kKeyAltX:
      return true;
    default:
      return false;
  }
}

// One key reduced to one code: an extended key is its scan code, any other
// key its character. Characters other than the keypad digits, the blank,
// Enter and Esc become the no-op code, so that ";" to "D" never pass for
// F-keys.
int ReadCode() {
  uint8_t key = ReadKey();
  if (key == 0) return ReadKey();
  const bool kept = (key >= '2' && key <= '8') || key == kKeySpace || key == kKeyEnter || key == kKeyEsc;
  return kept ? key : kNoOp;
}

void ScrollDown(Menu& m) {
  if ((m.menuTop + m.lines - 1) * m.columns >= m.count) return;
  ++m.menuTop;
  SetListWindow(m);
  GotoXY(1, 1);
  DelLine();
  DrawLine(m, m.lines);
}

void ScrollUp(Menu& m) {
  if (m.menuTop <= 1) return;
  --m.menuTop;
  SetListWindow(m);
  GotoXY(1, 1);
  InsLine();
  DrawLine(m, 1);
}

}  // namespace

int MenuItemCount(std::span<const std::string> items, int width) {
  for (int n = ItemCapacity(width) - 1; n >= 1; --n)
    if (static_cast<std::size_t>(n) <= items.size() && !items[n - 1].empty()) return n;
  return 0;
}

uint8_t MenuSelect(uint8_t left, uint8_t top, uint8_t rows, uint8_t width, uint8_t columns,
                   uint8_t frameStyle, std::string_view title, std::span<const std::string> items,
                   uint8_t fkeyMode, uint8_t& key) {
  Menu m;
  m.left = left;
  m.top = top;
  m.rows = rows;
  m.width = width;
  m.columns = columns == 2 ? 2 : 1;
  m.lines = m.columns == 2 ? HalfRounded(rows) : rows;
  // Item numbers are bytes: a longer list scrolls no further than item 255.
  m.count = std::min(MenuItemCount(items, width), 255);
  m.items = items;
  title = title.substr(0, std::min<std::size_t>(title.size(), 76));
  key = ' ';

  ManageWindow(kOpenWindow, kNoFrame, 1, 1, 80, 25);
  SetCursor(1);

  const int boxWidth = m.columns == 2 ? 2 * m.width + 2 : m.width;  // W of the title
  if (frameStyle != 0) {
    DrawFrame(m.left, m.top, m.left + boxWidth + 2, m.top + m.lines + 3, frameStyle);
    PutWindowText(m.left, m.top + 2, FrameSeparator(frameStyle, boxWidth + 1));
  }
  const int titleColumn = m.left + 1 + HalfRounded(boxWidth - static_cast<int>(title.size()));
  PutWindowText(std::max(1, titleColumn), m.top + 1, title);

  SetListWindow(m);
  for (int i = 1; i <= m.lines; ++i) DrawLine(m, i);

  int code = kKeySpace;
  for (;;) {
    if (IsMovement(code)) DrawBar(m);
    code = ReadCode();
    if (IsMovement(code)) RemoveBar(m);

    switch (code) {
      case kKeySpace: case '2': case kKeyDown:
        if (m.menuRow < 2 * HalfRounded(m.rows) && m.menuRow != m.lines)
          ++m.menuRow;
        else
          ScrollDown(m);
        break;
      case '8': case kKeyUp:
        if (m.menuRow > 1 && m.menuRow != m.lines + 1)
          --m.menuRow;
        else
          ScrollUp(m);
        break;
      case '4': case kKeyLeft:  // to the second column
        if (m.columns == 2 && m.menuRow <= m.lines) m.menuRow += m.lines;
        break;
      case '6': case kKeyRight:  // back to the first column
        if (m.columns == 2 && m.menuRow > m.lines) m.menuRow -= m.lines;
        break;
      default:
        if (const int n = FunctionKeyNumber(static_cast<uint8_t>(code)); n != 0 && fkeyMode == 2) {
          if (n - 1 < m.rows) {
            RemoveBar(m);
            m.menuRow = n;
            DrawBar(m);
          } else {
            code = kNoOp;
          }
        }
        break;
    }
    if (EndsSelection(code)) break;
  }
  key = static_cast<uint8_t>(code);
  SetListWindow(m);

  if (m.menuRow <= m.lines) return static_cast<uint8_t>(m.menuTop + m.menuRow - 1);
  return static_cast<uint8_t>(m.menuTop + (m.menuRow - m.lines) - 1 + HalfRounded(m.count));
}
