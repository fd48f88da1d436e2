// SPDX-License-Identifier: GPL-3.0-or-later
// The program's words for an I/O result: the texts its error reports show
// (CP862, visual order), on the screen and in the tools' messages.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The message for a code (the "undefined fault" text for codes not in the
// table).
std::string_view IOErrorMessage(int code);

struct IOErrorText {
  int code;
  std::string_view text;
};
// The table of known codes, in ascending order.
std::span<const IOErrorText> IOErrorMessages();

// The report's line for a code (visual order, read from right to left):
// "error number", the number, the message (its first 40 characters).
std::string IOErrorLine(int code);
