// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal front end sends to the terminal: the PC's attribute
// bytes as terminal styles, and the 80 x 25 cells as a difference against
// what the terminal already shows. Everything here writes into a
// std::string, so it runs without a terminal (tests, benchmarks).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The control strings of one terminal, taken from its terminfo entry (or
// AnsiTerminalCaps). An empty string means the terminal lacks it.
struct TerminalCaps {
  int colours = 0;  // 0: none (monochrome styles), 8: bright as bold, 16+: bright colours
  std::string normal;     // sgr0
  std::string bold, blink, underline, reverse;
  std::array<std::string, 16> foreground;  // setaf 0..15 (8..15 only with 16+ colours)
  std::array<std::string, 8> background;   // setab 0..7
  std::vector<std::string> cursorAt;       // cup of each cell, row * 80 + column
  std::string hideCursor, showCursor, clear;
  std::string enterScreen, leaveScreen;    // smcup, rmcup
  std::string noAutoWrap, autoWrap;        // rmam, smam
  std::string bell;
};

// The control strings of an xterm-like terminal with the given colours.
TerminalCaps AnsiTerminalCaps(int colours);

// How a cell looks on the terminal. Colours are the terminal's numbers
// (ANSI order), -1 for the terminal's own default.
struct TerminalStyle {
  int8_t foreground = -1;
  int8_t background = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // drawn as a blank (monochrome attribute 0)
  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

// The style of a PC attribute byte. Colour: foreground attr & 15,
// background (attr >> 4) & 7, blink attr & 0x80; with 8 colours the bright
// foregrounds are bold. Monochrome (video mode 7, or a terminal without
// colours): bit 3 bright, foreground 1 underlined, background 7 inverse,
// black on black hidden, bit 7 blink.
TerminalStyle StyleOfAttribute(uint8_t attr, bool monochrome, int colours);

// The PC's colour numbers (0 black, 1 blue, ..., 6 brown, 7 light grey) in
// the terminal's ANSI order (0 black, 1 red, ..., 4 blue, ...).
int AnsiColourOf(int pcColour);

// UTF-8 of the glyph the PC shows for a CP862 byte (byte 0 and the
// glyph-less bytes as a blank).
std::string_view GlyphUtf8(uint8_t cp862Byte);

inline constexpr int kTerminalCells = 80 * 25;
inline constexpr uint32_t kUnknownCell = 0xFFFFFFFF;

// What the terminal shows now, as far as we know: the cells we sent, the
// terminal's cursor and style, whether its cursor is visible.
struct TerminalView {
  std::array<uint32_t, kTerminalCells> cells;  // character | attribute << 8
  int row = -1, column = -1;   // the terminal's cursor, -1 unknown
  TerminalStyle style;
  bool styleKnown = false;
  int cursorShown = -1;        // -1 unknown, 0 hidden, 1 shown
  bool monochrome = false;     // the mapping the cells were drawn with
};

// Forgets everything (after a clear, a resize, a child program).
void ForgetTerminalView(TerminalView& view);

// Clears the terminal in its default colours; every cell becomes unknown.
void ClearTerminal(TerminalView& view, const TerminalCaps& caps, std::string& out);

// Appends to `out` what turns the terminal's 80 x 25 cells into `video`
// (2000 character/attribute pairs), then puts the cursor at the given cell
// (0-based) and shows or hides it. Only changed cells are sent.
void RenderScreen(TerminalView& view, const TerminalCaps& caps, const uint8_t* video,
                  bool monochrome, int cursorRow0, int cursorColumn0, bool cursorVisible,
                  std::string& out);

// The modes that stop a terminal from reordering right-to-left text
// (explicit mode on) and that give it back (off). With `tmux`, the same
// again wrapped for tmux's passthrough.
std::string BidiModeSequence(bool explicitOrder, bool tmux);

// xterm sends Alt+letter as an accented character (the letter with bit 7
// set) unless told to send ESC before it; entering saves that setting and
// asks for ESC, leaving restores it. Other terminals ignore these modes.
std::string MetaSendsEscapeSequence(bool entering);

// The notice shown while the terminal is smaller than 80 x 25.
void RenderSmallTerminalNotice(TerminalView& view, const TerminalCaps& caps, int rows,
                               int columns, std::string& out);
