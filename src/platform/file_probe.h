// SPDX-License-Identifier: GPL-3.0-or-later
// Looking for a file: the one probe every "is it there?" question of the
// program asks, each caller reading the answer by its own rule.
#pragma once

#include <cstdint>
#include <string_view>

// What opening a file for reading (and closing it again) found.
struct FileProbe {
  bool present = false;  // the file opened
  bool missing = false;  // DOS said it is not there (error 2, no such file)
  // The first failure: of the open (then neither present nor missing unless
  // it was error 2), or of the close after the file opened. 0 for none.
  int code = 0;
  // present: the file's size in bytes; -1 when it could not be read.
  int64_t size = -1;
};

// Opens the file `dosName` for reading as an untyped file and closes it
// again. An I/O result pending before the call stays pending; the probe
// leaves none of its own.
FileProbe ProbeFile(std::string_view dosName);
