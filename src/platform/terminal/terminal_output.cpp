// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_output.h"

#include <cstdio>
#include <string_view>

#include "platform/cp862.h"

namespace {

// Turns PC text cells into the bytes that bring a terminal's picture up to date. RenderScreen
// compares each video cell with the TerminalView, maps a changed one through LookOf and
// StyleOfAttribute, and appends the style change, any cursor move and the glyph to the caller's
// string. The view is updated as if the terminal had already taken those bytes, so they must be
// sent whole and in order. A new view needs ForgetTerminalView or ClearTerminal first, since its
// cells have no initialiser, and so does one whose terminal something else has drawn on.
constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Utf8Glyph {
  char bytes[4];
  uint8_t length;
};

struct GlyphTable {
  Utf8Glyph glyph[256];
};

GlyphTable MakeGlyphTable() {
  GlyphTable t{};
  for (int b = 0; b < 256; ++b) {
    char32_t cp = cp862::kGlyph[b];
    // Control codes (C0, DEL, C1) would be acted on rather than drawn, and the cursor would no
    // longer advance one column per cell. They become blanks, as does a value too large for UTF-8.
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp > 0x10FFFF) cp = ' ';
    Utf8Glyph& g = t.glyph[b];
    if (cp < 0x80) {
      g.bytes[0] = static_cast<char>(cp);
      g.length = 1;
    } else if (cp < 0x800) {
      // For example U+05D0: 0x5D0 >> 6 is 0x17 and the low six bits are 0x10, giving D7 90.
      g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      g.length = 2;
    } else if (cp < 0x10000) {
      g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      g.length = 3;
    } else {
      g.bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
      g.bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      g.bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      g.bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
      g.length = 4;
    }
  }
  return t;
}

// Built on the first call and kept until the program ends, so the views GlyphUtf8 returns into it
// stay valid.
const GlyphTable& Glyphs() {
  static const GlyphTable table = MakeGlyphTable();
  return table;
}

// What a cell is drawn as: its style and the byte whose glyph is shown.
struct CellLook {
  TerminalStyle style;
  uint8_t character;
};

CellLook LookOf(uint32_t cell, bool monochrome, int colours) {
  CellLook look{StyleOfAttribute(static_cast<uint8_t>(cell >> 8), monochrome, colours),
                static_cast<uint8_t>(cell & 0xFF)};
  // A hidden cell becomes a blank in the default style, so SetStyle never has to deal with
  // `hidden`.
  if (look.style.hidden) {
    look.style = TerminalStyle{};
    look.character = ' ';
  }
  return look;
}

void SetStyle(TerminalView& view, const TerminalCaps& caps, const TerminalStyle& want,
              std::string& out) {
  if (view.styleKnown && view.style == want) return;
  TerminalStyle& cur = view.style;
  // The capabilities can switch an attribute on, but only `normal` switches one off or brings back
  // a default colour. It drops everything at once, so `cur` is emptied and the tests below send
  // again whatever is still wanted: going from bold colour 3 to plain colour 3 sends `normal`,
  // then foreground 3.
  const bool reset = !view.styleKnown || (cur.bold && !want.bold) ||
                     (cur.blink && !want.blink) || (cur.underline && !want.underline) ||
                     (cur.reverse && !want.reverse) ||
                     (want.foreground < 0 && cur.foreground >= 0) ||
                     (want.background < 0 && cur.background >= 0);
  if (reset) {
    out += caps.normal;
    cur = TerminalStyle{};
    view.styleKnown = true;
  }
  if (want.bold && !cur.bold) out += caps.bold;
  if (want.blink && !cur.blink) out += caps.blink;
  if (want.underline && !cur.underline) out += caps.underline;
  if (want.reverse && !cur.reverse) out += caps.reverse;
  if (want.foreground >= 0 && want.foreground != cur.foreground)
    out += caps.foreground[static_cast<size_t>(want.foreground)];
  if (want.background >= 0 && want.background != cur.background)
    out += caps.background[static_cast<size_t>(want.background)];
  // The style counts as set even where a capability was empty, so a terminal that lacks one is not
  // asked again for every cell.
  cur = want;
}

void AppendGlyph(uint8_t character, std::string& out) {
  const Utf8Glyph& g = Glyphs().glyph[character];
  out.append(g.bytes, g.length);
}

// Whether rewriting the cells between the terminal's cursor and `index`
// (all unchanged and all in the current style) is shorter than moving.
bool CanBridge(const TerminalView& view, const TerminalCaps& caps, const uint8_t* video,
               int index, bool monochrome) {
  const int row = index / kColumns;
  const int column = index % kColumns;
  if (view.row != row || view.column < 0 || view.column >= column || !view.styleKnown) return false;
  size_t bytes = 0;
  for (int c = view.column; c < column; ++c) {
    const int i = row * kColumns + c;
    const uint32_t cell = video[2 * i] | (static_cast<uint32_t>(video[2 * i + 1]) << 8);
    if (view.cells[static_cast<size_t>(i)] != cell) return false;
    CellLook look = LookOf(cell, monochrome, caps.colours);
    if (!(look.style == view.style)) return false;
    bytes += Glyphs().glyph[look.character].length;
    // Only a strictly shorter run counts: against a 7-byte move such as ESC [1;10H, six one-byte
    // glyphs pass and seven do not.
    if (bytes >= caps.cursorAt[static_cast<size_t>(index)].size()) return false;
  }
  return true;
}

