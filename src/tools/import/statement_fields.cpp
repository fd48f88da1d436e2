// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/statement_fields.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/amounts/calendar.h"

namespace {

// Turns the loose text of a statement's fields into checked values: dates, amounts, currencies and
// instalment counts. The functions share no state, and each works on its own argument, so they can
// be called in any order. The date and amount parsers follow one pattern: strip decoration, split
// on a separator, check that each piece is pure digits, then convert, with the untouched input
// quoted in the reason for a refusal. The currency and instalment functions search or compare
// UTF-8 bytes directly, so Hebrew words and signs appear as escaped byte sequences.
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Gives one part more than there are separators, empty ones included: "1,,2" gives "1", "", "2",
// and an empty text gives one empty part. Callers rely on the empty parts to refuse stray
// separators.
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

// Searches again from the start after each cut, so a match formed by joining the two sides goes
// too. `what` must not be empty, or the search would never end.
void RemoveAll(std::string& text, const std::string& what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
}

}  // namespace

// The first separator found decides the split, so a mixed "01/02-2024" yields two parts and is
// refused. The width of the first part then decides the order: four digits mean year first, one or
// two mean day first.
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
    // "05.03.24" reaches this as 24 and must become a full year before the calendar check below,
    // which refuses years under 1900.
    if (parts[2].size() == 2) year = ExpandYear(year);
  } else {
    why = "\"" + raw + "\" is not a date (DD/MM/YYYY, DD/MM/YY or YYYY-MM-DD)";
    return false;
  }
  // The outputs are already written here, so after a false the caller must not use year, month or
  // day.
  if (!IsCalendarDay(year, month, day) || year < 1900) {
    why = "\"" + raw + "\" is not a day of the calendar";
    return false;
  }
  return true;
}

// Works in stages: strip currency and blanks, take the sign, check the grouping, then convert.
// `value` is written only on success.
bool ParseStatementAmount(const std::string& raw, double& value, std::string& why, int maxDecimals) {
  std::string text = raw;
  for (const char* sign : {"\xE2\x82\xAA", "$", "\xE2\x82\xAC", "NIS", "ILS", "nis", " ", "\xC2\xA0"})
    RemoveAll(text, sign);
  RemoveAll(text, "\xE2\x88\x92");  // a minus sign as a character of its own
  // The test looks at `raw` because the sign has just been removed from `text`. Wherever it stood,
  // it moves to the front, so both "−12.5" and "12.5−" go on as "-12.5".
  if (raw.find("\xE2\x88\x92") != std::string::npos) text = "-" + text;
  // Cleared before the empty test, so that a blank field, or one with only a currency sign,
  // returns false without a reason and can be told from a malformed one.
  why.clear();
  if (text.empty()) return false;
  bool negative = false;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    // A minus inside brackets cancels them: "(-12)" gives 12, while "(12)" and "-12" both give
    // -12.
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
    // With commas, the first group has one to three digits and the others exactly three: "1,234"
    // passes, "12,34" and "1234,567" do not. Without commas the length is free.
    const bool fits = AllDigits(groups[g]) && (groups.size() == 1 || (g == 0 ? groups[g].size() <= 3 : groups[g].size() == 3));
    // Lets ".50" through, where the whole part is empty but decimals follow; it is read as 0.50.
    if (!fits && !(groups.size() == 1 && groups[g].empty() && !decimals.empty())) {
      why = "\"" + raw + "\" is not an amount";
      return false;
    }
    digits += groups[g];
  }
  // A point needs digits after it, so "12." is refused.
  if (point != std::string::npos && !AllDigits(decimals)) {
    why = "\"" + raw + "\" is not an amount";
    return false;
  }
  if (decimals.size() > static_cast<size_t>(maxDecimals)) {
    why = "\"" + raw + "\" has more than " + (maxDecimals == 2 ? std::string("two") : std::to_string(maxDecimals)) + " decimals";
    return false;
  }
  // Counts digits of the whole part without commas, leading zeros included; 9,999,999,999 is the
  // largest that passes.
  if (digits.size() > 10) {
    why = "\"" + raw + "\" is too large for the books";
    return false;
  }
  value = std::strtod(((digits.empty() ? "0" : digits) + "." + (decimals.empty() ? "0" : decimals)).c_str(), nullptr);
  if (negative) value = -value;
  if (value == 0.0) value = 0.0;  // no negative zero
  return true;
}

