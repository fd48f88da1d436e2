// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/append_transactions.h"

#include <algorithm>

#include "core/amounts/calendar.h"
#include "core/store/balance.h"
#include "core/store/journal.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/store_files.h"
#include "core/store/index_file.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"


int AppendTransactions(const std::vector<MoveRecord>& records) {
  if (records.empty()) return 0;
  BeginStoreOperation();  // the operation lock: no reader sees half of it
  BeginCriticalWrite();
  int failed = 0;  // the code of the last failed step
  TransactionFiles files;
  OpenTransactionFiles(files, failed);
  DosFile& categories = files.categories;
  DosFile& moves = files.moves;
  const int32_t n = files.count;
  const bool inStep = files.inStep;
  const int32_t k = static_cast<int32_t>(records.size());
  if (moves.fd < 0 || categories.fd < 0 || n + k > kMaxTransactions) {
    CloseFile(moves, failed);
    CloseFile(categories, failed);
    EndCriticalWrite();
    LeaveStoreOperation();
    return failed != 0 ? failed : kWriteError;
  }

  std::vector<uint8_t> moveBytes(static_cast<size_t>(k) * kMoveRecordSize);
  std::vector<uint8_t> categoryBytes(static_cast<size_t>(k));
  std::vector<Real48> amounts(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) {
    EncodeMoveRecord(records[i], moveBytes.data() + static_cast<size_t>(i) * kMoveRecordSize);
    categoryBytes[i] = records[i].category;
    amounts[i] = records[i].amount;
  }

  CloseFile(moves, failed);
  CloseFile(categories, failed);
  // The transactions, their category bytes and the moved balance go through
  // the journal together: the books have all of them or none, across a
  // crash too (the next start completes a journal that was made durable).
  std::vector<JournalEntry> change;
  change.push_back(WriteEntry(kMoveFile, n * kMoveRecordSize, moveBytes.data(), moveBytes.size(), true));
  if (inStep) change.push_back(WriteEntry(kCategoryIndexFile, n, categoryBytes.data(), categoryBytes.size(), true));
  bool written = true;
  if (DataFileExists(kBalanceFile, failed)) {
    // A balance that cannot be read cannot be kept: nothing is added.
    JournalEntry balance;
    written = NewTransactionsBalance(amounts.data(), amounts.size(), balance, failed);
    if (written) change.push_back(balance);
  }
  if (written) {
    const JournalResult result = CommitJournal("", change, true);
    Keep(failed, result.code);
    written = result.code == 0;
  }
  if (!written) {
    EndCriticalWrite();
    LeaveStoreOperation();
    return failed != 0 ? failed : kWriteError;
  }
  if (!inStep) {
    // OBJTINDEX.DAT was out of step: made again from MOVE.DAT.
    MoveReader reader;
    OpenMoveReader(reader, kMoveBlock, failed);
    RebuildCategoryIndex(&reader, failed);
    CloseMoveReader(reader);
  }

  // The sums of the past months: from the earliest month added (and every
  // earlier month not yet stored) to the month before today's.
  if (MonthTableValid()) {
    int earliest = kLastMonthNumber + 1;
    for (const MoveRecord& r : records) earliest = std::min(earliest, MonthNumberOf(r.year, r.month));
    const int last = std::min(TodayMonthNumber() - 1, kLastMonthNumber);
    std::vector<int> months;
    for (int m = 0; m <= last; ++m)
      if (m >= earliest || (IsZero(ExpenseByMonth(m)) && IsZero(IncomeByMonth(m)))) months.push_back(m);
    if (!months.empty()) {
      MoveReader reader;
      OpenMoveReader(reader, kMoveBlock, failed);
      StoreMonths(&reader, months, failed);
      CloseMoveReader(reader);
    }
  }
  EndCriticalWrite();
  LeaveStoreOperation();
  return failed;
}
