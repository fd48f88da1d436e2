// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/insert_transactions.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/store/index_file.h"
#include "core/store/journal.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

// A date as one number that sorts as the dates do.
uint32_t DateKey(int year, int month, int day) {
  return static_cast<uint32_t>(year) * 512u + static_cast<uint32_t>(month) * 32u + static_cast<uint32_t>(day);
}
uint32_t DateKeyOf(const uint8_t* record) { return DateKey(MoveYearOf(record), MoveMonthOf(record), record[3]); }
uint32_t DateKeyOf(const MoveRecord& r) { return DateKey(r.year, r.month, r.day); }

// The books' transaction files as they are before the change.
struct Books {
  std::vector<uint8_t> moves;  // MOVE.DAT, whole records
  int32_t count = 0;
  bool balanceThere = false;
  RemainderRecord balance;
};

// 0, or the DOS code of the step that failed.
int ReadMoves(Books& books) {
  int code = 0;
  if (!DataFileExists(kMoveFile, code)) return code;
  MoveReader reader;
  OpenMoveReader(reader, kMoveBlock, code);
  if (!reader.open) return code != 0 ? code : kReadError;
  books.count = reader.count;
  books.moves.resize(static_cast<size_t>(reader.count) * kMoveRecordSize);
  bool whole = true;
  for (int32_t pos = 0; pos < reader.count && whole;) {
    const uint8_t* block = MoveRecordAt(reader, pos);
    const int32_t n = RecordsInBlockFrom(reader, pos);
    if (block == nullptr || n == 0) {
      whole = false;
      break;
    }
    std::copy_n(block, static_cast<size_t>(n) * kMoveRecordSize,
                books.moves.data() + static_cast<size_t>(pos) * kMoveRecordSize);
    pos += n;
  }
  CloseMoveReader(reader);
  if (!whole) return code != 0 ? code : kReadError;
  return 0;
}

int ReadBalanceOf(Books& books) {
  int code = 0;
  books.balanceThere = DataFileExists(kBalanceFile, code);
  if (!books.balanceThere) return code;
  std::array<uint8_t, kRemainderRecordSize> bytes{};
  DosFile f;
  Assign(f, kBalanceFile);
  Keep(code, Reset(f, kRemainderRecordSize));
  uint16_t done = 0;
  if (SeekTo(f, 0, code)) Keep(code, BlockRead(f, bytes.data(), 1, &done));
  int closed = 0;
  CloseFile(f, closed);
  // A step that failed (a seek that did not land) is the read's failure,
  // even when a record came.
  if (done != 1 || code != 0) return code != 0 ? code : kReadError;
  books.balance = DecodeRemainderRecord(bytes.data());
  return 0;
}

// The position after the last record dated on or before `key`, for each
// key: a record among records out of date order (a date mistyped once) goes
// after every record not later than it. `later[i]` is the earliest date of
// the records i..count-1.
std::vector<uint32_t> EarliestFrom(const std::vector<uint8_t>& moves, int32_t count) {
  std::vector<uint32_t> earliest(static_cast<size_t>(count) + 1, UINT32_MAX);
  for (int32_t i = count - 1; i >= 0; --i)
    earliest[i] = std::min(earliest[i + 1], DateKeyOf(moves.data() + static_cast<size_t>(i) * kMoveRecordSize));
  return earliest;
}

int32_t PositionAfter(const std::vector<uint32_t>& earliest, int32_t count, uint32_t key) {
  // earliest[] rises with the position: the first position from which
  // every record is later than the key.
  const auto it = std::upper_bound(earliest.begin(), earliest.begin() + count, key,
                                   [](uint32_t k, uint32_t e) { return k < e; });
  return static_cast<int32_t>(it - earliest.begin());
}

// Writes the whole of `bytes` as a new file `name`, synced on close.
int WriteNewFile(std::string_view name, const std::vector<uint8_t>& bytes) {
  DosFile f;
  Assign(f, name);
  int code = Rewrite(f, 1);
  if (code) return code;
  size_t put = 0;
  while (put < bytes.size() && code == 0) {
    const uint16_t part = static_cast<uint16_t>(std::min<size_t>(bytes.size() - put, 65535 - 65535 % kMoveRecordSize));
    uint16_t done = 0;
    code = BlockWrite(f, bytes.data() + put, part, &done);
    if (code == 0 && done < part) code = kWriteError;
    put += part;
  }
  const int closed = Close(f);
  return code != 0 ? code : closed;
}

