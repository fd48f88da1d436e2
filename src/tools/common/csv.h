// SPDX-License-Identifier: GPL-3.0-or-later
// Comma-separated values as RFC 4180 has them: fields separated by a
// separator (a comma unless told), a field in double quotes may hold the
// separator, line breaks and doubled quotes; records end in CR LF or LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
  int line = 0;  // line of the file on which the record starts (1-based)
  std::vector<std::string> fields;
};

// Splits a whole text into records. A blank line is no record. A quote
// inside a field that does not start with one is taken as it stands (banks
// write Hebrew abbreviations such as ח"ן so). False with a reason naming the
// line when a quoted field is not closed or text follows its closing quote.
bool ParseCsv(std::string_view text, char separator, std::vector<CsvRecord>& records, std::string& error);

// The header row of zorvik-export's CSV, by which zorvik-import knows it:
// date, position, category, category_name, description, expense, income
// and, for amounts revalued by the index, linked.
std::vector<std::string> BooksCsvHeader(bool linked);

// One field as written: quoted when it holds the separator, a quote, a line
// break or blanks at an end.
std::string CsvField(std::string_view text, char separator = ',');
// A record: the fields joined, ended by CR LF.
std::string CsvLine(const std::vector<std::string>& fields, char separator = ',');
