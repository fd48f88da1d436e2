/*
 * Holds placeholder definitions of the HTML, xlsx and xls readers: each returns false with a
 * reason in error and leaves the table and the description untouched.
 */
#include "tools/import/statement_file.h"

bool ReadHtmlTable(const std::string&, const StatementReadOptions&, StatementTable&, std::string&, std::string& error) {
  error = "HTML tables cannot be read yet";
  return false;
}
bool ReadXlsxTable(const std::string&, const StatementReadOptions&, StatementTable&, std::string&, std::string& error) {
  error = "xlsx workbooks cannot be read yet";
  return false;
}
bool ReadXlsTable(const std::string&, const StatementReadOptions&, StatementTable&, std::string&, std::string& error) {
  error = "xls workbooks cannot be read yet";
  return false;
}
