// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/index_file.h"

#include <algorithm>
#include <array>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/journal.h"
#include "core/store/month_tables.h"
#include "core/store/store_files.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

using IndexFileBytes = std::array<uint8_t, kIndexRecordCount * kIndexRecordSize>;

}  // namespace

// Fills all kIndexRecordCount entries of `out`, so the caller must supply room for that many;
// nothing here checks it. Null `indexChanges` leaves each record's indexChange at its default.
void BuildIndexRecords(int baseYear, int baseMonth, int creationDay, const Real48* indexChanges,
                       IndexRecord* out) {
  const YearMonth base{baseYear, baseMonth};
  for (int m = 0; m < kIndexRecordCount; ++m) {
    const YearMonth ym = MonthOfNumber(m, base);
    IndexRecord r;
    // Record 0 carries the creation day inside its year field, so it must go through BaseYearOf
    // before use as a year; records 1 and up hold the plain year.
    r.year = m == 0 ? PackBaseYear(baseYear, creationDay) : static_cast<uint16_t>(ym.year);
    r.month = static_cast<uint8_t>(m == 0 ? baseMonth : ym.month);
    if (indexChanges != nullptr) r.indexChange = indexChanges[m];
    out[m] = r;
  }
}

StoreOutcome CreateIndexFile() {
  BeginStoreOperation();
  std::array<IndexRecord, kIndexRecordCount> records;
  BuildIndexRecords(TodayYear(), TodayMonth(), TodayDay(), nullptr, records.data());
  // The whole table is encoded in memory first, so that a single journal entry at offset 0 covers
  // the file.
  IndexFileBytes bytes{};
  for (int m = 0; m < kIndexRecordCount; ++m) EncodeIndexRecord(records[m], bytes.data() + m * kIndexRecordSize);
  // Through the journal: a creation cut short leaves no INDEX.DAT, or a
  // whole one.
  return EndStoreOperation(CommitJournal("", {WriteEntry(kIndexFile, 0, bytes.data(), bytes.size(), true)}, true).code);
}

int32_t ReadIndexFile(int* code) {
  // Cleared before the open, so a file that cannot be opened leaves empty tables and a return of
  // 0, not the figures of an earlier load.
  ClearMonthTables();
  int last = 0;
  IndexFileBytes bytes{};
  uint16_t done = 0;
  DosFile f;
  Assign(f, kIndexFile);
  // Opened with the record size as unit, so `done` below counts records, not bytes.
  Keep(last, Reset(f, kIndexRecordSize));
  if (f.fd >= 0) {
    Keep(last, BlockRead(f, bytes.data(), kIndexRecordCount, &done));
    // The reads after the end of a short file fail.
    if (done < kIndexRecordCount && last == 0) last = kReadError;
    CloseFile(f, last);
  }
  if (code != nullptr) *code = last;
  // With 100 records read, months 0..99 are filled, 100..240 stay cleared and 100 is returned.
  const int32_t read = std::min<int32_t>(done, kIndexRecordCount);
  for (int m = 0; m < read; ++m) {
    const IndexRecord r = DecodeIndexRecord(bytes.data() + m * kIndexRecordSize);
    SetCalendarMonth(m, m == 0 ? static_cast<uint16_t>(BaseYearOf(r.year)) : r.year, r.month);
    SetIndexByMonth(m, r.indexChange);
    SetMonthTotals(m, r.expenseTotal, r.incomeTotal);
    SetMonthLastRecord(m, r.lastRecord);
  }
  return read;
}

int32_t LoadIndexFile(StoreOutcome* outcome) {
  BeginStoreOperation();
  int code = 0;
  const int32_t read = ReadIndexFile(&code);
  // Without `outcome` the second argument is true and the result is reported here; with it,
  // reporting is left to the caller.
  const StoreOutcome ended = EndStoreOperation(code, outcome == nullptr);
  if (outcome != nullptr) *outcome = ended;
  return read;
}

bool StoreIndexChange(int m, Real48 value, bool writeCalendarMonth) {
  // Tested before the operation begins, so a refused month has nothing to end.
  if (!IsTableMonth(m)) return false;
  BeginStoreOperation();
  // The tables are set before MonthRecord(m) is taken from them below, so the fallback record
  // already carries the new value.
  SetIndexByMonth(m, value);
  const YearMonth ym = MonthOfNumber(m, BaseMonth());
  if (writeCalendarMonth) SetCalendarMonth(m, static_cast<uint16_t>(ym.year), static_cast<uint8_t>(ym.month));

  // The record as the tables know it, for a file too short to hold it.
  std::array<uint8_t, kIndexRecordSize> bytes{};
  EncodeIndexRecord(MonthRecord(m), bytes.data());
  BeginCriticalWrite();
  int last = 0;
  DosFile f;
  Assign(f, kIndexFile);
  Keep(last, Reset(f, kIndexRecordSize));
  bool writable = false;
  if (SeekTo(f, m, last)) {
    // A record that is there but cannot be read is not written over: the
    // tables do not hold all of it (record 0's creation day).
    uint16_t done = 0;
    const int code = Keep(last, BlockRead(f, bytes.data(), 1, &done));
    // Two cases allow the write: the record was read, or the read gave no error and the file ends
    // at or before m. With 100 records in the file, m = 100 passes by the second case and the
    // table's record is written.
    writable = done == 1 || (code == 0 && RecordsIn(f, last) <= m);
    if (done != 1 && code == 0) last = kReadError;  // read past the end
  }
  // After a good read these bytes are the file's own, so the totals and last record written back
  // are those on disk, not those in the tables.
  IndexRecord r = DecodeIndexRecord(bytes.data());
  r.indexChange = value;
  if (writeCalendarMonth) {
    r.year = static_cast<uint16_t>(ym.year);
    r.month = static_cast<uint8_t>(ym.month);
  }
  EncodeIndexRecord(r, bytes.data());
  CloseFile(f, last);
  if (writable) {
    // Through the journal: the record is never left half written.
    const JournalEntry entry = WriteEntry(kIndexFile, m * kIndexRecordSize, bytes.data(), bytes.size(), false);
    Keep(last, CommitJournal("", {entry}, false).code);
  }
  EndCriticalWrite();
  EndStoreOperation(last);
  // True means only that the month was accepted; a failed read or write shows in the code given to
  // EndStoreOperation.
  return true;
}

bool MonthTableValid() {
  // After a load that read no records this month is 0, so the table counts as unusable.
  const int month = CalendarMonth(0);
  return month >= 1 && month <= 12;
}

std::string_view IndexFileDamagedText() { return StoreMessageText(StoreMessage::IndexFileDamaged); }
std::string_view TodayBeforeBaseMonthText() { return StoreMessageText(StoreMessage::TodayBeforeBaseMonth); }
std::string_view TodayPastLastMonthText() { return StoreMessageText(StoreMessage::TodayPastLastMonth); }

bool CheckTodayMonth() {
  StoreMessage message = StoreMessage::None;
  if (!MonthTableValid()) {
    message = StoreMessage::IndexFileDamaged;
  } else {
    // Counted from the base month, hence only after that month has proved valid: the month just
    // before it gives -1, and 241 is one past the table.
    const int m = TodayMonthNumber();
    if (m < 0) message = StoreMessage::TodayBeforeBaseMonth;
    else if (m > kLastMonthNumber) message = StoreMessage::TodayPastLastMonth;
  }
  if (message == StoreMessage::None) return true;
  TellUser({message, 0});
  return false;
}
