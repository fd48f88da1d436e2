// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/refresh_data.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

void Refuse(StoreMessage message) { TellUser({message, 0}); }

// The month tables from INDEX.DAT's records, as LoadIndexFile fills them.
void LoadMonthTables(const std::array<IndexRecord, kIndexRecordCount>& records) {
  ClearMonthTables();
  for (int m = 0; m < kIndexRecordCount; ++m) {
    const IndexRecord& r = records[m];
    SetCalendarMonth(m, m == 0 ? static_cast<uint16_t>(BaseYearOf(r.year)) : r.year, r.month);
    SetIndexByMonth(m, r.indexChange);
    SetMonthTotals(m, r.expenseTotal, r.incomeTotal);
    SetMonthLastRecord(m, r.lastRecord);
  }
}

}  // namespace

std::string_view TornTailCutText() { return StoreMessageText(StoreMessage::TornTailCut); }
std::string_view CategoryIndexRebuiltText() { return StoreMessageText(StoreMessage::CategoryIndexRebuilt); }

void ShowTransactionFilesCheck(const TransactionFilesCheck& check) {
  if (check.tornTailCut) TellUser({StoreMessage::TornTailCut, 0});
  else if (check.categoryIndexRebuilt) TellUser({StoreMessage::CategoryIndexRebuilt, 0});
}

bool RebuildCategoryIndex(MoveReader* reader, int& last) {
  // MOVE.DAT that cannot be opened or read whole: leave OBJTINDEX.DAT alone.
  if (reader != nullptr && (!reader->open || !MoveFileReadable(*reader))) return false;
  return WriteCategoryIndex(reader, last);
}

bool WriteCategoryIndex(MoveReader* reader, int& last) {
  BeginCriticalWrite();
  DosFile f;
  Assign(f, kCategoryIndexFile);
  Keep(last, Rewrite(f, kCategoryByteSize));
  bool written = f.fd >= 0;
  const int32_t count = reader != nullptr && reader->open ? reader->count : 0;
  std::array<uint8_t, kMoveBlock> block;
  for (int32_t first = 0; first < count; first += kMoveBlock) {
    const int32_t n = std::min(kMoveBlock, count - first);
    bool read = true;
    for (int32_t i = 0; read && i < n;) {
      const uint8_t* p = MoveRecordAt(*reader, first + i);
      read = p != nullptr;
      const int32_t run = read ? std::min(n - i, RecordsInBlockFrom(*reader, first + i)) : 0;
      for (int32_t j = 0; j < run; ++j, p += kMoveRecordSize) block[static_cast<size_t>(i + j)] = MoveCategoryOf(p);
      i += run;
    }
    if (!read) {
      // Read whole a moment ago, now failing: the file stays short of
      // MOVE.DAT, which the start-up check finds and rebuilds.
      written = false;
      break;
    }
    written = WriteChecked(f, block.data(), static_cast<uint16_t>(n), last) && written;
  }
  CloseFile(f, last);
  EndCriticalWrite();
  return written;
}

