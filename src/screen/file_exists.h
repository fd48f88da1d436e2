// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a file can be opened.
#pragma once

#include <string_view>

// True if the file `name` (a DOS name, cut to 14 characters) can be opened
// for reading. Shows no message and leaves no I/O result of its own.
bool FileExists(std::string_view name);