// The PC has blue in bit 0 and red in bit 2, ANSI the other way round, so the table swaps these
// bits: 3 (cyan) becomes 6. It is its own inverse.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int AnsiColourOf(int pcColour) { return kPcToAnsi[pcColour & 7]; }

std::string_view GlyphUtf8(uint8_t cp862Byte) {
  const Utf8Glyph& g = Glyphs().glyph[cp862Byte];
  return std::string_view(g.bytes, g.length);
}

TerminalStyle StyleOfAttribute(uint8_t attr, bool monochrome, int colours) {
  TerminalStyle s;
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  s.blink = (attr & 0x80) != 0;
  if (monochrome || colours < 8) {
    // The bright bit is masked out, so 0x08 is hidden just like 0x00, and 0x80 and 0x88 are hidden
    // without blinking.
    if ((fg & 7) == 0 && bg == 0) {
      s.hidden = true;
      s.blink = false;
      return s;
    }
    s.bold = (fg & 8) != 0;
    s.reverse = bg == 7;
    // Reverse wins over underline: 0x01 is underlined, 0x71 is only reversed. Both colours stay -1
    // in this branch.
    s.underline = !s.reverse && (fg & 7) == 1;
    return s;
  }
  s.background = static_cast<int8_t>(kPcToAnsi[bg]);
  // Attribute 0x1E has background 1, sent as 4, and foreground 14, whose low bits 6 map to 3. With
  // 16 colours that becomes 3 + 8 = 11; with 8 it is 3 and bold.
  if (colours >= 16) {
    s.foreground = static_cast<int8_t>(kPcToAnsi[fg & 7] + (fg & 8));
  } else {
    s.foreground = static_cast<int8_t>(kPcToAnsi[fg & 7]);
    s.bold = (fg & 8) != 0;
  }
  return s;
}

