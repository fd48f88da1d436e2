// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/enter_plans.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/month_tables.h"
#include "core/store/plan_schedule.h"
#include "core/store/refresh_data.h"
#include "core/store/store_files.h"
#include "core/store/transactions.h"
#include "platform/calendar_rule.h"
#include "platform/dos_results.h"
#include "platform/files.h"

#include "core/store/insert_transactions.h"

namespace {

using MoveKey = MoveBytes;

MoveKey KeyOf(const DeferredRecord& r) { return EncodeMoveRecord(MoveOf(r)); }

PlanDate Today() { return {TodayYear(), TodayMonth(), TodayDay()}; }

// A record the books can take: plausible, dated a real day in a month of
// the tables.
bool BookableDate(const DeferredRecord& r) {
  if (!PlausibleDeferred(r) || !IsCalendarDay(r.year, r.month, r.day)) return false;
  return IsTableMonth(MonthNumberOf(r.year, r.month));
}

// Whether every entered record stands where it says in MOVE.DAT (one
// record each). A read that fails keeps its code in `last`.
bool EnteredInPlace(const std::vector<DeferredRecord>& deferred, int32_t count, int& last) {
  std::vector<int32_t> positions;
  for (const DeferredRecord& r : deferred)
    if (IsEntered(r)) {
      if (r.position >= count) return false;
      positions.push_back(r.position);
    }
  if (positions.empty()) return true;
  std::vector<int32_t> sorted = positions;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
  std::vector<std::optional<MoveRecord>> found;
  int code = 0;
  ReadTransactionsAt(sorted, found, &code);
  Keep(last, code);
  std::map<int32_t, MoveKey> at;
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (!found[i]) return false;
    at[sorted[i]] = EncodeMoveRecord(*found[i]);
  }
  for (const DeferredRecord& r : deferred)
    if (IsEntered(r) && at[r.position] != KeyOf(r)) return false;
  return true;
}

// Finds in MOVE.DAT each record that is entered or about to enter (the
// indexes in `wanted`): a record whose bytes match and that no other one
// claims, its own recorded position first. Those found get their
// position, the others become pending. When MOVE.DAT cannot be read whole
// nothing is changed (what could not be read might hold them): returns the
// I/O result, 0 when every record was read. `earlier`: the code of a read
// of the same check that failed before it (0: none), which fails it too.
int MatchWithMoves(std::vector<DeferredRecord>& deferred, const std::vector<size_t>& wanted, int earlier = 0) {
  std::map<MoveKey, std::vector<int32_t>> positions;
  int last = earlier;
  for (size_t i : wanted) positions[KeyOf(deferred[i])];
  if (DataFileExists(kMoveFile, last)) {
    MoveReader reader;
    OpenMoveReader(reader, kMoveBlock, last);
    for (int32_t pos = 0; pos < reader.count; ++pos) {
      const uint8_t* p = MoveRecordAt(reader, pos);
      if (p == nullptr) {
        CloseMoveReader(reader);
        return last != 0 ? last : kReadError;
      }
      MoveKey key;
      std::copy_n(p, kMoveRecordSize, key.begin());
      auto it = positions.find(key);
      if (it != positions.end()) it->second.push_back(pos);
    }
    CloseMoveReader(reader);
  }
  if (last != 0) return last;
  std::set<int32_t> claimed;
  // Records that stand at their own position keep it.
  std::vector<size_t> rest;
  for (size_t i : wanted) {
    DeferredRecord& r = deferred[i];
    const std::vector<int32_t>& list = positions[KeyOf(r)];
    if (IsEntered(r) && std::binary_search(list.begin(), list.end(), r.position) && !claimed.count(r.position)) {
      claimed.insert(r.position);
    } else {
      rest.push_back(i);
    }
  }
  for (size_t i : rest) {
    DeferredRecord& r = deferred[i];
    r.position = kPending;
    for (int32_t pos : positions[KeyOf(r)])
      if (!claimed.count(pos)) {
        claimed.insert(pos);
        r.position = pos;
        break;
      }
  }
  return 0;
}

bool SameMonth(const DeferredRecord& r, uint16_t order, int year, int month) {
  return r.order == order && r.year == year && r.month == month;
}

