// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/file_exists.h"

#include <algorithm>

#include "platform/file_probe.h"
#include "platform/files.h"

bool FileExists(std::string_view name) {
  name = name.substr(0, std::min<std::size_t>(name.size(), 14));
  // The I/O result is consumed: none is left pending for the next file
  // operation.
  IOResult();
  return ProbeFile(name).present;
}
