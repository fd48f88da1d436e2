// SPDX-License-Identifier: GPL-3.0-or-later
// The date and amount fields of a statement line.
#pragma once

#include <string>

// A date as banks write it: DD/MM/YYYY, DD/MM/YY (also with . or -
// between), or YYYY-MM-DD. Two-digit years as the program's date fields
// take them (00..50 → 2000s, 51..99 → 1900s). False with a reason.
bool ParseStatementDate(const std::string& text, int& year, int& month, int& day, std::string& why);

// An amount: digits with an optional decimal point and thousands separators
// (1,234.50), a sign in front or behind (-12.5, 12.5-), or in brackets
// ((12.50)); a currency sign (₪, $, €) or name (NIS, ILS) around it is
// dropped. An empty text is false with an empty reason. At most two
// decimals.
bool ParseStatementAmount(const std::string& text, double& value, std::string& why);
