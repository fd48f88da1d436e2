// SPDX-License-Identifier: GPL-3.0-or-later
// The books written out for other programs: CSV for spreadsheets, and a
// journal for ledger and hledger. Texts go out in reading order as UTF-8.
#pragma once

#include <string>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/store/records.h"

// What is read from the books for one export, all at one moment.
struct BooksSnapshot {
  std::vector<MoveRecord> moves;  // MOVE.DAT in order
  bool hasBalance = false;
  RemainderRecord balance;        // REMAINDER.DAT
};

struct ExportRange {
  YearMonth from{0, 0};  // first month exported; year 0 = from the start
  YearMonth to{0, 0};    // last month exported; year 0 = to the end
  bool Contains(int year, int month) const;
};

// The CSV: a header row, then one row per transaction of the range in the
// order of MOVE.DAT: date (ISO), position in MOVE.DAT (from 0), category
// number, its name, description, expense, income (the one that does not
// apply empty) and with `linked` the signed amount revalued by the index to
// the month `linkedTo`, as the program's index-linked screens compute it.
// Uses the month table and category names loaded.
std::string ExportCsv(const BooksSnapshot& books, const ExportRange& range, bool linked, YearMonth linkedTo);

// The journal for ledger (hledger reads the same): account declarations,
// the monthly index changes as comments, the balance as an opening balance,
// and one transaction per record: "expenses:<category>" or
// "income:<category>" against "assets:bank", the position in MOVE.DAT as
// its code.
std::string ExportJournal(const BooksSnapshot& books, const ExportRange& range);

// The account name of a category ("food", "c12" when unnamed); names made
// safe for a journal and unique among the categories.
std::string CategoryAccountName(int category);

// A stored amount (negated for the other side) as the shortest decimal
// text, at least two decimals, that reads back to the same stored amount:
// "12.50", and "12.345" for an amount typed with three decimals.
std::string StoredAmountText(Real48 amount, bool negated);