bool RefreshData() {
  BeginStoreOperation();
  int last = 0;
  if (!DataFileExists(kMoveFile, last)) {
    LeaveStoreOperation();
    Refuse(StoreMessage::RefreshNoMoveFile);
    return false;
  }
  if (!DataFileExists(kIndexFile, last)) {
    LeaveStoreOperation();
    Refuse(StoreMessage::RefreshNoIndexFile);
    return false;
  }

  // The base month, the creation day and every entered index value.
  std::array<uint8_t, kIndexRecordCount * kIndexRecordSize> bytes{};
  uint16_t done = 0;
  DosFile index;
  Assign(index, kIndexFile);
  Keep(last, Reset(index, kIndexRecordSize));
  if (index.fd >= 0) Keep(last, BlockRead(index, bytes.data(), kIndexRecordCount, &done));
  CloseFile(index, last);
  const int32_t read = std::min<int32_t>(done, kIndexRecordCount);
  const IndexRecord first = DecodeIndexRecord(bytes.data());
  if (read == 0 || first.month < 1 || first.month > 12) {
    Refuse(StoreMessage::RefreshIndexDamaged);
    EndStoreOperation(last);
    return false;
  }
  const int baseYear = BaseYearOf(first.year);
  const int creationDay = CreationDayOf(first.year);
  std::array<Real48, kIndexRecordCount> changes{};
  for (int m = 0; m < read; ++m) changes[m] = DecodeIndexRecord(bytes.data() + m * kIndexRecordSize).indexChange;

  BeginCriticalWrite();
  MoveReader reader;
  OpenMoveReader(reader, kMoveBlock, last);
  // Everything is rebuilt from MOVE.DAT: when it cannot be read whole,
  // nothing is rebuilt and the derived files stay as they are. (It is read
  // once to see, then again block by block for each file rebuilt: the
  // blocks come from the disk's cache, and memory stays one block.)
  if (!reader.open || !MoveFileReadable(reader)) {
    CloseMoveReader(reader);
    EndCriticalWrite();
    EndStoreOperation(last);
    return false;
  }
  WriteCategoryIndex(&reader, last);

  // INDEX.DAT anew: written over in place (its 241 records take the place
  // of the old ones), so a failing disk cannot leave it shorter than it was.
  std::array<IndexRecord, kIndexRecordCount> records;
  BuildIndexRecords(baseYear, first.month, creationDay, changes.data(), records.data());
  for (int m = 0; m < kIndexRecordCount; ++m) EncodeIndexRecord(records[m], bytes.data() + m * kIndexRecordSize);
  Assign(index, kIndexFile);
  Keep(last, Reset(index, kIndexRecordSize));
  if (SeekTo(index, 0, last)) {
    WriteChecked(index, bytes.data(), kIndexRecordCount, last);
    if (FilePos(index) == kIndexRecordCount) Keep(last, Truncate(index));
  }
  CloseFile(index, last);

  ReadToday();
  // The month table as just written, not read back: a read that failed
  // would leave it empty, and every month stored after it wrong.
  LoadMonthTables(records);
  std::vector<int> months;
  const int lastMonth = std::min(TodayMonthNumber() - 1, kLastMonthNumber);
  for (int m = 0; m <= lastMonth; ++m) months.push_back(m);
  StoreMonths(&reader, months, last);
  CloseMoveReader(reader);
  // Sums of months not stored now are stale: they go, so that no report
  // can ever read them.
  if (DataFileExists(kCategorySumsFile, last)) {
    DosFile sums;
    Assign(sums, kCategorySumsFile);
    Keep(last, Reset(sums, 1));
    const int32_t stored = static_cast<int32_t>(months.size()) * kObjectSumRecordSize;
    if (RecordsIn(sums, last) > stored && SeekTo(sums, stored, last)) Keep(last, Truncate(sums));
    CloseFile(sums, last);
  }

  ReadCategoryNameFile(last);
  EndCriticalWrite();
  EndStoreOperation(last);
  return true;
}

