// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/statement_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/amounts/calendar.h"

std::string RowPlace(const StatementTable& table, int row) {
  if (table.html) return "table row " + std::to_string(row);
  if (table.sheet.empty()) return "line " + std::to_string(row);
  return "sheet " + table.sheet + " row " + std::to_string(row);
}

CellKind KindOf(const StatementRow& row, size_t field) {
  return field < row.kinds.size() ? row.kinds[field] : CellKind::Text;
}

// Tries 1 to 17 significant digits and stops at the first text that reads back to the same double;
// 17 are enough for any finite one. For 349.4 the tries are 3e+02, 3.5e+02, 349 and then 349.4.
std::string NumberText(double value) {
  if (value == 0.0) return "0";
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  // No exponent: amounts and serials are written out.
  if (std::string(text).find_first_of("eE") != std::string::npos) {
    // %g turns 100 into 1e+02 at one digit, which already reads back as 100. It is written again
    // as 100.000000 and trimmed to 100.
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  return text;
}

bool SerialDate(double serial, bool date1904, int& year, int& month, int& day) {
  // Written as a negated >= so that NaN is refused as well. The upper bound keeps the conversion
  // to long in range.
  if (!(serial >= 0.0) || serial > 3000000.0) return false;
  long days = static_cast<long>(std::floor(serial));
  if (date1904) {
    days += 1462;  // 1904-01-01 is serial 1462 of the 1900 system
  } else {
    if (days < 1) return false;
    if (days == 60) {  // 29 February 1900, a day the calendar never had
      return false;
    }
    // Serial 1 becomes day 2 after 1899-12-30, which is 1900-01-01.
    if (days < 60) ++days;  // before the phantom day, serials run one short
  }
  // Days since 1899-12-30 to a civil date.
  long z = days - 25569 + 719468;  // 1970-01-01 is serial 25569
  // Here z counts days from 0000-03-01, in eras of 400 years (146097 days). Years start in March,
  // so the leap day comes last. Serial 45292 gives z 739191, era 5, doe 8706, yoe 23, doy 306 and
  // mp 10, which is 2024-01-01; January and February belong to the next civil year, hence the
  // added 1.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return year >= 1900 && year <= 9999;
}
