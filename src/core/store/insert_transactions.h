// SPDX-License-Identifier: GPL-3.0-or-later
// Transactions entered at their own date: a card statement that arrives
// after later entries were typed, a save dated before the newest
// transaction (a clock set back), transactions that come due on a date
// already passed. MOVE.DAT stays in date order, as every reader of the
// books (the month counts here and in the DOS program) expects.
//
// A record dated D goes right after the last transaction dated on or
// before D (after the transactions of its own day, so that what was typed
// first stays first). Inserting k records before position p of MOVE.DAT:
// - OBJTINDEX.DAT gets their category bytes at the same positions;
// - the balance (REMAINDER.DAT) was entered when MOVE.DAT held recordCount
//   transactions and holds every amount before that position: a record
//   inserted before it (p < recordCount) leaves the balance as it is and
//   moves recordCount on by one; a record inserted at or after it moves the
//   balance by its amount;
// - the stored month sums and every past month's last position from the
//   earliest month inserted into on are counted again, so that INDEX.DAT,
//   OBJECTSUM.DAT and OBJTINDEX.DAT hold what the data refresh would make
//   from the same MOVE.DAT.
// MOVE.DAT, OBJTINDEX.DAT and REMAINDER.DAT change through one journaled
// change for the whole batch (a new MOVE.DAT written beside the old one
// takes its place), so a crash at any step leaves the books before or after
// the whole insert. Room on the disk for the new copy is checked before
// anything is written: a full disk changes nothing.
//
// Nothing is shown on the screen: the caller reports the outcome.
#pragma once

#include <cstdint>
#include <vector>

#include "core/store/records.h"
#include "core/store/store_files.h"

enum class InsertStatus : uint8_t {
  Done,          // every record is in the books (also: nothing to insert)
  TooMany,       // MOVE.DAT would hold more than kMaxTransactions
  NoRoom,        // the disk has no room for the new copy of MOVE.DAT
  Unreadable,    // MOVE.DAT, OBJTINDEX.DAT or REMAINDER.DAT could not be read
  WriteFailed,   // writing the change failed; the books are as they were
                 // (or, when the journal was made durable, completed at the
                 // next start)
};

struct InsertedLine {
  int32_t position = 0;       // where it now stands in MOVE.DAT (from 0)
  bool movedBalance = false;  // the balance was moved by its amount
};

struct InsertOutcome {
  InsertStatus status = InsertStatus::Done;
  int code = 0;  // the DOS code of the step that failed, 0 when none
  // One per record given, in the order given (empty unless Done).
  std::vector<InsertedLine> lines;
  // The month sums could not all be stored again after the transactions
  // went in (the next start's check counts them again): the insert itself
  // is done.
  bool sumsPending = false;
};

// Inserts `records` (any order; each dated within the month tables) at
// their dates, as one change. The caller holds the books lock and has
// checked each record's date and category.
InsertOutcome InsertTransactionsAtDate(const std::vector<MoveRecord>& records);

// Where a record dated (year, month, day) would go among the `count`
// records of an open MOVE.DAT reader: the position after the last record
// dated on or before it (binary search; the file is in date order).
int32_t InsertPositionFor(MoveReader& reader, int year, int month, int day);

// The reverse, for taking back the last import: removes the records at
// `positions` (rising, distinct) from MOVE.DAT and OBJTINDEX.DAT, writes
// `balance` as REMAINDER.DAT when given (the balance as it was before the
// records came), and counts the month sums again, as one change like the
// insert's.
InsertOutcome RemoveTransactionsAt(const std::vector<int32_t>& positions, const RemainderRecord* balance);
