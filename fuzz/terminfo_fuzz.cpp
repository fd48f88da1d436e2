// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front end's terminfo reader on any bytes: a compiled entry
// and the %-parameters of its strings.
//
// Input: the first byte picks what the rest is. Even: a compiled entry,
// whose known strings are then expanded with a few parameter pairs. Odd: one
// control string, expanded with parameters taken from its first bytes.
// Checks: no crash or sanitizer report; a string the entry gives lies in its
// table; an expansion is at most 64 bytes a source byte (no code writes
// more, and nothing loops).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_books.h"
#include "platform/terminal/terminfo_entry.h"
#include "platform/terminal/terminfo_params.h"

namespace {

void CheckExpansion(std::string_view capability, int a, int b) {
  const std::string out = ExpandTerminfoParams(capability, {a, b});
  if (out.size() > 64 * capability.size() + 64) FuzzFailure("an expansion far longer than its string");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    TerminfoEntry entry;
    if (!ParseTerminfoEntry(rest, entry)) return 0;
    for (std::string_view name : TerminfoKnownStrings()) {
      const char* s = TerminfoString(entry, name);
      if (s == nullptr) continue;
      if (s < entry.table.data() || s >= entry.table.data() + entry.table.size())
        FuzzFailure("a string outside the entry's table");
      const std::string_view capability(s, std::strlen(s));
      for (const auto& [a, b] : {std::pair{0, 0}, std::pair{24, 79}, std::pair{255, -1}})
        CheckExpansion(capability, a, b);
    }
  } else {
    int a = 0, b = 0;
    if (rest.size() >= 2) {
      a = static_cast<int8_t>(rest[0]) * 300;
      b = static_cast<uint8_t>(rest[1]);
    }
    CheckExpansion(rest, a, b);
  }
  return 0;
}