// The occurrences of the orders dated today or earlier that DEFER.DAT does
// not hold yet; pending occurrences of orders are made afresh from the
// orders as they are now (a stopped or changed order keeps no occurrence
// it no longer has).
void AddDueOccurrences(std::vector<DeferredRecord>& deferred, const std::vector<StandingOrder>& orders) {
  std::erase_if(deferred, [](const DeferredRecord& r) { return r.order != 0 && !IsEntered(r); });
  const PlanDate today = Today();
  const YearMonth base = BaseMonth();
  for (const StandingOrder& o : orders) {
    if (!PlausibleOrder(o)) continue;
    YearMonth ym{o.firstYear, o.firstMonth};
    if (MonthNumberOf(ym.year, ym.month, base) < 0) ym = base;
    for (int guard = 0; guard <= kLastMonthNumber + 1; ++guard) {
      if (ym.year > today.year || (ym.year == today.year && ym.month > today.month)) break;
      if (OrderOccursIn(o, ym.year, ym.month) &&
          PlanDate{ym.year, ym.month, DayInMonth(o.day, ym.year, ym.month)} <= today) {
        const bool held = std::any_of(deferred.begin(), deferred.end(),
                                      [&](const DeferredRecord& r) { return SameMonth(r, o.number, ym.year, ym.month); });
        if (!held) deferred.push_back(OccurrenceOf(o, ym.year, ym.month));
      }
      ym = ym.month == 12 ? YearMonth{ym.year + 1, 1} : YearMonth{ym.year, ym.month + 1};
    }
  }
}

// Where each record (in date order) goes among the transactions of
// MOVE.DAT as they are: before the transaction at that position. `code`
// receives the I/O result of reading it.
std::vector<int32_t> InsertPositions(const std::vector<MoveRecord>& records, int& code) {
  std::vector<int32_t> out;
  code = 0;
  MoveReader reader;
  const bool there = DataFileExists(kMoveFile, code);
  if (there) OpenMoveReader(reader, kMoveBlock, code);
  for (const MoveRecord& r : records) out.push_back(there ? InsertPositionFor(reader, r.year, r.month, r.day) : 0);
  if (there) CloseMoveReader(reader);
  return out;
}

// What DEFER.DAT keeps: occurrences of standing orders only once they
// entered (a pending one is made afresh from its order at every run).
std::vector<DeferredRecord> Kept(const std::vector<DeferredRecord>& deferred) {
  std::vector<DeferredRecord> kept;
  for (const DeferredRecord& r : deferred)
    if (r.order == 0 || IsEntered(r)) kept.push_back(r);
  return kept;
}

int IndexMonthOf(const DeferredRecord& r, const std::vector<StandingOrder>& orders) {
  for (const StandingOrder& o : orders)
    if (o.number == r.order && (o.flags & kIndexLinkedOrder) != 0) {
      int indexMonth = -1;
      OccurrenceAmount(o, r.year, r.month, indexMonth);
      return indexMonth;
    }
  return -1;
}

}  // namespace

uint16_t NextOrderNumber(const std::vector<StandingOrder>& orders, const std::vector<DeferredRecord>& deferred) {
  int top = 0;
  for (const StandingOrder& o : orders) top = std::max<int>(top, o.number);
  for (const DeferredRecord& r : deferred) top = std::max<int>(top, r.order);
  return static_cast<uint16_t>(std::min(top + 1, 65535));
}

