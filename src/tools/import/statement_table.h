// SPDX-License-Identifier: GPL-3.0-or-later
// A statement as rows of fields, whatever file it came in: CSV text, an
// HTML table, an .xlsx or .xls workbook's sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CellKind : uint8_t {
  Text,
  Number,  // a spreadsheet's number, as its shortest decimal text ("349.4")
  Date,    // a spreadsheet's date, as YYYY-MM-DD
};

struct StatementRow {
  int row = 0;                        // line of the file, or row of the sheet (from 1)
  std::vector<std::string> fields;    // UTF-8
  std::vector<CellKind> kinds;        // empty: every field is text
};

struct StatementTable {
  std::string sheet;      // "" for a CSV or HTML file
  bool html = false;      // rows of an HTML page, counted from its first <tr>
  bool date1904 = false;  // the workbook counts its date serials from 1904
  std::vector<StatementRow> rows;  // rows with no text left out
};

// Where a row is, for messages: "line 7" or "sheet Transactions row 7".
std::string RowPlace(const StatementTable& table, int row);

// The kind of a field (Text when the row has no kinds).
CellKind KindOf(const StatementRow& row, size_t field);

// A spreadsheet's number as the shortest decimal text that reads back to it.
std::string NumberText(double value);

// A date serial of a workbook (days since 1899-12-30, counting the phantom
// 29 February 1900 of the 1900 system, or since 1904-01-01) as a date; a
// fraction (the time of day) is dropped. False when it names no day from
// 1900 to 9999.
bool SerialDate(double serial, bool date1904, int& year, int& month, int& day);
