#include "core/store/append_transactions.h"

#include <algorithm>
#include <array>

#include "core/amounts/calendar.h"
#include "core/store/balance.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/store_files.h"
#include "core/store/index_file.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

// Cuts a file back to `records` records; the I/O result of the cut is kept
// out of the way of the failure that asked for it.
void CutBack(std::string_view name, uint16_t recordSize, int32_t records) {
  const int pending = IOResult();
  DosFile f;
  Assign(f, name);
  Reset(f, recordSize);
  if (f.fd >= 0) {
    Seek(f, records);
    if (IOResult() == 0) Truncate(f);
    Close(f);
  }
  IOResult();
  SetIOResult(pending);
}

// The balance record as it is, to put back; false when there is none.
bool ReadBalanceQuiet(std::array<uint8_t, kRemainderRecordSize>& bytes) {
  if (!DataFileExists(kBalanceFile)) return false;
  DosFile f;
  Assign(f, kBalanceFile);
  Reset(f, kRemainderRecordSize);
  uint16_t done = 0;
  if (SeekTo(f, 0)) BlockRead(f, bytes.data(), 1, &done);
  CloseFile(f);
  return done == 1;
}

void WriteBalanceQuiet(const std::array<uint8_t, kRemainderRecordSize>& bytes) {
  DosFile f;
  Assign(f, kBalanceFile);
  Reset(f, kRemainderRecordSize);
  if (SeekTo(f, 0)) WriteChecked(f, bytes.data(), 1);
  CloseFile(f);
}

}  // namespace

int AppendTransactions(const std::vector<MoveRecord>& records) {
  if (records.empty()) return 0;
  BeginStoreOperation();  // the operation lock: no reader sees half of it
  BeginCriticalWrite();
  TransactionFiles files;
  OpenTransactionFiles(files);
  DosFile& categories = files.categories;
  DosFile& moves = files.moves;
  const int32_t n = files.count;
  const bool inStep = files.inStep;
  const int32_t k = static_cast<int32_t>(records.size());
  if (moves.fd < 0 || categories.fd < 0 || n + k > kMaxTransactions) {
    CloseFile(moves);
    CloseFile(categories);
    EndCriticalWrite();
    LeaveStoreOperation();
    const int code = IOResult();
    return code != 0 ? code : kWriteError;
  }

  std::vector<uint8_t> moveBytes(static_cast<size_t>(k) * kMoveRecordSize);
  std::vector<uint8_t> categoryBytes(static_cast<size_t>(k));
  std::vector<Real48> amounts(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) {
    EncodeMoveRecord(records[i], moveBytes.data() + static_cast<size_t>(i) * kMoveRecordSize);
    categoryBytes[i] = records[i].category;
    amounts[i] = records[i].amount;
  }

  // MOVE.DAT first and closed (on disk), then the category bytes, as a new
  // transaction of the transaction screen.
  bool written = SeekTo(moves, n) && WriteChecked(moves, moveBytes.data(), static_cast<uint16_t>(k));
  CloseFile(moves);
  if (written) {
    if (inStep) {
      written = SeekTo(categories, n) && WriteChecked(categories, categoryBytes.data(), static_cast<uint16_t>(k));
      CloseFile(categories);
    } else {
      CloseFile(categories);
      MoveReader reader;
      OpenMoveReader(reader, kMoveBlock);
      written = RebuildCategoryIndex(&reader);
      CloseMoveReader(reader);
    }
  } else {
    CloseFile(categories);
  }

  std::array<uint8_t, kRemainderRecordSize> oldBalance{};
  const bool hasBalance = written && ReadBalanceQuiet(oldBalance);
  if (written && DataFileExists(kBalanceFile)) {
    if (!hasBalance) {
      written = false;  // a balance that cannot be read cannot be kept
    } else {
      const int before = IOResult();
      AddNewTransactionsToBalance(amounts.data(), amounts.size());
      const int code = IOResult();
      SetIOResult(code != 0 ? code : before);
      written = code == 0;
      if (!written) WriteBalanceQuiet(oldBalance);
    }
  }

  if (!written) {
    int code = IOResult();
    if (code == 0) code = kWriteError;
    CutBack(kMoveFile, kMoveRecordSize, n);
    if (inStep) CutBack(kCategoryIndexFile, kCategoryByteSize, n);
    EndCriticalWrite();
    LeaveStoreOperation();
    IOResult();
    return code;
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
      OpenMoveReader(reader, kMoveBlock);
      StoreMonths(&reader, months);
      CloseMoveReader(reader);
    }
  }
  EndCriticalWrite();
  LeaveStoreOperation();
  return IOResult();
}
