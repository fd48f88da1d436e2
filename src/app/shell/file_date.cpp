// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/file_date.h"

#include <algorithm>

#include "platform/files.h"
#include "screen/io_error.h"

// Reads a file's date stamp into local values and copies them out only on success, so a failed
// read leaves the caller's zeros. The result code is reported either way.
bool GetFileDate(std::string_view name, uint16_t& year, uint8_t& month, uint8_t& day) {
  name = name.substr(0, std::min<std::size_t>(name.size(), 20));
  year = 0;
  month = 0;
  day = 0;
  uint16_t y = 0;
  uint8_t m = 0;
  uint8_t d = 0;
  int code = 0;
  const bool read = GetFileStamp(name, y, m, d, &code);
  ReportIOError(code, 10, 10, 1);
  if (!read || code != 0) return false;
  year = y;
  month = m;
  day = d;
  return true;
}
