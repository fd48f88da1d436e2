// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/statement_fields.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/amounts/calendar.h"

namespace {

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  parts.push_back(part);
  return parts;
}

void RemoveAll(std::string& text, const std::string& what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
}

}  // namespace

bool ParseStatementDate(const std::string& raw, int& year, int& month, int& day, std::string& why) {
  std::string text = raw;
  // A time of day after the date (some exports add one) is dropped.
  if (const size_t blank = text.find(' '); blank != std::string::npos) text.resize(blank);
  char separator = 0;
  for (char c : text)
    if (c == '/' || c == '.' || c == '-') {
      separator = c;
      break;
    }
  const std::vector<std::string> parts = separator ? SplitOn(text, separator) : std::vector<std::string>{};
  if (parts.size() != 3 || !AllDigits(parts[0]) || !AllDigits(parts[1]) || !AllDigits(parts[2])) {
    why = "\"" + raw + "\" is not a date (DD/MM/YYYY, DD/MM/YY or YYYY-MM-DD)";
    return false;
  }
  if (parts[0].size() == 4) {
    year = std::atoi(parts[0].c_str());
    month = std::atoi(parts[1].c_str());
    day = std::atoi(parts[2].c_str());
  } else if (parts[0].size() <= 2 && parts[1].size() <= 2 && (parts[2].size() == 2 || parts[2].size() == 4)) {
    day = std::atoi(parts[0].c_str());
    month = std::atoi(parts[1].c_str());
    year = std::atoi(parts[2].c_str());
    if (parts[2].size() == 2) year = ExpandYear(year);
  } else {
    why = "\"" + raw + "\" is not a date (DD/MM/YYYY, DD/MM/YY or YYYY-MM-DD)";
    return false;
  }
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year) || year < 1900) {
    why = "\"" + raw + "\" is not a day of the calendar";
    return false;
  }
  return true;
}

bool ParseStatementAmount(const std::string& raw, double& value, std::string& why) {
  std::string text = raw;
  for (const char* sign : {"\xE2\x82\xAA", "$", "\xE2\x82\xAC", "NIS", "ILS", "nis", " ", "\xC2\xA0"})
    RemoveAll(text, sign);
  RemoveAll(text, "\xE2\x88\x92");  // a minus sign as a character of its own
  if (raw.find("\xE2\x88\x92") != std::string::npos) text = "-" + text;
  why.clear();
  if (text.empty()) return false;
  bool negative = false;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = negative != (text.front() == '-');
    text.erase(0, 1);
  } else if (!text.empty() && (text.back() == '-' || text.back() == '+')) {
    negative = negative != (text.back() == '-');
    text.pop_back();
  }
  // Thousands separators: commas between groups of three digits.
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
  std::string digits;
  const std::vector<std::string> groups = SplitOn(whole, ',');
  for (size_t g = 0; g < groups.size(); ++g) {
    const bool fits = AllDigits(groups[g]) && (groups.size() == 1 || (g == 0 ? groups[g].size() <= 3 : groups[g].size() == 3));
    if (!fits && !(groups.size() == 1 && groups[g].empty() && !decimals.empty())) {
      why = "\"" + raw + "\" is not an amount";
      return false;
    }
    digits += groups[g];
  }
  if (point != std::string::npos && !AllDigits(decimals)) {
    why = "\"" + raw + "\" is not an amount";
    return false;
  }
  if (decimals.size() > 2) {
    why = "\"" + raw + "\" has more than two decimals";
    return false;
  }
  if (digits.size() > 10) {
    why = "\"" + raw + "\" is too large for the books";
    return false;
  }
  value = std::strtod(((digits.empty() ? "0" : digits) + "." + (decimals.empty() ? "0" : decimals)).c_str(), nullptr);
  if (negative) value = -value;
  if (value == 0.0) value = 0.0;  // no negative zero
  return true;
}