TransactionFilesCheck CheckTransactionFiles(SumsCheck check, CategoryCompare* later) {
  BeginStoreOperation();
  int last = 0;
  TransactionFilesCheck result;
  const bool haveMoves = DataFileExists(kMoveFile, last);
  if (haveMoves) {
    DosFile f;
    Assign(f, kMoveFile);
    Keep(last, Reset(f, 1));
    const int32_t bytes = RecordsIn(f, last);
    const int32_t whole = bytes - bytes % kMoveRecordSize;
    if (f.fd >= 0 && whole != bytes) {
      BeginCriticalWrite();
      if (SeekTo(f, whole, last)) Keep(last, Truncate(f));
      EndCriticalWrite();
      result.tornTailCut = true;
    }
    CloseFile(f, last);
    result.transactions = whole / kMoveRecordSize;
  }

  // OBJTINDEX.DAT must hold the category of every transaction: compared
  // byte for byte, so that a category byte that a failing disk did not take
  // is found as well as a missing or extra one.
  MoveReader reader;
  const bool full = check == SumsCheck::Full;
  if (later != nullptr) *later = CategoryCompare{};
  const bool compare = full && later == nullptr;
  if (haveMoves && compare) OpenMoveReader(reader, kMoveBlock, last);
  bool inStep = false;
  if (DataFileExists(kCategoryIndexFile, last)) {
    DosFile f;
    Assign(f, kCategoryIndexFile);
    Keep(last, Reset(f, kCategoryByteSize));
    inStep = f.fd >= 0 && RecordsIn(f, last) == result.transactions;
    // OBJTINDEX.DAT a page at a time, MOVE.DAT a block at a time.
    constexpr int32_t kCategoriesRead = 4096;
    std::array<uint8_t, kCategoriesRead> categories;
    for (int32_t first = 0; compare && inStep && first < result.transactions; first += kCategoriesRead) {
      const int32_t want = std::min<int32_t>(result.transactions - first, kCategoriesRead);
      uint16_t done = 0;
      Keep(last, BlockRead(f, categories.data(), static_cast<uint16_t>(want), &done));
      if (done != want) break;  // unreadable: left as it is, reported
      for (int32_t i = 0; inStep && i < want;) {
        const uint8_t* p = MoveRecordAt(reader, first + i);
        if (p == nullptr) break;  // MOVE.DAT unreadable: nothing to rebuild from
        // The rest of MOVE.DAT's block in one go.
        const int32_t run = std::min(want - i, RecordsInBlockFrom(reader, first + i));
        uint8_t differ = 0;
        for (int32_t j = 0; j < run; ++j, p += kMoveRecordSize) differ |= MoveCategoryOf(p) ^ categories[static_cast<size_t>(i + j)];
        inStep = differ == 0;
        i += run;
      }
    }
    CloseFile(f, last);
    if (full && later != nullptr && inStep && result.transactions > 0) {
      later->pending = true;
      later->count = result.transactions;
    }
  } else {
    inStep = result.transactions == 0;
  }
  // Only a file really written anew is reported as rebuilt; a failure is
  // reported as such (its I/O result), never as a repair.
  if (!inStep) {
    if (haveMoves && !compare) OpenMoveReader(reader, kMoveBlock, last);
    result.categoryIndexRebuilt = RebuildCategoryIndex(haveMoves ? &reader : nullptr, last);
  }
  CloseMoveReader(reader);
  EndStoreOperation(last);
  return result;
}

bool FinishCategoryIndexCheck(CategoryCompare& compare) {
  if (!compare.pending) return compare.rebuilt;
  // Judged on the way of a pass (in step, or MOVE.DAT unreadable there:
  // told with the pass), with nothing of its own to tell.
  if (!compare.differs && (compare.compared >= compare.count || compare.stopped) && compare.opened &&
      compare.file.fd < 0 && compare.last == 0) {
    compare.pending = false;
    return false;
  }
  BeginStoreOperation();
  int& last = compare.last;
  MoveReader reader;
  const bool haveMoves = DataFileExists(kMoveFile, last);
  if (haveMoves) OpenMoveReader(reader, kMoveBlock, last);
  // What the pass did not read; a block that cannot be read ends it
  // (nothing to rebuild from: reported).
  reader.compare = &compare;
  CompleteCategoryCompare(reader);
  if (!haveMoves) compare.differs = true;
  // Only a file really written anew is reported as rebuilt.
  compare.rebuilt = compare.differs && RebuildCategoryIndex(haveMoves ? &reader : nullptr, last);
  CloseMoveReader(reader);
  compare.pending = false;
  EndStoreOperation(last);
  return compare.rebuilt;
}