// The past months to count again after MOVE.DAT changed from month
// `earliest` on, and every earlier past month not stored yet, so the month
// counts follow on from one another; and the months from today's on that a
// run with its clock ahead stored, from `earliest` on, so that no stored
// figure is left behind MOVE.DAT.
std::vector<int> MonthsToStore(int earliest) {
  std::vector<int> months;
  const int today = std::max(TodayMonthNumber(), 0);
  const int last = std::min(today - 1, kIndexRecordCount - 1);
  for (int m = 0; m <= last; ++m)
    if (m >= earliest || (IsZero(ExpenseByMonth(m)) && IsZero(IncomeByMonth(m)))) months.push_back(m);
  for (int m = std::max(today, earliest); m < kIndexRecordCount; ++m)
    if (!IsZero(ExpenseByMonth(m)) || !IsZero(IncomeByMonth(m))) months.push_back(m);
  return months;
}

// Carries out the new MOVE.DAT (`moves`, `count` records; when only
// appended to, the records from `from` on are written in place), its
// category bytes and the balance as one journaled change, then stores the
// month sums from `earliestMonth` on.
void CommitChange(const std::vector<uint8_t>& moves, int32_t count, int32_t from, bool onlyAppended,
                  const RemainderRecord* balance, int earliestMonth, InsertOutcome& out) {
  std::vector<uint8_t> categories(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) categories[i] = MoveCategoryOf(moves.data() + static_cast<size_t>(i) * kMoveRecordSize);

  std::vector<JournalEntry> change;
  const std::string newMoves = NewCopyName(kMoveFile);
  if (onlyAppended) {
    change.push_back(WriteEntry(kMoveFile, from * kMoveRecordSize,
                                moves.data() + static_cast<size_t>(from) * kMoveRecordSize,
                                static_cast<size_t>(count - from) * kMoveRecordSize, true));
  } else {
    // Room for the new copy beside the old one, and for the journal.
    const int64_t free = DiskFree(0);
    const int64_t need = static_cast<int64_t>(moves.size()) + static_cast<int64_t>(count) + 4096;
    if (free >= 0 && free < need) {
      out.status = InsertStatus::NoRoom;
      out.code = kWriteError;
      return;
    }
    if (const int code = WriteNewFile(newMoves, moves); code != 0) {
      RemoveFile(newMoves);
      out.status = InsertStatus::WriteFailed;
      out.code = code;
      return;
    }
    change.push_back(ReplaceEntry(newMoves, kMoveFile));
  }
  // OBJTINDEX.DAT is written from the first changed position (the whole
  // file when it was out of step: its bytes are MOVE.DAT's categories).
  change.push_back(WriteEntry(kCategoryIndexFile, 0, categories.data(), categories.size(), true));
  if (balance != nullptr) {
    std::array<uint8_t, kRemainderRecordSize> bytes{};
    EncodeRemainderRecord(*balance, bytes.data());
    change.push_back(WriteEntry(kBalanceFile, 0, bytes.data(), bytes.size(), true));
  }
  const JournalResult result = CommitJournal("", change, true);
  if (result.code != 0) {
    if (!result.journalWritten && !onlyAppended) RemoveFile(newMoves);
    out.status = InsertStatus::WriteFailed;
    out.code = result.code;
    return;
  }
  out.status = InsertStatus::Done;
  if (!MonthTableValid()) return;
  const std::vector<int> months = MonthsToStore(earliestMonth);
  if (months.empty()) return;
  int code = 0;
  MoveReader reader;
  OpenMoveReader(reader, kMoveBlock, code);
  StoreMonths(&reader, months, code);
  CloseMoveReader(reader);
  if (code != 0) {
    out.sumsPending = true;
    out.code = code;
  }
}

void Begin() {
  BeginStoreOperation();
  BeginCriticalWrite();
}

void End() {
  EndCriticalWrite();
  LeaveStoreOperation();
}

}  // namespace

