// SPDX-License-Identifier: GPL-3.0-or-later
// What the build's two text tools share (make_texts for the screen texts,
// make_help_doc for HELP.DOC): their messages, reading UTF-8, laying a line
// out in visual order with GNU FriBidi, and reading and writing their files.
#pragma once

#include <string>
#include <string_view>

namespace layout_tool {

// "file:line: error: message" on stderr (no line when line is 0); false.
bool Fail(const std::string& path, int line, const std::string& message);

// "U+05D0".
std::string CodePointName(char32_t c);

// Decodes UTF-8; false on a malformed sequence.
bool DecodeUtf8(std::string_view in, std::u32string& out);

// The line in visual order as FriBidi lays out a paragraph of the given
// direction (right to left unless leftToRight), brackets mirrored; false
// when FriBidi cannot lay it out.
bool LayOut(const std::u32string& logical, bool leftToRight, std::u32string& visual);

// The whole file; `what` names it in messages ("the text table").
bool ReadWholeFile(const std::string& path, const std::string& what, std::string& text);

// Writes beside the target and renames, so a failed run leaves no half file.
bool WriteReplacing(const std::string& path, const std::string& what, const std::string& bytes);

}  // namespace layout_tool