PlanEntering EnterDuePlans(CategoryCompare* pendingCheck) {
  PlanEntering result;
  BeginStoreOperation();
  int code = 0;
  if (!DataFileExists(kDeferredFile, code) && !DataFileExists(kStandingFile, code)) {
    LeaveStoreOperation();
    return result;
  }
  std::vector<DeferredRecord> deferred = ReadDeferredFile(&code);
  const std::vector<StandingOrder> orders = ReadStandingFile(&code);
  if (code != 0) {
    // Files that cannot be read whole are not written over.
    result.code = code;
    LeaveStoreOperation();
    return result;
  }
  const std::vector<DeferredRecord> before = deferred;
  std::vector<MoveRecord> none;
  const int32_t count = ReadTransactions(0, 0, none);

  AddDueOccurrences(deferred, orders);
  const PlanDate today = Today();
  std::vector<size_t> due;
  for (size_t i = 0; i < deferred.size(); ++i) {
    const DeferredRecord& r = deferred[i];
    if (IsEntered(r) || (r.flags & kArrivesByStatement) != 0) continue;
    if (DateOf(r) <= today && BookableDate(r)) due.push_back(i);
  }

  // The check against MOVE.DAT: what is recorded as entered must be there,
  // and what is due must not be there already.
  int readFailed = 0;
  if (!due.empty() || !EnteredInPlace(deferred, count, readFailed)) {
    std::vector<size_t> wanted;
    for (size_t i = 0; i < deferred.size(); ++i)
      if (IsEntered(deferred[i])) wanted.push_back(i);
    wanted.insert(wanted.end(), due.begin(), due.end());
    if (const int failed = MatchWithMoves(deferred, wanted, readFailed); failed != 0) {
      result.code = failed;
      LeaveStoreOperation();
      return result;
    }
    due.clear();
    for (size_t i = 0; i < deferred.size(); ++i) {
      const DeferredRecord& r = deferred[i];
      if (IsEntered(r) || (r.flags & kArrivesByStatement) != 0) continue;
      if (DateOf(r) <= today && BookableDate(r)) due.push_back(i);
    }
  }
  std::stable_sort(due.begin(), due.end(),
                   [&](size_t a, size_t b) { return DateOf(deferred[a]) < DateOf(deferred[b]); });

  const int32_t room = std::max<int32_t>(kMaxTransactions - count, 0);
  if (static_cast<int32_t>(due.size()) > room) {
    result.full = true;
    result.left = static_cast<int>(due.size()) - room;
    due.resize(static_cast<size_t>(room));
  }

  if (due.empty()) {
    if (Kept(deferred) != before) code = WriteDeferredFile(Kept(deferred));
    result.code = code;
    LeaveStoreOperation();
    return result;
  }

  if (pendingCheck != nullptr) FinishCategoryIndexCheck(*pendingCheck);

  // The intent first: DEFER.DAT records them as entered, at the positions
  // the insert gives them (and the entered ones after them moved on), so
  // that a crash after MOVE.DAT took them cannot put them in twice; a crash
  // before leaves records that the next run's check finds missing and
  // enters again.
  std::vector<MoveRecord> records;
  for (size_t i : due) records.push_back(MoveOf(deferred[i]));
  int readCode = 0;
  const std::vector<int32_t> placed = InsertPositions(records, readCode);
  if (readCode != 0) {
    result.code = readCode;
    LeaveStoreOperation();
    return result;
  }
  for (DeferredRecord& r : deferred) {
    if (!IsEntered(r)) continue;
    int32_t shift = 0;
    for (int32_t p : placed)
      if (p <= r.position) ++shift;
    r.position += shift;
  }
  for (size_t k = 0; k < due.size(); ++k) deferred[due[k]].position = placed[k] + static_cast<int32_t>(k);
  code = WriteDeferredFile(Kept(deferred));
  InsertOutcome outcome;
  if (code == 0) {
    outcome = InsertTransactionsAtDate(records);
    if (outcome.status != InsertStatus::Done) code = outcome.code != 0 ? outcome.code : kWriteError;
  }
  if (code != 0) {
    // The books are as they were (or a journal of the insert completes it
    // at the next start, whose check then finds them in MOVE.DAT).
    deferred = before;
    WriteDeferredFile(deferred);
    result.entered.clear();
    result.left += static_cast<int>(due.size());
    result.code = code;
    LeaveStoreOperation();
    return result;
  }
  for (size_t k = 0; k < due.size(); ++k) result.entered.push_back({records[k], IndexMonthOf(deferred[due[k]], orders)});
  // In, but the month sums not all stored again (the next start counts
  // them): the failure is still told.
  if (outcome.sumsPending) result.code = outcome.code != 0 ? outcome.code : kWriteError;

  // Where the insert put them, if not where foreseen (transactions of one
  // day in another order): the positions found again.
  bool foreseen = outcome.lines.size() == due.size();
  for (size_t k = 0; foreseen && k < due.size(); ++k)
    foreseen = outcome.lines[k].position == deferred[due[k]].position;
  if (foreseen) {
    LeaveStoreOperation();
    return result;
  }
  std::vector<size_t> wanted;
  for (size_t i = 0; i < deferred.size(); ++i)
    if (IsEntered(deferred[i])) wanted.push_back(i);
  if (const int failed = MatchWithMoves(deferred, wanted); failed != 0) {
    // The intent stands; the next run's check finds their places.
    result.code = failed;
    LeaveStoreOperation();
    return result;
  }
  const int written = WriteDeferredFile(Kept(deferred));
  if (written != 0) result.code = written;
  LeaveStoreOperation();
  return result;
}
