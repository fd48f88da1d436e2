// SPDX-License-Identifier: GPL-3.0-or-later
// A statement file read into a table, by what it holds (not by its name):
// an .xlsx workbook, an .xls workbook, an HTML table (as some banks save
// with an .xls name) or CSV text.
#pragma once

#include <string>

#include "tools/import/statement_table.h"
#include "tools/import/statement_text.h"

enum class StatementFormat { Csv, Html, Xlsx, Xls };

struct StatementReadOptions {
  StatementEncoding encoding = StatementEncoding::Detect;  // CSV; HTML without <meta charset>
  char separator = 0;  // CSV: 0 = the one that splits the rows best (, ; tab |)
  std::string sheet;   // a workbook's sheet by number (from 1) or name; "" = the first
};

// The most a workbook or page may unpack to, and the most rows read: a
// statement is far smaller; a file past them is refused, not read.
constexpr size_t kMaxStatementBytes = 64u << 20;
constexpr size_t kMaxStatementRows = 100000;

StatementFormat DetectStatementFormat(const std::string& bytes);

// The table of a file's bytes. `described` says what was read ("CSV,
// UTF-8", "xlsx workbook, sheet Sheet1"). False with a reason.
bool ReadStatementTable(const std::string& bytes, const StatementReadOptions& options, StatementTable& table,
                        std::string& described, std::string& error);

// The readers of each format (statement_html.cpp, statement_xlsx.cpp,
// statement_xls.cpp).
bool ReadHtmlTable(const std::string& bytes, const StatementReadOptions& options, StatementTable& table,
                   std::string& described, std::string& error);
bool ReadXlsxTable(const std::string& bytes, const StatementReadOptions& options, StatementTable& table,
                   std::string& described, std::string& error);
bool ReadXlsTable(const std::string& bytes, const StatementReadOptions& options, StatementTable& table,
                  std::string& described, std::string& error);