namespace {

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

// Signs win over letter codes. The code search has no list of currencies: a run of exactly three
// letters counts, in either case.
std::string ForeignCurrencyOf(const std::string& text) {
  if (text.find('$') != std::string::npos) return "USD";
  if (text.find("\xE2\x82\xAC") != std::string::npos) return "EUR";  // €
  if (text.find("\xC2\xA3") != std::string::npos) return "GBP";      // £
  if (text.find("\xC2\xA5") != std::string::npos) return "JPY";      // ¥
  // A currency code: three Latin letters standing alone.
  const std::string upper = UpperAscii(text);
  for (size_t i = 0; i + 3 <= upper.size(); ++i) {
    if (!IsUpperLetter(upper[i]) || !IsUpperLetter(upper[i + 1]) || !IsUpperLetter(upper[i + 2])) continue;
    // A letter on either side means part of a longer word, so "TOTAL" gives no code. Digits,
    // blanks and Hebrew bytes do not count as letters, so "12USD" gives USD.
    if ((i > 0 && IsUpperLetter(upper[i - 1])) || (i + 3 < upper.size() && IsUpperLetter(upper[i + 3]))) continue;
    const std::string code = upper.substr(i, 3);
    // A shekel code does not end the search: "ILS 10 EUR" gives EUR.
    if (code != "ILS" && code != "NIS") return code;
  }
  return "";
}

// Compares the whole cleaned text and does not search in it, so "N.I.S." matches but "ILS 5" does
// not.
bool IsShekelCurrency(const std::string& raw) {
  std::string text;
  for (char c : raw)
    if (c != ' ' && c != '"' && c != '\'' && c != '.') text.push_back(c);
  text = UpperAscii(text);
  for (const char* shekel : {"", "\xE2\x82\xAA", "ILS", "NIS", "\xD7\xA9\xD7\x97",  // ₪, ILS, NIS, שח
                             "\xD7\xA9\xD7\xA7\xD7\x9C", "\xD7\xA9\xD7\xA7\xD7\x9C\xD7\x99\xD7\x9D"})  // שקל, שקלים
    if (text == shekel) return true;
  return false;
}

bool FindInstalment(const std::string& text, int& k, int& n) {
  // "מתוך" (of) between two numbers, or "מ-" right before the second.
  for (const char* of : {"\xD7\x9E\xD7\xAA\xD7\x95\xD7\x9A", "\xD7\x9E-"}) {
    // Moves on from a rejected match, so a later pair in the same text can still be found.
    for (size_t at = text.find(of); at != std::string::npos; at = text.find(of, at + 1)) {
      size_t before = at;
      while (before > 0 && text[before - 1] == ' ') --before;
      size_t start = before;
      while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
      size_t after = at + std::string(of).size();
      while (after < text.size() && text[after] == ' ') ++after;
      size_t end = after;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      // Both numbers need one to three digits; longer runs, such as a four-digit year, are passed
      // over.
      if (start == before || end == after || before - start > 3 || end - after > 3) continue;
      k = std::atoi(text.substr(start, before - start).c_str());
      n = std::atoi(text.substr(after, end - after).c_str());
      // "1 of 1" and "5 of 3" are not instalments. A rejected pair has already been stored, so k
      // and n mean something only after true.
      if (k >= 1 && n >= 2 && k <= n) return true;
    }
  }
  return false;
}