TerminalCaps AnsiTerminalCaps(int colours) {
  TerminalCaps c;
  c.colours = colours;
  c.normal = "\x1b[m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.underline = "\x1b[4m";
  c.reverse = "\x1b[7m";
  if (colours >= 8) {
    for (int i = 0; i < 8; ++i) {
      c.foreground[static_cast<size_t>(i)] = "\x1b[3" + std::to_string(i) + "m";
      c.background[static_cast<size_t>(i)] = "\x1b[4" + std::to_string(i) + "m";
    }
  }
  if (colours >= 16)
    for (int i = 0; i < 8; ++i)
      c.foreground[static_cast<size_t>(8 + i)] = "\x1b[9" + std::to_string(i) + "m";
  c.cursorAt.resize(kTerminalCells);
  // Terminal positions count from 1: cell 81 is row 1, column 1 here and becomes ESC [2;2H.
  for (int r = 0; r < kRows; ++r)
    for (int col = 0; col < kColumns; ++col)
      c.cursorAt[static_cast<size_t>(r * kColumns + col)] =
          "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(col + 1) + "H";
  c.hideCursor = "\x1b[?25l";
  c.showCursor = "\x1b[?25h";
  c.clear = "\x1b[H\x1b[2J";
  c.enterScreen = "\x1b[?1049h";
  c.leaveScreen = "\x1b[?1049l";
  c.noAutoWrap = "\x1b[?7l";
  c.autoWrap = "\x1b[?7h";
  c.bell = "\a";
  return c;
}

void ForgetTerminalView(TerminalView& view) {
  // A real cell fits in 16 bits and cannot equal kUnknownCell, so the next render sends all of
  // them.
  view.cells.fill(kUnknownCell);
  view.row = -1;
  view.column = -1;
  view.styleKnown = false;
  view.cursorShown = -1;
}

void ClearTerminal(TerminalView& view, const TerminalCaps& caps, std::string& out) {
  // Clearing does not change whether the cursor is visible, so that knowledge outlives the
  // forgetting.
  const int shown = view.cursorShown;
  ForgetTerminalView(view);
  view.cursorShown = shown;
  // The style is reset before the clear because many terminals erase with the current background
  // colour.
  out += caps.normal;
  out += caps.clear;
  view.style = TerminalStyle{};
  view.styleKnown = true;
  view.row = view.column = 0;  // clearing homes the cursor
}

void RenderScreen(TerminalView& view, const TerminalCaps& caps, const uint8_t* video,
                  bool monochrome, int cursorRow0, int cursorColumn0, bool cursorVisible,
                  std::string& out) {
  // The same attribute byte looks different under the other mapping, so equal cells no longer mean
  // an equal picture.
  if (view.monochrome != monochrome) {
    view.cells.fill(kUnknownCell);
    view.monochrome = monochrome;
  }
  const bool canMove = caps.cursorAt.size() >= static_cast<size_t>(kTerminalCells);
  for (int i = 0; i < kTerminalCells; ++i) {
    const uint32_t cell = video[2 * i] | (static_cast<uint32_t>(video[2 * i + 1]) << 8);
    if (view.cells[static_cast<size_t>(i)] == cell) continue;
    const int row = i / kColumns;
    const int column = i % kColumns;
    if (view.row != row || view.column != column) {
      if (CanBridge(view, caps, video, i, monochrome)) {
        for (int c = view.column; c < column; ++c) AppendGlyph(video[2 * (row * kColumns + c)], out);
      } else if (canMove) {
        out += caps.cursorAt[static_cast<size_t>(i)];
      } else {
        continue;
      }
    }
    const CellLook look = LookOf(cell, monochrome, caps.colours);
    SetStyle(view, caps, look.style, out);
    AppendGlyph(look.character, out);
    view.cells[static_cast<size_t>(i)] = cell;
    view.row = row;
    view.column = column + 1;
    // After the last column a terminal may wrap, wait or stay put. With the position unknown, a
    // changed cell 80 right after cell 79 gets its own cursor move instead of relying on a wrap.
    if (view.column >= kColumns) view.row = view.column = -1;  // the terminal decides
  }
  // A cursor position outside the grid is treated as hidden. Otherwise the cursor is moved before
  // it is shown, so it does not appear at the last drawn cell.
  if (cursorVisible && canMove && cursorRow0 >= 0 && cursorRow0 < kRows && cursorColumn0 >= 0 &&
      cursorColumn0 < kColumns) {
    if (view.row != cursorRow0 || view.column != cursorColumn0) {
      out += caps.cursorAt[static_cast<size_t>(cursorRow0 * kColumns + cursorColumn0)];
      view.row = cursorRow0;
      view.column = cursorColumn0;
    }
    if (view.cursorShown != 1) {
      out += caps.showCursor;
      view.cursorShown = 1;
    }
  } else if (view.cursorShown != 0) {
    out += caps.hideCursor;
    view.cursorShown = 0;
  }
}

std::string BidiModeSequence(bool explicitOrder, bool tmux) {
  // Explicit mode (cells shown in the order written), left-to-right
  // character path, and no mirroring of box drawing; or back to implicit.
  const std::string_view plain = explicitOrder ? "\x1b[8l\x1b[1 k\x1b[?1243l" : "\x1b[8h\x1b[0 k";
  std::string out(plain);
  if (tmux) {
    out += "\x1bPtmux;";
    for (char ch : plain) {
      // Inside the passthrough each ESC must be doubled, so ESC [8l goes in as ESC ESC [8l; the
      // single ESC before the backslash then ends it.
      if (ch == '\x1b') out += '\x1b';
      out += ch;
    }
    out += "\x1b\\";
  }
  return out;
}

// Saving comes before setting, or the restore on leaving would bring back the changed modes.
std::string MetaSendsEscapeSequence(bool entering) {
  // 1036: Meta sends ESC; 1039: Alt sends ESC (when Alt is not Meta).
  return entering ? "\x1b[?1036;1039s\x1b[?1036;1039h" : "\x1b[?1036;1039r";
}

void RenderSmallTerminalNotice(TerminalView& view, const TerminalCaps& caps, int rows,
                               int columns, std::string& out) {
  ClearTerminal(view, caps, out);
  char size[64];
  std::snprintf(size, sizeof size, "(now %d x %d)", columns, rows);
  // The Hebrew lines are in visual order, as the terminal shows them.
  const std::string lines[] = {
      "The window is too small.",
      "Please enlarge it to 80 x 25.",
      size,
      "Esc or Ctrl-C leaves the program.",
      "",
      "\u05DF\u05D5\u05DC\u05D7\u05D4 \u05EA\u05D0 \u05DC\u05D9\u05D3\u05D2\u05D4\u05DC "
      "\u05D0\u05E0",  // "please enlarge the window"
      "80 x 25 \u05EA\u05D5\u05D7\u05E4\u05DC",  // "to at least 80 x 25"
      "Ctrl-C \u05D5\u05D0 Esc :\u05D4\u05D0\u05D9\u05E6\u05D9\u05DC",  // "to leave: Esc or Ctrl-C"
  };
  int row = 0;
  for (const std::string& line : lines) {
    if (row >= rows) break;
    // The break goes between lines and not after the last, which could scroll the first line away
    // when the rows are just enough.
    if (row > 0) out += "\r\n";
    // Cut to the width, counting characters, not bytes.
    int shown = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(line[i]);
      // Bytes of the form 10xxxxxx continue a character. Stopping only at a first byte keeps
      // characters whole: with one column, D7 9F is sent complete and the next D7 ends the line.
      if ((b & 0xC0) != 0x80) {
        if (shown == columns) break;
        ++shown;
      }
      out += line[i];
    }
    ++row;
  }
  if (view.cursorShown != 0) {
    out += caps.hideCursor;
    view.cursorShown = 0;
  }
  // ClearTerminal left all cells unknown, so the next RenderScreen draws over the whole notice.
  view.row = view.column = -1;
}
