// SPDX-License-Identifier: GPL-3.0-or-later
// What an import would add: every line of a statement (or of zorvik-export's
// own CSV) read, checked and turned into a transaction of the books, before
// anything is written.
#pragma once

#include <string>
#include <vector>

#include "core/store/records.h"
#include "tools/import/import_rules.h"
#include "tools/import/statement_table.h"

// Where a statement keeps its fields and how it writes them: the settings
// of a profile. A column is named by its heading in the header row or by
// its number (from 1).
struct StatementLayout {
  std::string date, description, amount, debit, credit;
  std::string charge;      // the amount charged in shekels (cards: beside the amount of a purchase abroad)
  std::string currency;    // the currency of the amount column
  std::string chargeDate;  // the day a card line is charged: it is booked then
  int expensesPositive = -1;  // one amount column, charges positive: 1 yes, 0 no, -1 as the headings say
  bool header = true;         // the statement has a header row
  int skip = -1;              // rows before the header row (-1: found by its headings)
  char separator = ',';
  std::vector<std::string> totals;        // more words that mark a totals row
  std::vector<std::string> cardPayments;  // texts of the bank's monthly debit for a card company
};

struct ImportLine;

// Another part of the program may know lines already entered or pending in
// another form (standing orders, deferred transactions): a line it claims
// is matched, not booked again.
struct PendingMatcher {
  bool (*claims)(const ImportLine& line, void* context) = nullptr;
  void* context = nullptr;
};

struct ImportSettings {
  StatementLayout layout;
  ImportRules rules;        // categories by description; lines to skip
  int defaultCategory = 0;  // for lines no rule matches (0 = stop and list them)
  PendingMatcher pending;
};

struct ImportLine {
  int line = 0;             // row of the statement
  MoveRecord record;        // as it would be stored
  std::string description;  // reading order, UTF-8, as stored
  int instalment = 0, instalments = 0;  // payment k of N (0: none)
  bool inBooks = false;     // left out: already in the books
  bool pending = false;     // left out: matched by the pending matcher
  bool cardPayment = false; // the bank's debit for a card company
};

// A row left out of the import with the reason.
struct LeftOutRow {
  int line = 0;
  std::string why;   // "a totals row", "a skip rule"
  std::string text;  // the row's fields, joined
};

struct ImportPlan {
  bool ownFormat = false;        // zorvik-export's CSV
  bool card = false;             // a card statement (by its headings or settings)
  int headerRow = -1;            // the row of the headings (-1: none)
  std::vector<ImportLine> lines; // every transaction line, in file order
  std::vector<MoveRecord> toAdd; // what is added, in date order
  std::vector<LeftOutRow> leftOut;    // totals rows and lines a rule skips
  std::vector<std::string> errors;    // one per refused line: "line N: why"
  std::vector<std::string> warnings;  // "line N: ..." (descriptions cut, doubles)
};

// The row of a table that holds the headings of the layout (or, when it
// names no columns, the headings banks use), among its first rows; -1 when
// none does.
int FindHeaderRow(const StatementTable& table, const StatementLayout& layout);

// The headings of a row as compared: plain text, Latin letters lowered.
std::vector<std::string> RowHeadings(const StatementRow& row);

// Reads the statement's rows against the books' transactions (the month
// table and today's date loaded). The plan has no errors when it can be
// written as it is.
void PlanImport(const StatementTable& table, const ImportSettings& settings, const std::vector<MoveRecord>& books,
                ImportPlan& plan);
// The same from CSV text (UTF-8).
void PlanImport(const std::string& text, const ImportSettings& settings, const std::vector<MoveRecord>& books,
                ImportPlan& plan);
