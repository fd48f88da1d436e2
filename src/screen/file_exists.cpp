// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/file_exists.h"

#include <algorithm>

#include "platform/file_probe.h"

// Cuts the name to 14 characters, then reports whether the probe finds it present.
bool FileExists(std::string_view name) {
  name = name.substr(0, std::min<std::size_t>(name.size(), 14));
  return ProbeFile(name).present;
}
