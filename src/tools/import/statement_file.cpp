// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/statement_file.h"

#include <cctype>
#include <vector>

#include "tools/common/csv.h"

namespace {

// Recognises what kind of file a statement is from its bytes and reads it into a table of rows.
// Workbooks and HTML pages go to their own readers, while CSV text is handled here: decoded, given
// a separator by choice or by guess, parsed, and copied row by row. Format detection runs first,
// since the options that apply depend on it.
std::string LowerPrefix(const std::string& bytes, size_t n) {
  std::string s = bytes.substr(0, n);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The separator that splits the first rows into the most fields alike.
char GuessSeparator(const std::string& text) {
  // The comma stands when no candidate scores, and a tie keeps the earlier candidate.
  char best = ',';
  size_t bestScore = 0;
  for (char candidate : {',', ';', '\t', '|'}) {
    std::vector<CsvRecord> records;
    std::string error;
    // The first 64 KiB usually suffice, but the cut may fall inside a quoted field and fail to
    // parse, so the whole text is tried before the candidate is dropped.
    if (!ParseCsv(text.substr(0, 1 << 16), candidate, records, error) &&
        !ParseCsv(text, candidate, records, error))
      continue;
    size_t score = 0;
    // Rows under three fields add nothing. For "01/02/24;shop;1,50" the comma gives two fields and
    // scores 0, the semicolon gives three and scores 3.
    for (size_t i = 0; i < records.size() && i < 50; ++i)
      if (records[i].fields.size() >= 3) score += records[i].fields.size();
    if (score > bestScore) best = candidate, bestScore = score;
  }
  return best;
}

}  // namespace

// Judges by content alone, so a web page saved under a spreadsheet name is still found to be HTML.
// Whatever matches nothing is taken as CSV.
StatementFormat DetectStatementFormat(const std::string& bytes) {
  if (bytes.size() >= 4 && bytes.compare(0, 4, "PK\x03\x04", 4) == 0) return StatementFormat::Xlsx;
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
    return StatementFormat::Xls;
  size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
  if (i < bytes.size() && bytes[i] == '<') {
    // A leading '<' is not enough: without a table or html tag in the first mebibyte, the text
    // stays CSV. Lowering the case lets "<TABLE" match.
    const std::string head = LowerPrefix(bytes, 1 << 20);
    if (head.find("<table") != std::string::npos || head.find("<html") != std::string::npos)
      return StatementFormat::Html;
  }
  return StatementFormat::Csv;
}

bool ReadStatementTable(const std::string& bytes, const StatementReadOptions& options, StatementTable& table,
                        std::string& described, std::string& error) {
  // Starts from an empty table, so rows from an earlier read cannot mix in, and a failure on the
  // CSV path leaves it empty.
  table = StatementTable{};
  switch (DetectStatementFormat(bytes)) {
    case StatementFormat::Xlsx: return ReadXlsxTable(bytes, options, table, described, error);
    case StatementFormat::Xls: return ReadXlsTable(bytes, options, table, described, error);
    case StatementFormat::Html: return ReadHtmlTable(bytes, options, table, described, error);
    case StatementFormat::Csv: break;
  }
  if (!options.sheet.empty()) {
    error = "--sheet is for workbooks; this file is CSV text";
    return false;
  }
  std::string text, used;
  if (!DecodeStatement(bytes, options.encoding, text, used, error)) return false;
  const char separator = options.separator != 0 ? options.separator : GuessSeparator(text);
  std::vector<CsvRecord> records;
  if (!ParseCsv(text, separator, records, error)) return false;
  if (records.size() > kMaxStatementRows) {
    error = "the file has more than " + std::to_string(kMaxStatementRows) + " rows: it is no statement";
    return false;
  }
  // Keeps each record's own line number with its row. The fields are moved out, so `records` must
  // not be read afterwards.
  for (CsvRecord& r : records) table.rows.push_back(StatementRow{r.line, std::move(r.fields), {}});
  described = used;
  return true;
}
