// SPDX-License-Identifier: GPL-3.0-or-later
// A printout as it came out of the printer: the LPT1 byte stream (CP862
// text with Epson control codes) taken apart into pages of lines of styled
// runs, ready to be drawn on paper or shown as text.
//
// Text stays in the order it was sent. The program sends Hebrew in visual
// order (stored left to right as it is to be seen), so a run's text must be
// drawn left to right as it stands and never reordered.
//
// Positions are in printer units: horizontally 1/120 inch (10 cpi = 12 units
// a character, condensed 17 cpi = 7), vertically 1/216 inch (6 lines an inch
// = 36 units a line). A page is 66 lines of 1/6 inch (11 inches) unless the
// stream sets another form length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kPrintUnitsPerInchX = 120;
inline constexpr int kPrintUnitsPerInchY = 216;
inline constexpr int kPrintDefaultLineSpacing = 36;          // 1/6 inch
inline constexpr int kPrintDefaultPageLength = 66 * 36;      // 11 inches
inline constexpr int kPrintMaxPageLength = 22 * 216;         // the longest form
// The widest carriage: a line that would run past it goes on to the next
// line, as it does on a wide-carriage printer.
inline constexpr int kPrintMaxLineWidth = 136 * 12;          // 13.6 inches

// Consecutive characters printed in one style, side by side.
struct PrintRun {
  int x = 0;               // left edge of the first character (1/120 inch)
  int column = 0;          // characters since the carriage return
  int pitch = 12;          // width of each character (1/120 inch)
  bool condensed = false;
  bool emphasised = false;  // emphasised or double-strike: bold
  bool doubleWidth = false;
  bool underline = false;
  std::string bytes;        // the CP862 bytes as sent, one a character
  std::string text;         // the same characters in UTF-8, same order
};

// Everything printed at one vertical position (a carriage return without a
// line feed prints over the same line).
struct PrintLine {
  int y = 0;                // top of the line on its page (1/216 inch)
  std::vector<PrintRun> runs;
};

struct PrintPage {
  int length = kPrintDefaultPageLength;  // form length (1/216 inch)
  std::vector<PrintLine> lines;
};

struct Printout {
  std::vector<PrintPage> pages;
};

// Takes a printer stream apart. Never fails: bytes it does not understand are
// skipped the way a printer skips them. A form feed starts a new page, and so
// does running past the end of the form. A page left empty at the end of the
// stream (by the closing form feed of the last printout) is dropped.
Printout ParsePrinterStream(std::string_view bytes);

// Right edge of the widest line (1/120 inch); 0 for an empty printout.
int PrintoutWidth(const Printout& printout);

// A line as plain UTF-8 text: each character in the column it was printed
// in (a character printed over another one replaces it unless it is a blank),
// trailing blanks dropped.
std::string PrintLineText(const PrintLine& line);

// The whole printout as UTF-8 text: one text line a printed line, and between
// pages a line holding only a form feed character ("\f").
std::string PrintoutText(const Printout& printout);
