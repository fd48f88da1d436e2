// SPDX-License-Identifier: GPL-3.0-or-later
// Reading typed numbers and Real48 bytes: ParseReal on any text, and any
// six bytes as a Real48 through conversion and fixed-point text.
//
// Checks: a number read whole is finite and within the Real48 range; a
// Real48 converts to a double and back to the same bytes (zero to six zero
// bytes); the fixed-point text of a value reads back as a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/amounts/format_real.h"
#include "core/amounts/parse_real.h"
#include "core/amounts/real48.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input) {
  std::fprintf(stderr, "fuzz: %s (input \"%.*s\")\n", what, static_cast<int>(input.size()), input.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const ParsedReal parsed = ParseReal(text);
  if (parsed.errorPosition < 0 || static_cast<size_t>(parsed.errorPosition) > size + 1)
    Fail("error position outside the text", text);
  const double value = ToDouble(parsed.value);
  if (parsed.errorPosition != 0 && value != 0.0) Fail("a failed read left a value", text);
  if (!std::isfinite(value) || std::fabs(value) > kReal48Max) Fail("a value outside the Real48 range", text);

  // The text of the value read, in the widths the screens use, reads back.
  for (int decimals : {0, 1, 2}) {
    const std::string shown = FormatReal(parsed.value, 12, decimals);
    if (shown.size() > 60) Fail("fixed-point text too long", text);
    size_t first = shown.find_first_not_of(' ');
    const ParsedReal again = ParseReal(shown.substr(first == std::string::npos ? 0 : first));
    if (again.errorPosition != 0) Fail("fixed-point text does not read back", shown);
  }

  // Any six bytes as a Real48.
  if (size >= 6) {
    Real48 r;
    std::memcpy(r.bytes, data, 6);
    const double d = ToDouble(r);
    if (!std::isfinite(d)) Fail("a Real48 that is not finite", text.substr(0, 6));
    const Real48 back = ToReal48(d);
    Real48 canonical = r;
    if (r.bytes[0] == 0) canonical = Real48{};
    if (!(back == canonical)) Fail("a Real48 does not convert back to its bytes", text.substr(0, 6));
    if (!(AbsReal48(r) == AbsReal48(back)) && r.bytes[0] != 0) Fail("abs differs", text.substr(0, 6));
    FormatReal(r, static_cast<int>(data[size - 1] % 40), data[size - 1] % 19);
    FormatReal(d, -5, -3);
    (void)RoundToInteger(d);
  }
  return 0;
}