InsertOutcome InsertTransactionsAtDate(const std::vector<MoveRecord>& records) {
  InsertOutcome out;
  if (records.empty()) return out;
  Begin();
  Books books;
  int code = ReadMoves(books);
  if (code == 0) code = ReadBalanceOf(books);
  if (code != 0) {
    out.status = InsertStatus::Unreadable;
    out.code = code;
    End();
    return out;
  }
  const int32_t n = books.count;
  const int32_t k = static_cast<int32_t>(records.size());
  if (n + k > kMaxTransactions) {
    out.status = InsertStatus::TooMany;
    End();
    return out;
  }

  // The new records by date (stable: same-day records keep the order given),
  // each with the position before which it goes in the old file.
  std::vector<int32_t> order(static_cast<size_t>(k));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return DateKeyOf(records[a]) < DateKeyOf(records[b]); });
  const std::vector<uint32_t> earliest = EarliestFrom(books.moves, n);
  std::vector<int32_t> before(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i)
    before[order[i]] = PositionAfter(earliest, n, DateKeyOf(records[order[i]]));

  // Merge: old records and new ones, the new after the old at equal places.
  std::vector<uint8_t> moves(static_cast<size_t>(n + k) * kMoveRecordSize);
  out.lines.resize(static_cast<size_t>(k));
  const int32_t recordCount = std::min<int32_t>(books.balance.recordCount, n);
  RemainderRecord balance = books.balance;
  int32_t firstChanged = n;
  int earliestMonth = kIndexRecordCount;
  int32_t oldPos = 0, written = 0;
  for (int32_t i = 0; i <= k; ++i) {
    const int32_t upTo = i < k ? before[order[i]] : n;
    const int32_t run = upTo - oldPos;
    std::copy_n(books.moves.data() + static_cast<size_t>(oldPos) * kMoveRecordSize,
                static_cast<size_t>(run) * kMoveRecordSize, moves.data() + static_cast<size_t>(written) * kMoveRecordSize);
    written += run;
    oldPos = upTo;
    if (i == k) break;
    const MoveRecord& r = records[order[i]];
    EncodeMoveRecord(r, moves.data() + static_cast<size_t>(written) * kMoveRecordSize);
    InsertedLine& line = out.lines[order[i]];
    line.position = written;
    // The balance entered at recordCount holds every amount before it.
    line.movedBalance = books.balanceThere && upTo >= recordCount;
    if (line.movedBalance) balance.balance = ToReal48(ToDouble(balance.balance) + ToDouble(r.amount));
    else if (books.balanceThere) balance.recordCount = static_cast<uint16_t>(balance.recordCount + 1);
    firstChanged = std::min(firstChanged, upTo);
    earliestMonth = std::min(earliestMonth, MonthNumberOf(r.year, r.month));
    ++written;
  }
  CommitChange(moves, n + k, firstChanged, firstChanged == n, books.balanceThere ? &balance : nullptr,
               std::max(earliestMonth, 0), out);
  if (out.status != InsertStatus::Done) out.lines.clear();
  End();
  return out;
}

int32_t InsertPositionFor(MoveReader& reader, int year, int month, int day) {
  const uint32_t key = DateKey(year, month, day);
  // From the end: the first record not later than the key.
  for (int32_t end = reader.count; end > 0;) {
    const int32_t first = std::max<int32_t>(0, end - reader.blockRecords);
    const uint8_t* block = MoveRecordAt(reader, first);
    const int32_t have = std::min(RecordsInBlockFrom(reader, first), end - first);
    if (block == nullptr || have < end - first) return reader.count;
    for (int32_t i = end - 1; i >= first; --i)
      if (DateKeyOf(block + static_cast<size_t>(i - first) * kMoveRecordSize) <= key) return i + 1;
    end = first;
  }
  return 0;
}

InsertOutcome RemoveTransactionsAt(const std::vector<int32_t>& positions, const RemainderRecord* balance) {
  InsertOutcome out;
  if (positions.empty() && balance == nullptr) return out;
  Begin();
  Books books;
  int code = ReadMoves(books);
  if (code != 0) {
    out.status = InsertStatus::Unreadable;
    out.code = code;
    End();
    return out;
  }
  const int32_t n = books.count;
  std::vector<uint8_t> moves;
  moves.reserve(books.moves.size());
  int earliestMonth = kIndexRecordCount;
  size_t next = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* r = books.moves.data() + static_cast<size_t>(i) * kMoveRecordSize;
    if (next < positions.size() && positions[next] == i) {
      ++next;
      earliestMonth = std::min(earliestMonth, MonthNumberOf(MoveYearOf(r), MoveMonthOf(r)));
      continue;
    }
    moves.insert(moves.end(), r, r + kMoveRecordSize);
  }
  if (next != positions.size()) {
    // A position beyond the file: the books are not what the caller knew.
    out.status = InsertStatus::Unreadable;
    out.code = kReadError;
    End();
    return out;
  }
  const int32_t count = n - static_cast<int32_t>(positions.size());
  CommitChange(moves, count, count, false, balance, std::max(earliestMonth, 0), out);
  End();
  return out;
}
