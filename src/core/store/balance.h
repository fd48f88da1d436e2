// REMAINDER.DAT, the balance: one record, the balance as entered and kept
// up to date, and the number of transactions in MOVE.DAT when it was
// entered (transactions from that position on have been added to it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/store/records.h"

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
void WriteBalance(const RemainderRecord& balance);

// ---- for SaveTransaction; nothing is reported ----

// When REMAINDER.DAT exists, moves the balance by a newly appended amount.
void AddNewTransactionToBalance(Real48 amount);
// When REMAINDER.DAT exists and the transaction at `position` was saved
// after the balance was entered (recordCount <= position), moves the
// balance by the change from oldAmount to newAmount.
void AddChangedTransactionToBalance(int32_t position, Real48 oldAmount, Real48 newAmount);

// When REMAINDER.DAT exists, moves the balance by newly appended amounts,
// one after the other as SaveTransaction would, in one read and one write.
// A record that cannot be read is not written.
void AddNewTransactionsToBalance(const Real48* amounts, size_t count);
