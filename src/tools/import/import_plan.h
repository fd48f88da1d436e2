// SPDX-License-Identifier: GPL-3.0-or-later
// What an import would add: every line of a statement (or of zorvik-export's
// own CSV) read, checked and turned into a transaction of the books, before
// anything is written.
#pragma once

#include <string>
#include <vector>

#include "core/store/records.h"
#include "tools/common/csv.h"
#include "tools/import/import_rules.h"

// Where a statement keeps its fields. A column is named by its heading in
// the header row or by its number (from 1).
struct StatementLayout {
  std::string date, description, amount, debit, credit;
  bool expensesPositive = false;  // one amount column: charges are positive
  bool header = true;             // the first line read is a header row
  int skip = 0;                   // lines before it (a bank's preamble)
  char separator = ',';
};

struct ImportSettings {
  StatementLayout layout;
  ImportRules rules;        // categories by description
  int defaultCategory = 0;  // for lines no rule matches (0 = stop and list them)
  bool allowRepeats = false;  // equal lines within the file are all added
};

struct ImportLine {
  int line = 0;             // line of the file
  MoveRecord record;        // as it would be stored
  std::string description;  // reading order, UTF-8, as stored
  bool inBooks = false;     // skipped: already in the books
  bool repeated = false;    // skipped: an equal line came before in the file
};

struct ImportPlan {
  bool ownFormat = false;        // zorvik-export's CSV
  std::vector<ImportLine> lines; // every transaction line, in file order
  std::vector<MoveRecord> toAdd; // what is added, in date order
  std::vector<std::string> errors;    // one per refused line: "line N: why"
  std::vector<std::string> warnings;  // "line N: ..." (descriptions cut)
};

// Reads the statement text (UTF-8) against the books' transactions (the
// month table and today's date loaded). The plan has no errors when it can
// be written as it is.
void PlanImport(const std::string& text, const ImportSettings& settings, const std::vector<MoveRecord>& books,
                ImportPlan& plan);
