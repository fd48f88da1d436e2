// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/transactions/transaction_state.h"

#include "app/transactions/transaction_screen.h"
#include "core/store/transactions.h"

// Keeps the screen's one shared state and swaps records through EditRecord. BeginChange parks the
// half-typed new transaction and EndChange brings it back, so the two must pair. Late entries are
// matched by list position and content.
TransactionScreenState TransactionState;

void ResetTransactionScreenState() {
  TransactionState = TransactionScreenState{};
  TransactionState.EditRecord = NewEditRecord();
  TransactionState.NewEntryRecord = TransactionState.EditRecord;
}

// With ListTop 32, row 5 gives 32 and row 20 gives 47; the result is not range-checked.
int32_t PositionOfRow(uint8_t row) { return TransactionState.ListTop + row - kFirstListRow; }

bool RowShowsTransaction(uint8_t row) {
  if (row < kFirstListRow || row > kLastListRow) return false;
  const int32_t position = PositionOfRow(row);
  return position >= 0 && position < TransactionState.ListCount;
}

void BeginChange() {
  TransactionScreenState& s = TransactionState;
  // Must precede the reset of EditRecord, or the half-typed transaction is lost.
  s.NewEntryRecord = s.EditRecord;
  s.NewEntryChanged = s.RecordChanged;
  s.EditRecord = NewEditRecord();
  s.RecordChanged = false;
  s.ReadyToSave = false;
  s.ChangePosition = PositionOfRow(s.CurrentRow);
  s.EditingExisting = true;
}

void EndChange() {
  TransactionScreenState& s = TransactionState;
  // Without this, a call outside a change would overwrite EditRecord with an outdated
  // NewEntryRecord.
  if (!s.EditingExisting) return;
  s.EditingExisting = false;
  s.ReadyToSave = false;
  s.ChangePosition = -1;
  s.EditRecord = s.NewEntryRecord;
  s.RecordChanged = s.NewEntryChanged;
  s.CurrentColumn = kDescriptionCell;
}

bool IsLateEntry(int32_t position, const MoveRecord& r) {
  for (const LateEntry& e : TransactionState.LateEntries)
    if (e.position == position && e.record == r) return true;
  return false;
}

void RememberLateEntry(int32_t position, const MoveRecord& r, bool inserted) {
  std::vector<LateEntry>& entries = TransactionState.LateEntries;
  // Shifting comes before the push, so the new entry keeps its own position: inserting at 10 turns
  // 9, 10, 12 into 9, 11, 13.
  if (inserted)
    for (LateEntry& e : entries)
      if (e.position >= position) ++e.position;
  entries.push_back({position, r});
}
