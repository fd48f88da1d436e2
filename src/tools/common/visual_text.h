// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the books between their stored form and the form other programs
// read. The books keep every description and category name in code page 862,
// in visual order: the order in which the program writes it left to right,
// so Hebrew words are stored letter-reversed. Spreadsheets, journals and
// terminals that lay out right-to-left text themselves want logical (reading)
// order in UTF-8. Both directions lay the text out as a right-to-left line
// with GNU FriBidi, so digits and Latin words inside Hebrew keep their
// reading order and brackets are mirrored as on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A stored text (CP862, visual order) in reading order as UTF-8. Blanks at
// both ends are dropped (a description is padded to its field).
std::string LogicalText(std::string_view visualCp862);

enum class TextFault : uint8_t {
  None,
  NotUtf8,       // the input is not valid UTF-8
  NotInCodePage, // a character that code page 862 lacks (or a control character)
};

struct VisualText {
  std::string cp862;              // the text in visual order; empty on a fault
  TextFault fault = TextFault::None;
  int column = 0;                 // 1-based character of the fault in the input
  char32_t character = 0;         // the character refused (NotInCodePage)
};

// A text in reading order (UTF-8) as the books store it: code page 862,
// visual order. Blanks at both ends are dropped. A character that CP862
// cannot hold is refused: the result names it and where it stands.
VisualText StoredText(std::string_view logicalUtf8);

// One line in English saying why a text was refused, for instance
// "character U+20AC '€' (column 7) is not in code page 862".
std::string TextFaultMessage(const VisualText& text);

// Whether a UTF-8 text decodes cleanly (tools that must choose an encoding).
bool IsValidUtf8(std::string_view bytes);
