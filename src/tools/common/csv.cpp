// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/csv.h"

// Splits CSV text into records and builds CSV text from fields, with the same quoting rules both
// ways. ParseCsv walks the text once: the outer loop makes a record a turn, the middle one reads
// fields up to a line end, and the innermost reads a quoted field. A failure leaves the records
// read before it in the list. CsvLine passes its fields through CsvField, which quotes just those
// that need it.
bool ParseCsv(std::string_view text, char separator, std::vector<CsvRecord>& records, std::string& error) {
  records.clear();
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    CsvRecord record;
    record.line = line;
    std::string field;
    bool fieldQuoted = false;
    bool any = false;  // something other than a line end was read
    for (;;) {
      if (i >= text.size()) {
        // The last record may lack a line end; "a," at the end of the text still gives two fields,
        // the second empty.
        record.fields.push_back(field);
        break;
      }
      const char c = text[i];
      if (c == '"' && field.empty() && !fieldQuoted) {
        fieldQuoted = true;
        any = true;
        // Line breaks inside the quotes advance the line count, so the opening line is kept for
        // the error.
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            error = "line " + std::to_string(opened) + ": a quoted field is not closed";
            return false;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field.push_back(text[i++]);
        }
        if (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
          error = "line " + std::to_string(line) + ": text after the closing quote of a field";
          return false;
        }
        // The separator or line end after the quote is handled by the next turn, with the field
        // still held.
        continue;
      }
      if (c == separator) {
        record.fields.push_back(field);
        field.clear();
        fieldQuoted = false;
        any = true;
        ++i;
        continue;
      }
      if (c == '\r' || c == '\n') {
        // CR LF is taken as one line end, so the line count goes up once.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
        record.fields.push_back(field);
        break;
      }
      field.push_back(c);
      any = true;
      ++i;
    }
    // A line holding only "" or a separator counts as a record; an empty line does not.
    if (any) records.push_back(std::move(record));
  }
  return true;
}

std::vector<std::string> BooksCsvHeader(bool linked) {
  std::vector<std::string> h = {"date", "position", "category", "category_name", "description", "expense", "income"};
  if (linked) h.push_back("linked");
  return h;
}

std::string CsvField(std::string_view text, char separator) {
  // The set follows the separator in use: with ';' a comma alone needs no quotes.
  const bool quote = text.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string CsvLine(const std::vector<std::string>& fields, char separator) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(separator);
    out += CsvField(fields[i], separator);
  }
  out += "\r\n";
  return out;
}
