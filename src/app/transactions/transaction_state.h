// SPDX-License-Identifier: GPL-3.0-or-later
// The state of the transaction screen. It lives for the whole run, so the
// screen reopens where it was left: on the same row, at the same place in
// the list, with a half-typed new transaction still in the new-entry row.
#pragma once

#include <cstdint>
#include <vector>

#include "core/store/records.h"

// Screen rows of the list: 5..20 the 16 listed transactions, 21 the
// new-entry row.
inline constexpr uint8_t kFirstListRow = 5;
inline constexpr uint8_t kLastListRow = 20;
inline constexpr uint8_t kNewEntryRow = 21;
inline constexpr int32_t kListRows = 16;
// A list position past any file's end: the list shows its newest page.
inline constexpr int32_t kNewestPage = 1000000;

// Cells of a row (CurrentColumn), counted from the right of the screen.
// The date cell is reached on the new-entry row only (a listed transaction
// keeps its date).
inline constexpr uint8_t kDateCell = 0;
inline constexpr uint8_t kDescriptionCell = 1;
inline constexpr uint8_t kCategoryCell = 2;
inline constexpr uint8_t kExpenseCell = 3;
inline constexpr uint8_t kIncomeCell = 4;

// A transaction saved in this run with a date before the day it was typed
// on: the list marks it as entered late while it stands at `position`.
struct LateEntry {
  int32_t position = 0;
  MoveRecord record;
};

struct TransactionScreenState {
  int32_t ListTop = kNewestPage;     // position of the transaction on the first list row
  uint8_t CurrentRow = kNewEntryRow; // row of the cursor bar
  uint8_t CurrentColumn = kDescriptionCell;
  bool RecordChanged = false;    // EditRecord holds a change not yet saved
  bool EditingExisting = false;  // the listed transaction on CurrentRow is being changed
  bool ReadyToSave = false;      // an amount cell has been visited: the next Enter saves
  bool ListWindowOpen = false;   // the list's window is on the window stack
  MoveRecord EditRecord;         // the transaction being typed or changed

  int32_t ListCount = 0;         // transactions in MOVE.DAT when the list was drawn
  // While a listed transaction is changed: its position, and the new-entry
  // row's record set aside until the change is saved or dropped.
  int32_t ChangePosition = -1;
  MoveRecord NewEntryRecord;
  bool NewEntryChanged = false;

  std::vector<LateEntry> LateEntries;  // marked in the list for this run
};

extern TransactionScreenState TransactionState;

// The position in MOVE.DAT that list row `row` shows.
int32_t PositionOfRow(uint8_t row);
// Whether list row `row` shows a transaction.
bool RowShowsTransaction(uint8_t row);

// Starts changing the listed transaction on CurrentRow: the new-entry row's
// record is set aside and EditRecord waits for the listed one.
void BeginChange();
// Ends the change (saved or dropped): the new-entry row's record comes back.
void EndChange();

// Whether the transaction `r` at `position` was entered late in this run.
bool IsLateEntry(int32_t position, const MoveRecord& r);
// A late entry saved at `position`: those at or after it move on by one
// when it went in before them (`inserted`), and it is remembered.
void RememberLateEntry(int32_t position, const MoveRecord& r, bool inserted);
