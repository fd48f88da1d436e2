// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/transactions.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/balance.h"
#include "core/store/index_file.h"
#include "core/store/insert_transactions.h"
#include "core/store/journal.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/store_files.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

// How a new transaction goes in: appended, or at its date because the
// newest one in MOVE.DAT is dated after it or its month's sums are stored
// already; Unknown when the newest one cannot be read (its failure left
// pending, nothing is saved).
enum class NewPlace : uint8_t { Append, AtDate, Unknown };
NewPlace PlaceOfNew(DosFile& moves, int32_t n, const MoveRecord& r, int& last) {
  if (n <= 0 || n >= kMaxTransactions) return NewPlace::Append;
  const int m = MonthNumberOf(r.year, r.month);
  if (MonthTableValid() && IsTableMonth(m) && (!IsZero(ExpenseByMonth(m)) || !IsZero(IncomeByMonth(m))))
    return NewPlace::AtDate;
  MoveBytes newestBytes{};
  uint16_t got = 0;
  if (SeekTo(moves, n - 1, last)) Keep(last, BlockRead(moves, newestBytes.data(), 1, &got));
  if (got != 1) {
    // A read that failed has kept its code; one that came up short is a
    // read error.
    if (last == 0) last = kReadError;
    return NewPlace::Unknown;
  }
  const MoveRecord newest = DecodeMoveRecord(newestBytes.data());
  return std::tie(newest.year, newest.month, newest.day) > std::tie(r.year, r.month, r.day) ? NewPlace::AtDate
                                                                                             : NewPlace::Append;
}

}  // namespace

MoveRecord NewEditRecord() {
  MoveRecord r;
  r.year = TodayYear();
  r.month = TodayMonth();
  r.day = TodayDay();
  return r;
}

int32_t CountTransactions() {
  BeginStoreOperation();
  int last = 0;
  int32_t n = 0;
  if (DataFileExists(kMoveFile, last)) {
    DosFile f;
    Assign(f, kMoveFile);
    Keep(last, Reset(f, kMoveRecordSize));
    n = RecordsIn(f, last);
    CloseFile(f, last);
  }
  EndStoreOperation(last);
  return n;
}

namespace {

// ReadTransactions keeping its failures in `last`.
int32_t ReadTransactionsKeeping(int32_t first, int32_t count, std::vector<MoveRecord>& out, int& last) {
  out.clear();
  if (!DataFileExists(kMoveFile, last)) return 0;
  MoveReader reader;
  OpenMoveReader(reader, std::clamp<int32_t>(count, 1, kMoveBlock), last);
  for (int32_t pos = std::max(first, 0); pos < first + count; ++pos) {
    const uint8_t* p = MoveRecordAt(reader, pos);
    if (p == nullptr) break;
    out.push_back(DecodeMoveRecord(p));
  }
  const int32_t n = reader.count;
  CloseMoveReader(reader);
  return n;
}

}  // namespace

int32_t ReadTransactions(int32_t first, int32_t count, std::vector<MoveRecord>& out, int* code) {
  out.clear();
  int last = 0;
  const int32_t n = ReadTransactionsKeeping(first, count, out, last);
  if (code != nullptr) *code = last;
  return n;
}

int32_t ReadTransactionPage(int32_t& top, int32_t rows, std::vector<MoveRecord>& out, int* code) {
  out.clear();
  int last = 0;
  if (code != nullptr) *code = 0;
  if (!DataFileExists(kMoveFile, last)) {
    DosFile f;
    Assign(f, kMoveFile);
    Keep(last, Rewrite(f, kMoveRecordSize));
    if (f.fd < 0) {
      top = 0;
      if (code != nullptr) *code = last;
      return 0;
    }
    CloseFile(f, last);
  }
  MoveReader reader;
  OpenMoveReader(reader, std::clamp<int32_t>(rows, 1, kMaxTransactions), last);
  const int32_t n = reader.count;
  top = std::max<int32_t>(std::min(top, n - rows), 0);
  for (int32_t pos = top; pos < std::min(top + rows, n); ++pos) {
    const uint8_t* p = MoveRecordAt(reader, pos);
    if (p == nullptr) break;
    out.push_back(DecodeMoveRecord(p));
  }
  CloseMoveReader(reader);
  if (code != nullptr) *code = last;
  return n;
}

