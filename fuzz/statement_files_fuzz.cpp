// SPDX-License-Identifier: GPL-3.0-or-later
// Statement files of any bytes: the reader of each kind (CSV, HTML through
// libxml2, .xlsx through libzip and expat, .xls through FreeXL) and the
// search for the header row. The first byte picks the kind the rest is
// dressed as, so that each reader gets inputs past its first check.
//
// Checks: a read that succeeds gives no more rows than the cap, each row a
// place, its kinds as many as its fields or none; a refusal says why.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/import/import_plan.h"
#include "tools/import/statement_file.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: break;                                                   // as it is: CSV, or whatever it starts as
    case 1: bytes = "<html><table>" + bytes; break;                  // an HTML page
    case 2: bytes = std::string("PK\x03\x04", 4) + bytes; break;     // a zip
    case 3: bytes = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + bytes; break;  // a compound file
  }
  StatementReadOptions options;
  if (data[0] & 0x10) options.sheet = "2";
  StatementTable table;
  std::string described, error;
  if (!ReadStatementTable(bytes, options, table, described, error)) {
    if (error.empty()) Fail("a refusal without a reason");
    return 0;
  }
  if (table.rows.size() > kMaxStatementRows) Fail("more rows than the cap");
  for (const StatementRow& r : table.rows) {
    if (!r.kinds.empty() && r.kinds.size() != r.fields.size()) Fail("kinds and fields disagree");
    if (RowPlace(table, r.row).empty()) Fail("a row without a place");
  }
  StatementLayout layout;
  const int header = FindHeaderRow(table, layout);
  if (header >= static_cast<int>(table.rows.size())) Fail("a header row past the table");
  return 0;
}
