// SPDX-License-Identifier: GPL-3.0-or-later
// MOVE.DAT and OBJTINDEX.DAT: saving a transaction, reading transactions,
// keeping the category bytes in step, and the data refresh.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/store/records.h"

// Number of transactions (whole records) in MOVE.DAT; 0 when it does not
// exist. Reports its I/O result.
int32_t CountTransactions();

// Reads up to `count` transactions from position `first` into `out` and
// returns the number of transactions in MOVE.DAT (0 when it does not exist;
// the file is not created). Nothing is reported: *code (when given)
// receives the code of its last failed step (0 for none), for the caller to
// report with its own steps.
int32_t ReadTransactions(int32_t first, int32_t count, std::vector<MoveRecord>& out, int* code = nullptr);

// A page of a list: up to `rows` transactions from position `top`, which is
// moved back first so that the page is full (top <= n - rows) and not
// before the first transaction. MOVE.DAT is created empty when it is
// missing. Returns the number of transactions in MOVE.DAT (0, with top 0,
// when it cannot be opened). Nothing is reported: *code (when given)
// receives the code of its last failed step (0 for none).
int32_t ReadTransactionPage(int32_t& top, int32_t rows, std::vector<MoveRecord>& out, int* code = nullptr);

// The transactions at the given positions (rising), out[i] for
// positions[i]; a position outside MOVE.DAT, or whose record cannot be
// read, gives no record. Nothing is reported: *code (when given) receives
// the code of its last failed step (also of a missing MOVE.DAT), 0 for none.
void ReadTransactionsAt(std::span<const int32_t> positions, std::vector<std::optional<MoveRecord>>& out,
                        int* code = nullptr);

// The position of the first transaction of month m (0 <= m, a month of the
// tables): one past the last transaction of the month before, 0 for the base
// month. The month before can only say "position 0" both when position 0 is
// its last transaction and when it has none; then the first transaction of
// MOVE.DAT decides (read, not reported: *code, when given, receives the code
// of its last failed step, 0 for none, for the caller to report).
int32_t FirstPositionOfMonth(int m, int* code = nullptr);

// The positions of the transactions of months from..to (both months of the
// tables, not after today's month): first..last, empty when last < first. A
// range that runs to today's month takes every transaction saved since the
// month was last counted; the stored position of a month's last
// transaction cannot tell "none yet" from position 0, so when it is 0 the
// first transaction of the file decides. Nothing is reported: *code (when
// given) receives the code of its last failed step, 0 for none.
struct PositionRange {
  int32_t first = 0;
  int32_t last = -1;
};
PositionRange PositionsOfMonths(int from, int to, int* code = nullptr);

// SaveTransaction's target for a new transaction (the new-entry row).
inline constexpr int32_t kNewTransaction = -1;

enum class SaveOutcome : uint8_t {
  Appended,        // a new transaction was added at the end
  Changed,         // the transaction at the position was written over
  NothingWritten,  // no transaction at the position, or it could not be
                   // read or written (reported; editRecord is kept)
  Refused,         // MOVE.DAT is full (65535 transactions); the user was
                   // told (TransactionFileFull)
};

// Saves `editRecord`: appended as a new transaction when position is
// kNewTransaction, otherwise written over the transaction at `position`
// (the one the list shows on the chosen row). MOVE.DAT and OBJTINDEX.DAT
// are created when missing.
//
// - New: the record goes to the end of MOVE.DAT, its category byte to the
//   same position of OBJTINDEX.DAT; the balance (when entered) moves by its
//   amount. No month sums are stored: it belongs to today's month.
// - Change: the date of a transaction never changes (the old date is kept).
//   When the amount or category differs and the transaction belongs to a
//   past month, that month's sums are stored again (today's month is always
//   counted afresh); a new category is written to OBJTINDEX.DAT; the balance
//   moves by the change when the transaction was saved after the balance
//   was entered.
// - MOVE.DAT is written (and closed, so on disk) before OBJTINDEX.DAT; a
//   break between the two is repaired by CheckTransactionFiles. When
//   OBJTINDEX.DAT is found out of step it is rebuilt on the spot.
//
// Afterwards (Appended, Changed) editRecord is cleared to zero bytes with
// today's date. The last failed step's I/O result is reported once.
//
// `placed`, when given, tells where a new transaction went: a new one dated
// before the newest transaction (or into a month whose sums are stored) goes
// in at its date, not at the end.
struct NewTransactionPlace {
  bool atDate = false;       // it went in at its date
  int32_t position = -1;     // its position in MOVE.DAT (Appended only)
  bool balanceKept = false;  // the balance already held its date and was
                             // not moved by its amount
};
SaveOutcome SaveTransaction(MoveRecord& editRecord, int32_t position, NewTransactionPlace* placed = nullptr);

// A cleared record with today's date.
MoveRecord NewEditRecord();