void ReadTransactionsAt(std::span<const int32_t> positions, std::vector<std::optional<MoveRecord>>& out, int* code) {
  out.assign(positions.size(), std::nullopt);
  int last = 0;
  MoveReader reader;
  OpenMoveReader(reader, 1, last);
  for (size_t i = 0; i < positions.size() && reader.open; ++i) {
    if (const uint8_t* p = MoveRecordAt(reader, positions[i])) out[i] = DecodeMoveRecord(p);
  }
  CloseMoveReader(reader);
  if (code != nullptr) *code = last;
}

namespace {

// The month number of the first transaction, or -1 when there is none.
int FirstTransactionMonth(int& last) {
  std::vector<MoveRecord> first;
  ReadTransactionsKeeping(0, 1, first, last);
  return first.empty() ? -1 : MonthNumberOf(first[0].year, first[0].month);
}

int32_t FirstPositionKeeping(int m, int& last) {
  if (m <= 0) return 0;
  const int32_t before = MonthLastRecord(m - 1);
  if (before != 0) return before + 1;
  const int firstMonth = FirstTransactionMonth(last);
  return firstMonth >= m ? 0 : 1;
}

}  // namespace

int32_t FirstPositionOfMonth(int m, int* code) {
  int last = 0;
  const int32_t first = FirstPositionKeeping(m, last);
  if (code != nullptr) *code = last;
  return first;
}

PositionRange PositionsOfMonths(int from, int to, int* code) {
  int last = 0;
  std::vector<MoveRecord> ignored;
  const int32_t n = ReadTransactionsKeeping(0, 0, ignored, last);
  PositionRange r;
  r.first = FirstPositionKeeping(from, last);
  if (to >= TodayMonthNumber()) {
    r.last = n - 1;
  } else {
    r.last = MonthLastRecord(to);
    if (r.last == 0) {
      const int firstMonth = FirstTransactionMonth(last);
      r.last = firstMonth >= 0 && firstMonth <= to ? 0 : -1;
    }
  }
  if (r.last > n - 1) r.last = n - 1;
  if (code != nullptr) *code = last;
  return r;
}

