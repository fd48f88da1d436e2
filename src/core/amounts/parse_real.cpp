// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/amounts/parse_real.h"

#include <locale.h>  // newlocale, strtod_l

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

ParsedReal Failure(size_t index) { return ParsedReal{Real48{}, static_cast<int>(index) + 1}; }

// The C locale, for a decimal point that is '.' whatever locale the
// terminal front end set. (glibc hands out its built-in C locale here.)
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

ParsedReal ParseReal(std::string_view text) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  const size_t start = i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t integerBegin = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::string_view integerDigits = text.substr(integerBegin, i - integerBegin);
  bool point = false;
  std::string_view fractionDigits;
  if (i < n && text[i] == '.') {
    point = true;
    const size_t fractionBegin = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fractionDigits = text.substr(fractionBegin, i - fractionBegin);
  }
  if (integerDigits.empty() && !point) return Failure(i);

  int exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    if (i >= n || !IsDigit(text[i])) return Failure(i);
    while (i < n && IsDigit(text[i])) {
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > 63) return Failure(i);
      ++i;
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (i < n) return Failure(i);

  // The number in a form the standard conversion takes, correctly rounded.
  std::string canonical;
  canonical.reserve(integerDigits.size() + fractionDigits.size() + 8);
  canonical += integerDigits.empty() ? std::string_view("0") : integerDigits;
  canonical += '.';
  canonical += fractionDigits.empty() ? std::string_view("0") : fractionDigits;
  canonical += 'e';
  canonical += std::to_string(exponent);

  // strtod_l rather than std::from_chars: libstdc++ keeps the latter beside
  // its long-double form, which needs libm, and the program otherwise needs
  // nothing of libm (a library less to map at every start).
  char* end = nullptr;
  errno = 0;
  double value = strtod_l(canonical.c_str(), &end, CLocale());
  const bool outOfRange = errno == ERANGE;
  if (end != canonical.c_str() + canonical.size()) return Failure(start);
  if (outOfRange) {
    // Too far from 1 for a double: huge (HUGE_VAL) does not fit, tiny is zero.
    if (value > 1.0) return Failure(start);
    value = 0.0;
  }
  // Beyond the largest Real48 by half a unit of its last bit or more: it
  // would not round down to it.
  if (value >= 0x1.ffffffffffp126) return Failure(start);
  if (negative) value = -value;
  return ParsedReal{ToReal48(value), 0};
}

ParsedAmount ParseAmount(std::string_view text) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t integerBegin = i;
  while (i < n && (IsDigit(text[i]) || text[i] == ',')) ++i;
  const std::string_view integerPart = text.substr(integerBegin, i - integerBegin);
  const size_t firstComma = integerPart.find(',');
  // A comma after the whole part ("1.5,0", "1e3,5") is misplaced too.
  const size_t laterComma = text.find(',', i);
  if (firstComma == std::string_view::npos && laterComma == std::string_view::npos) {
    const ParsedReal parsed = ParseReal(text);
    return ParsedAmount{parsed.value, parsed.errorPosition, false};
  }
  const auto misplaced = [](size_t index) {
    return ParsedAmount{Real48{}, static_cast<int>(index) + 1, true};
  };
  if (firstComma != std::string_view::npos) {
    // Groups: one to three digits first, then exactly three after each comma.
    if (firstComma == 0 || firstComma > 3) return misplaced(integerBegin + firstComma);
    size_t groupStart = firstComma + 1;
    for (;;) {
      const size_t next = integerPart.find(',', groupStart);
      const size_t groupEnd = next == std::string_view::npos ? integerPart.size() : next;
      if (groupEnd - groupStart != 3) {
        // The comma before a group of the wrong length is the one at fault.
        return misplaced(integerBegin + groupStart - 1);
      }
      if (next == std::string_view::npos) break;
      groupStart = next + 1;
    }
  }
  std::string plain;
  plain.reserve(n);
  for (size_t k = 0; k < i; ++k)
    if (text[k] != ',') plain += text[k];
  plain += text.substr(i);
  const ParsedReal parsed = ParseReal(plain);
  if (parsed.errorPosition == 0) return ParsedAmount{parsed.value, 0, false};
  // Where the plain text failed, counted back in the text as typed.
  size_t position = static_cast<size_t>(parsed.errorPosition) - 1;
  size_t typed = 0;
  for (size_t seen = 0; typed < n; ++typed) {
    if (typed < i && text[typed] == ',') continue;
    if (seen == position) break;
    ++seen;
  }
  if (laterComma != std::string_view::npos && typed >= laterComma) return misplaced(laterComma);
  return ParsedAmount{Real48{}, static_cast<int>(typed) + 1, false};
}
