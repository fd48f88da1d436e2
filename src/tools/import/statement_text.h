// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a statement file: its encoding (UTF-8 or Windows-1255, the
// code page of Israeli banks' exports) found or chosen, and the typographic
// variants of characters that code page 862 holds in plain form.
#pragma once

#include <string>
#include <string_view>

enum class StatementEncoding { Detect, Utf8, Windows1255 };

// Parses "utf-8", "windows-1255" (also "cp1255"), "auto". False when unknown.
bool ParseStatementEncoding(const std::string& name, StatementEncoding& encoding);

// The file's text as UTF-8. Detect: UTF-8 when the bytes are valid UTF-8
// (a byte-order mark is dropped), otherwise Windows-1255. False with a
// reason when the bytes are not valid in the encoding chosen. `used` names
// the encoding read.
bool DecodeStatement(std::string_view bytes, StatementEncoding encoding, std::string& utf8, std::string& used,
                     std::string& error);

// Windows-1255 bytes as UTF-8; false at a byte the code page leaves undefined.
bool Windows1255ToUtf8(std::string_view bytes, std::string& utf8, size_t& badOffset);

// A field of a statement made ready for the books: blanks at the ends and
// runs of blanks inside become one, no-break spaces become blanks, the
// direction marks are dropped, and the Hebrew geresh and gershayim, curly
// quotes and dashes become ' " and -.
std::string PlainText(std::string_view utf8);