SaveOutcome SaveTransaction(MoveRecord& editRecord, int32_t position, NewTransactionPlace* placed) {
  if (placed != nullptr) *placed = NewTransactionPlace{};
  BeginStoreOperation();
  BeginCriticalWrite();
  int last = 0;  // the code of the last failed step
  // MOVE.DAT and OBJTINDEX.DAT as they are: the number of transactions, and
  // whether the category bytes are in step with them.
  DosFile moves;
  Assign(moves, kMoveFile);
  const bool haveMoves = DataFileExists(kMoveFile, last);
  if (haveMoves) Keep(last, Reset(moves, kMoveRecordSize));
  const bool movesReadable = !haveMoves || moves.fd >= 0;
  const int32_t n = RecordsIn(moves, last);
  bool inStep = false;
  if (DataFileExists(kCategoryIndexFile, last)) {
    DosFile categories;
    Assign(categories, kCategoryIndexFile);
    Keep(last, Reset(categories, kCategoryByteSize));
    inStep = categories.fd >= 0 && RecordsIn(categories, last) == n;
    CloseFile(categories, last);
  } else {
    inStep = n == 0;
  }

  // The change, written whole or not at all: the transaction, its category
  // byte and the moved balance go through the journal together.
  std::vector<JournalEntry> change;
  SaveOutcome done = SaveOutcome::NothingWritten;
  int month = -1;  // a past month whose sums change
  NewPlace place = NewPlace::Append;
  if (!movesReadable) {
    // MOVE.DAT is there but cannot be opened: its failure is reported.
  } else if (position == kNewTransaction && (place = PlaceOfNew(moves, n, editRecord, last)) == NewPlace::Unknown) {
    // The newest transaction cannot be read: its failure is reported.
  } else if (place == NewPlace::AtDate) {
    // Dated before the newest transaction (a clock set back), or into a
    // month whose sums were already stored (by a run whose clock was
    // ahead): it goes in at its date and the stored sums follow.
    CloseFile(moves, last);
    // The insert reads the books anew: what failed before it is its own
    // to meet again.
    last = 0;
    const InsertOutcome inserted = InsertTransactionsAtDate({editRecord});
    if (inserted.status == InsertStatus::TooMany) done = SaveOutcome::Refused;
    else if (inserted.status == InsertStatus::Done) done = SaveOutcome::Appended;
    else last = inserted.code != 0 ? inserted.code : kWriteError;
    if (done == SaveOutcome::Appended && placed != nullptr && !inserted.lines.empty()) {
      placed->atDate = true;
      placed->position = inserted.lines[0].position;
      placed->balanceKept = !inserted.lines[0].movedBalance && DataFileExists(kBalanceFile, last);
    }
    if (done == SaveOutcome::Appended) editRecord = NewEditRecord();
    EndCriticalWrite();
    if (done == SaveOutcome::Refused) TellUser({StoreMessage::TransactionFileFull, 0});
    EndStoreOperation(last);
    return done;
  } else if (position == kNewTransaction) {
    if (n >= kMaxTransactions) {
      done = SaveOutcome::Refused;
    } else {
      const MoveBytes bytes = EncodeMoveRecord(editRecord);
      change.push_back(WriteEntry(kMoveFile, n * kMoveRecordSize, bytes.data(), bytes.size(), true));
      if (inStep) change.push_back(WriteEntry(kCategoryIndexFile, n, &editRecord.category, 1, true));
      JournalEntry balance;
      if (NewTransactionBalance(editRecord.amount, balance, last)) change.push_back(balance);
      done = SaveOutcome::Appended;
      if (placed != nullptr) placed->position = n;
    }
  } else if (position >= 0 && position < n) {
    MoveBytes oldBytes{};
    uint16_t got = 0;
    if (SeekTo(moves, position, last)) Keep(last, BlockRead(moves, oldBytes.data(), 1, &got));
    if (got != 1) {
      // The old transaction cannot be read: nothing is written over it.
      if (last == 0) last = kReadError;
    } else {
      const MoveRecord old = DecodeMoveRecord(oldBytes.data());
      MoveRecord changed = editRecord;
      changed.year = old.year;  // a transaction keeps its date
      changed.month = old.month;
      changed.day = old.day;
      const MoveBytes bytes = EncodeMoveRecord(changed);
      change.push_back(WriteEntry(kMoveFile, position * kMoveRecordSize, bytes.data(), bytes.size(), false));
      if (inStep && changed.category != old.category)
        change.push_back(WriteEntry(kCategoryIndexFile, position, &changed.category, 1, false));
      JournalEntry balance;
      if (ChangedTransactionBalance(position, old.amount, changed.amount, balance, last)) change.push_back(balance);
      if (!(changed.amount == old.amount) || changed.category != old.category) {
        const int m = MonthNumberOf(old.year, old.month);
        if (IsTableMonth(m) && m < TodayMonthNumber() && MonthTableValid()) month = m;
      }
      done = SaveOutcome::Changed;
    }
  }
  CloseFile(moves, last);

  if (!change.empty()) {
    const JournalResult result = CommitJournal("", change, false);
    Keep(last, result.code);
    // The transaction is saved once MOVE.DAT has it (the first entry).
    if (result.done == 0) done = SaveOutcome::NothingWritten;
  }
  if (done == SaveOutcome::Appended || done == SaveOutcome::Changed) {
    // The derived data follow; a crash before they do is put right at the
    // next start, which checks them against MOVE.DAT.
    if (!inStep || month >= 0) {
      MoveReader reader;
      OpenMoveReader(reader, kMoveBlock, last);
      if (!inStep) RebuildCategoryIndex(&reader, last);
      if (month >= 0) StoreMonths(&reader, {month}, last);
      CloseMoveReader(reader);
    }
    editRecord = NewEditRecord();
  }
  EndCriticalWrite();
  if (done == SaveOutcome::Refused) TellUser({StoreMessage::TransactionFileFull, 0});
  EndStoreOperation(last);
  return done;
}
