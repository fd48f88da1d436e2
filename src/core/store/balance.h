// SPDX-License-Identifier: GPL-3.0-or-later
// REMAINDER.DAT, the balance: one record, the balance as entered and kept
// up to date, and the number of transactions in MOVE.DAT when it was
// entered (transactions from that position on have been added to it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/store/journal.h"
#include "core/store/records.h"
#include "core/store/store_report.h"

enum class BalanceRead : uint8_t {
  NotEntered,  // REMAINDER.DAT does not exist: no balance entered yet
  Read,        // `balance` holds record 0
  Unreadable,  // the file is there but record 0 could not be read (reported)
};

// Reads record 0 of REMAINDER.DAT into `balance`; anything but Read leaves
// `balance` as it was. Reports its I/O result.
BalanceRead ReadBalance(RemainderRecord& balance);

// Writes the balance as record 0 of REMAINDER.DAT, creating the file when
// it does not exist. Reports its I/O result.
StoreOutcome WriteBalance(const RemainderRecord& balance);

// ---- for SaveTransaction; nothing is reported ----
// Each gives the journal entry that writes the moved balance, so that it is
// written together with the transaction; false when there is nothing to
// write (no REMAINDER.DAT, or the balance stays) or the record cannot be
// read (the code of its failure kept in `last`, store_files.h).

// Moves the balance by a newly appended amount.
bool NewTransactionBalance(Real48 amount, JournalEntry& entry, int& last);
// When the transaction at `position` was saved after the balance was
// entered (recordCount <= position), moves the balance by the change from
// oldAmount to newAmount.
bool ChangedTransactionBalance(int32_t position, Real48 oldAmount, Real48 newAmount, JournalEntry& entry,
                               int& last);
// Moves the balance by newly appended amounts, one after the other as
// SaveTransaction would.
bool NewTransactionsBalance(const Real48* amounts, size_t count, JournalEntry& entry, int& last);
