// SPDX-License-Identifier: GPL-3.0-or-later
// Taking back the last import of a statement. MOVE.DAT has no deletion
// mark, so an import that went wrong would stay for good: the import leaves
// a note of what it did, ZORVIK.UND (the positions of the transactions it
// inserted, the balance before and after, and a checksum of MOVE.DAT as it
// left it), and the undo removes those transactions and puts the balance
// back, as one journaled change, only while the books are still exactly
// as the import left them.
#pragma once

#include <cstdint>

#include "core/store/insert_transactions.h"

inline constexpr std::string_view kImportNoteFile = "ZORVIK.UND";

// After an import that inserted transactions: writes the note (journaled).
// `balanceBefore` is null when no balance was entered. 0 or the DOS code.
int RememberImport(const InsertOutcome& inserted, const RemainderRecord* balanceBefore);

enum class UndoStatus : uint8_t {
  Done,           // the transactions of the last import are gone, the balance as before it
  NothingToUndo,  // no note of an import (none yet, or already taken back)
  Changed,        // the books changed since the import: nothing was done
  Failed,         // the change could not be made (code); the books are as they were
};

struct UndoOutcome {
  UndoStatus status = UndoStatus::NothingToUndo;
  int code = 0;
  int32_t removed = 0;              // transactions taken out
  int32_t transactionsAfterImport = 0;
  int32_t transactionsNow = 0;
  bool transactionsChanged = false;  // MOVE.DAT is not as the import left it
  bool balanceChanged = false;       // REMAINDER.DAT is not as the import left it
};

// Takes back the last import when the books are as it left it.
UndoOutcome UndoLastImport();
