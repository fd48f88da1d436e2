#include "core/amounts/parse_real.h"

#include <charconv>
#include <string>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

ParsedReal Failure(size_t index) { return ParsedReal{Real48{}, static_cast<int>(index) + 1}; }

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

  double value = 0.0;
  const auto [end, error] =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Too far from 1 for a double: tiny is zero, huge does not fit.
    size_t lead = 0;
    while (lead < integerDigits.size() && integerDigits[lead] == '0') ++lead;
    const long magnitude = static_cast<long>(integerDigits.size() - lead) + exponent;
    if (magnitude > 0) return Failure(start);
    value = 0.0;
  } else if (error != std::errc()) {
    return Failure(start);
  }
  // Beyond the largest Real48 by half a unit of its last bit or more: it
  // would not round down to it.
  if (value >= 0x1.ffffffffffp126) return Failure(start);
  if (negative) value = -value;
  return ParsedReal{ToReal48(value), 0};
}
