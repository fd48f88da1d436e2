// REMAINDER.DAT, the balance: one record, the balance as entered and kept
// up to date, and the number of transactions in MOVE.DAT when it was
// entered (transactions from that position on have been added to it).
#pragma once

#include <cstdint>

#include "core/store/journal.h"
#include "core/store/records.h"

// Reads record 0 of REMAINDER.DAT into `balance`. Returns false when the
// file does not exist (nothing entered yet; `balance` is left alone).
// A failed read leaves `balance` as it was. Reports its I/O result.
bool ReadBalance(RemainderRecord& balance);

// Writes the balance as record 0 of REMAINDER.DAT, creating the file when
// it does not exist. Reports its I/O result.
void WriteBalance(const RemainderRecord& balance);

// ---- for SaveTransaction; nothing is reported ----
// Each gives the journal entry that writes the moved balance, so that it is
// written together with the transaction; false when there is nothing to
// write (no REMAINDER.DAT, or the balance stays) or the record cannot be
// read (its failure left pending).

// Moves the balance by a newly appended amount.
bool NewTransactionBalance(Real48 amount, JournalEntry& entry);
// When the transaction at `position` was saved after the balance was
// entered (recordCount <= position), moves the balance by the change from
// oldAmount to newAmount.
bool ChangedTransactionBalance(int32_t position, Real48 oldAmount, Real48 newAmount, JournalEntry& entry);
