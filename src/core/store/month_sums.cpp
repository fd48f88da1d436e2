// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/month_sums.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/amounts/calendar.h"
#include "core/store/index_file.h"
#include "core/store/journal.h"
#include "core/store/month_tables.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

// Ten transactions in a row of other months end the count of a month.
constexpr int kOtherMonthsTolerated = 10;

// The position after which month m's count starts: the last transaction of
// the month before.
int32_t LastRecordBefore(int m) {
  if (m - 1 > kLastMonthNumber) return MonthLastRecord(kLastMonthNumber);
  if (m - 1 < -1) return 0;
  return MonthLastRecord(m - 1);
}

// The record a gap of a short file is filled with, for month m (null: zero
// bytes).
using FillerRecord = void (*)(int m, uint8_t* out);

// Writes records [first, first + count) of a file that may be shorter than
// `first`: the gap is filled with filler records (made only when there is
// a gap), so the file never has a hole of undefined records.
void WriteRun(DosFile& f, int32_t first, const uint8_t* bytes, uint16_t count, uint16_t recordSize,
              FillerRecord filler, int& last) {
  const int32_t size = RecordsIn(f, last);
  if (size >= 0 && size < first) {
    if (!SeekTo(f, size, last)) return;
    std::vector<uint8_t> gap(static_cast<size_t>(first - size) * recordSize, 0);
    if (filler != nullptr)
      for (int32_t m = size; m < first; ++m) filler(m, gap.data() + static_cast<size_t>(m - size) * recordSize);
    WriteChecked(f, gap.data(), static_cast<uint16_t>(first - size), last);
  }
  if (SeekTo(f, first, last)) WriteChecked(f, bytes, count, last);
}

// Writes the records of `months` (rising) held in `bytes` (one record each,
// in the same order), one run of consecutive months at a time.
void WriteMonthRuns(DosFile& f, const std::vector<int>& months, const std::vector<uint8_t>& bytes,
                    uint16_t recordSize, FillerRecord filler, int& last) {
  size_t i = 0;
  while (i < months.size()) {
    size_t j = i + 1;
    while (j < months.size() && months[j] == months[j - 1] + 1) ++j;
    WriteRun(f, months[i], bytes.data() + i * recordSize, static_cast<uint16_t>(j - i), recordSize, filler, last);
    i = j;
  }
}

// The record of month m as the tables hold it, with its calendar month
// counted from the base month (a gap filler for a short INDEX.DAT).
void EncodeFillerIndexRecord(int m, uint8_t* out) {
  IndexRecord r = MonthRecord(m);
  const YearMonth ym = MonthOfNumber(m, BaseMonth());
  r.year = static_cast<uint16_t>(ym.year);
  r.month = static_cast<uint8_t>(ym.month);
  EncodeIndexRecord(r, out);
}

}  // namespace

namespace {

// A month as counted from MOVE.DAT, before its sums are rounded to Real48.
// The sums are kept by sign (0: income, the other amounts; 1: expense, the
// negative ones) and by category byte (a byte outside 1..kCategoryCount
// counts in the totals only), so that a record takes no branch.
struct MonthCount {
  double totals[2] = {0.0, 0.0};
  double byCategory[2][256] = {};
  // Which category bytes a transaction of the month holds (either sign):
  // the sums of the others are exactly zero.
  uint8_t touched[256] = {};
  int32_t last = 0;  // the position of its last transaction (the one before it when none)
  double expense() const { return totals[1]; }
  double income() const { return totals[0]; }
  double categoryExpense(int c) const { return byCategory[1][c + 1]; }  // c = category - 1
  double categoryIncome(int c) const { return byCategory[0][c + 1]; }
};

// The category byte and the amount of a MOVE.DAT record, and the amount's
// sign (1: negative); false when the amount is zero. One 8-byte load
// (category, amount) takes the place of the amount's six loads: the
// amount's sign bit is then the word's top bit, as a double holds it, and
// its fraction lies 11 bits above a double's.
inline bool AmountOfRecord(const uint8_t* p, uint8_t& category, double& amount, int& sign) {
  static_assert(kMoveRecordSize == 39, "the word below is the record's last eight bytes");
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t u;  // bytes 31 to 38: the category (32), the amount (33 to 38)
    std::memcpy(&u, p + 31, sizeof u);
    const uint64_t exponent = u >> 16 & 0xFF;
    category = static_cast<uint8_t>(u >> 8);
    if (exponent == 0) return false;
    sign = static_cast<int>(u >> 63);
    amount = std::bit_cast<double>((u & 0x8000000000000000u) | (exponent + 1023 - 129) << 52 |
                                   (u >> 11 & 0x000FFFFFFFFFE000u));
    return true;
  } else {
    category = p[32];
    if (p[33] == 0) return false;
    amount = DoubleOfStoredReal48(p + 33);
    sign = amount < 0.0;
    return true;
  }
}

// Counts one calendar month from MOVE.DAT into `out`, as CountMonth does,
// touching no table. False when a record could not be read.
bool CountMonthInto(MoveReader& reader, int year, int month, MonthCount& out) {
  const int m = MonthNumberOf(year, month);
  const int32_t s = LastRecordBefore(m);
  const int32_t start = s == 0 ? 0 : s + 1;
  // Positions are 16-bit in the files: records beyond them are never counted.
  const int32_t end = std::min(reader.count, kMaxTransactions);

  out = MonthCount{};
  int32_t last = s;
  int counter = 1;
  bool whole = true;
  // The records of each block read are taken in one go, decoded in place
  // (year, month, category and amount at their offsets in the record).
  // Year (16 bits) and month as the first three bytes of a record hold
  // them; a year no record can hold matches none.
  // The first four bytes of a record are compared as one word: the key and
  // the mask laid out as the record's bytes are.
  const bool holdable = year >= 0 && year <= 0xFFFF && month >= 0 && month <= 0xFF;
  const uint8_t keyBytes[4] = {static_cast<uint8_t>(year & 0xFF), static_cast<uint8_t>(year >> 8 & 0xFF),
                               static_cast<uint8_t>(month & 0xFF), 0};
  const uint8_t maskBytes[4] = {0xFF, 0xFF, 0xFF, 0};
  uint32_t key, mask;
  std::memcpy(&key, keyBytes, sizeof key);
  std::memcpy(&mask, maskBytes, sizeof mask);
  if (!holdable) {  // no word masked with nothing is 1
    mask = 0;
    key = 1;
  }
  bool done = false;
  for (int32_t pos = start; pos < end && !done;) {
    const uint8_t* p = MoveRecordAt(reader, pos);
    if (p == nullptr) {
      whole = false;  // unreadable: reported, the count ends here
      break;
    }
    const int32_t run = std::min(end - pos, RecordsInBlockFrom(reader, pos));
    for (int32_t j = 0; j < run; ++j, ++pos, p += kMoveRecordSize) {
      uint32_t head;
      std::memcpy(&head, p, sizeof head);
      if ((head & mask) == key) {
        last = pos;
        counter = 1;
        // A zero amount (exponent byte 0) leaves every sum as it is: no sum
        // is ever -0.0, which adding 0.0 would turn into 0.0.
        uint8_t category;
        double amount;
        int sign;
        if (!AmountOfRecord(p, category, amount, sign)) continue;
        out.touched[category] = 1;
        out.totals[sign] += amount;
        out.byCategory[sign][category] += amount;
      } else if (++counter > kOtherMonthsTolerated) {
        done = true;
        break;
      }
    }
  }
  out.last = last;
  return whole;
}

// The category sums of a count, as OBJECTSUM.DAT stores them.
ObjectSumRecord RoundedSums(const MonthCount& count) {
  ObjectSumRecord sums;
  // Most categories have nothing in a month: zero needs no rounding.
  for (int c = 0; c < kCategoryCount; ++c) {
    sums.entries[c].expense = count.categoryExpense(c) == 0.0 ? Real48{} : ToReal48(count.categoryExpense(c));
    sums.entries[c].income = count.categoryIncome(c) == 0.0 ? Real48{} : ToReal48(count.categoryIncome(c));
  }
  return sums;
}

}  // namespace

bool CountMonth(MoveReader& reader, int year, int month, Real48& expense, Real48& income) {
  MonthCount count;
  const bool whole = CountMonthInto(reader, year, month, count);
  expense = ToReal48(count.expense());
  income = ToReal48(count.income());
  SetCategorySumsNow(RoundedSums(count));
  const int m = MonthNumberOf(year, month);
  if (IsTableMonth(m)) SetMonthLastRecord(m, count.last);
  return whole;
}

namespace {

// The count of CurrentMonthSums; its failures are kept in `last`. False
// when MOVE.DAT does not exist (nothing counted).
bool CountOneMonth(int year, int month, Real48& expense, Real48& income, int& last) {
  SetCategorySumsNow(ObjectSumRecord{});
  if (!DataFileExists(kMoveFile, last)) return false;
  // From here on the totals are the count's: a MOVE.DAT that cannot be
  // opened counts nothing (its failure is reported).
  expense = Real48{};
  income = Real48{};
  MoveReader reader;
  OpenMoveReader(reader, kMoveBlock, last);
  if (reader.open) CountMonth(reader, year, month, expense, income);
  CloseMoveReader(reader);
  return true;
}

}  // namespace

void CurrentMonthSums(int year, int month, Real48& expense, Real48& income, StoreOutcome* outcome) {
  BeginStoreOperation();
  int last = 0;
  if (!CountOneMonth(year, month, expense, income, last)) {
    LeaveStoreOperation();
    if (outcome != nullptr) *outcome = StoreOutcome{last, StoreMessage::None};
    return;
  }
  const StoreOutcome done = EndStoreOperation(last, outcome == nullptr);
  if (outcome != nullptr) *outcome = done;
}

void StoreMonths(MoveReader* reader, const std::vector<int>& requested, int& last) {
  // Sums counted from a MOVE.DAT that cannot be read would be wrong: such
  // months keep what is stored.
  if (reader != nullptr && !reader->open) return;
  std::vector<int> months;
  for (int m : requested)
    if (IsTableMonth(m) && (months.empty() || m > months.back())) months.push_back(m);
  if (months.empty()) return;

  const YearMonth base = BaseMonth();
  std::vector<uint8_t> indexBytes(months.size() * kIndexRecordSize);
  std::vector<uint8_t> sumBytes(months.size() * kObjectSumRecordSize);
  // Every month is counted before anything is stored: when one cannot be
  // counted whole, none is stored and the tables stay as they were.
  std::vector<Real48> expenses(months.size()), incomes(months.size());
  std::vector<int32_t> lastBefore(months.size());
  for (size_t i = 0; i < months.size(); ++i) {
    const int m = months[i];
    const YearMonth ym = MonthOfNumber(m, base);
    expenses[i] = ExpenseByMonth(m);
    incomes[i] = IncomeByMonth(m);
    lastBefore[i] = MonthLastRecord(m);
    if (reader == nullptr) {
      SetCategorySumsNow(ObjectSumRecord{});
    } else if (!CountMonth(*reader, ym.year, ym.month, expenses[i], incomes[i])) {
      for (size_t j = 0; j <= i; ++j) SetMonthLastRecord(months[j], lastBefore[j]);
      return;
    }
    EncodeObjectSumRecord(CategorySumsNow(), sumBytes.data() + i * kObjectSumRecordSize);
  }
  for (size_t i = 0; i < months.size(); ++i) {
    const int m = months[i];
    const YearMonth ym = MonthOfNumber(m, base);
    SetCalendarMonth(m, static_cast<uint16_t>(ym.year), static_cast<uint8_t>(ym.month));
    SetMonthTotals(m, expenses[i], incomes[i]);
    EncodeIndexRecord(MonthRecord(m), indexBytes.data() + i * kIndexRecordSize);
  }

  BeginCriticalWrite();
  DosFile index;
  Assign(index, kIndexFile);
  Keep(last, Reset(index, kIndexRecordSize));
  if (index.fd >= 0 && months.front() == 0) {
    // Record 0 takes the full year in place of the packed year and day of
    // its creation: that change goes through the journal, so that a crash
    // in the middle of the write cannot leave a year made of both.
    std::array<uint8_t, kIndexRecordSize> year{};  // record 0, of which the year is the first two bytes
    uint16_t got = 0;
    if (SeekTo(index, 0, last)) Keep(last, BlockRead(index, year.data(), 1, &got));
    if (got == 1 && (year[0] != indexBytes[0] || year[1] != indexBytes[1])) {
      Keep(last,
           CommitJournal("", {WriteEntry(kIndexFile, 0, indexBytes.data(), kIndexRecordSize, false)}, false).code);
    }
  }
  if (index.fd >= 0) {
    WriteMonthRuns(index, months, indexBytes, kIndexRecordSize, EncodeFillerIndexRecord, last);
  }
  CloseFile(index, last);

  DosFile sums;
  Assign(sums, kCategorySumsFile);
  if (DataFileExists(kCategorySumsFile, last)) Keep(last, Reset(sums, kObjectSumRecordSize));
  else Keep(last, Rewrite(sums, kObjectSumRecordSize));
  if (sums.fd >= 0) {
    WriteMonthRuns(sums, months, sumBytes, kObjectSumRecordSize, nullptr, last);
  }
  CloseFile(sums, last);
  EndCriticalWrite();
}

StoreOutcome StoreMonthSums(int m) {
  BeginStoreOperation();
  int last = 0;
  if (IsTableMonth(m) && MonthTableValid()) {
    MoveReader reader;
    const bool haveMoves = DataFileExists(kMoveFile, last);
    if (haveMoves) OpenMoveReader(reader, kMoveBlock, last);
    StoreMonths(haveMoves ? &reader : nullptr, {m}, last);
    CloseMoveReader(reader);
  }
  return EndStoreOperation(last);
}

namespace {

// Stored and counted figures agree to the cent: sums the DOS program added
// up in its own arithmetic are not counted as wrong.
bool Near(Real48 a, Real48 b) {
  // The same bytes are the same number (the usual case of a check).
  if (std::equal(a.bytes, a.bytes + 6, b.bytes)) return true;
  const double d = ToDouble(a) - ToDouble(b);
  return d < 0.005 && d > -0.005;
}

// Near(stored, ToReal48(count)) without rounding the count in the usual
// case: rounding to Real48 moves a count below 2^20 by less than 2^-20, so
// a difference well inside or well outside the cent decides alone; only a
// difference close to it (or a count that large) takes the rounding.
[[gnu::noinline]] bool NearRounded(const uint8_t* stored, double count) {
  return Near(LoadReal48(stored), ToReal48(count));
}
inline bool NearCount(const uint8_t* stored, double count) {
  if (std::fabs(count) < 0x1p20) {
    const double d = std::fabs(DoubleOfStoredReal48(stored) - count);
    if (d < 0.004) return true;
    if (d >= 0.006) return false;
  }
  return NearRounded(stored, count);
}

// A record of OBJECTSUM.DAT against the category sums of a count: each sum
// near its count as NearCount judges it.
bool SumsNearCount(const uint8_t* record, const MonthCount& count) {
  for (int c = 0; c < kCategoryCount; ++c, record += 12) {
    // Most categories have nothing in a month, counted or stored: a
    // category no transaction holds counts exactly zero, and a stored sum
    // with exponent byte 0 is zero.
    if (!count.touched[c + 1] && (record[0] | record[6]) == 0) continue;
    if (!(count.categoryExpense(c) == 0.0 && record[0] == 0) && !NearCount(record, count.categoryExpense(c)))
      return false;
    if (!(count.categoryIncome(c) == 0.0 && record[6] == 0) && !NearCount(record + 6, count.categoryIncome(c)))
      return false;
  }
  return true;
}

// OBJECTSUM.DAT read from its start, a few records at a time, for a pass
// that takes its records in rising order: the memory of a pass stays that
// of a few records, whatever the number of months.
constexpr int32_t kSumsChunk = 12;
struct SumsReader {
  DosFile file;
  int32_t records = 0;  // whole records to be read
  int32_t first = 0;    // the first record held
  int32_t held = 0;     // how many are held
  int32_t next = 0;     // the record the file stands at
  std::array<uint8_t, kSumsChunk * kObjectSumRecordSize> bytes;
};

void OpenSumsReader(SumsReader& r, int32_t records, int& last) {
  r.records = records;
  r.first = 0;
  r.held = 0;
  r.next = 0;
  if (records == 0) return;
  Assign(r.file, kCategorySumsFile);
  Keep(last, Reset(r.file, kObjectSumRecordSize));
}

// Record m (read in rising order), or null when it cannot be read (its
// failure kept in `last`).
const uint8_t* SumsRecordAt(SumsReader& r, int32_t m, int& last) {
  if (m >= r.first && m < r.first + r.held) return r.bytes.data() + static_cast<size_t>(m - r.first) * kObjectSumRecordSize;
  if (m < 0 || m >= r.records || r.file.fd < 0) return nullptr;
  const int32_t want = std::min(kSumsChunk, r.records - m);
  uint16_t done = 0;
  r.held = 0;
  int code = 0;
  if (m == r.next || SeekTo(r.file, m, code))
    Keep(code, BlockRead(r.file, r.bytes.data(), static_cast<uint16_t>(want), &done));
  r.first = m;
  r.held = done;
  r.next = done == want ? m + want : -1;
  if (done < want) {
    Keep(last, code != 0 ? code : kReadError);
    return nullptr;
  }
  return r.bytes.data();
}

// OBJECTSUM.DAT's size in bytes (0 when it is not there); false when it is
// there but cannot be opened (its failure kept in `last`).
bool CategorySumsSize(int32_t& size, int& last) {
  size = 0;
  if (!DataFileExists(kCategorySumsFile, last)) return true;
  DosFile f;
  Assign(f, kCategorySumsFile);
  Keep(last, Reset(f, 1));
  if (f.fd < 0) return false;
  size = RecordsIn(f, last);
  CloseFile(f, last);
  if (size < 0) {
    size = 0;
    last = kReadError;
    return false;
  }
  return true;
}

bool AllZero(const uint8_t* bytes, size_t size) {
  return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; });
}

// Whether record m of OBJECTSUM.DAT holds nothing but zeros (false when it
// cannot be read; its failure is not the operation's).
bool CategorySumsRecordEmpty(int m) {
  int ignored = 0;
  std::array<uint8_t, kObjectSumRecordSize> record{};
  uint16_t done = 0;
  DosFile f;
  Assign(f, kCategorySumsFile);
  Reset(f, kObjectSumRecordSize);
  if (SeekTo(f, m, ignored)) BlockRead(f, record.data(), 1, &done);
  CloseFile(f, ignored);
  return done == 1 && AllZero(record.data(), record.size());
}

// Cuts a part record off the end of OBJECTSUM.DAT.
void CutTornCategorySums(size_t whole, int& last) {
  DosFile f;
  Assign(f, kCategorySumsFile);
  Keep(last, Reset(f, 1));
  if (SeekTo(f, static_cast<int32_t>(whole), last)) Keep(last, Truncate(f));
  CloseFile(f, last);
}

}  // namespace

bool CatchUpMonthSums(SumsCheck check, bool* complete, CategoryCompare* compare) {
  if (complete != nullptr) *complete = false;
  if (!MonthTableValid()) return false;
  const int last = std::min(TodayMonthNumber() - 1, kLastMonthNumber);
  if (last < 0) {
    if (complete != nullptr) *complete = true;
    return false;
  }
  BeginStoreOperation();
  int lastFailed = 0;
  const bool haveMoves = DataFileExists(kMoveFile, lastFailed);
  MoveReader reader;
  if (haveMoves) OpenMoveReader(reader, kMoveBlock, lastFailed);
  std::vector<int> months;
  bool repaired = false;
  bool judged = false;  // every past month was judged
  int32_t sumsSize = 0;
  const bool full = check == SumsCheck::Full;
  if (haveMoves && reader.open && !CategorySumsSize(sumsSize, lastFailed)) {
    // OBJECTSUM.DAT cannot be opened: it is left as it is (reported).
  } else if (!haveMoves || !reader.open) {
    // Nothing to count from: months not yet stored get zero sums.
    for (int m = 0; m <= last; ++m)
      if (IsZero(ExpenseByMonth(m)) && IsZero(IncomeByMonth(m))) months.push_back(m);
    judged = !haveMoves;
  } else {
    const size_t whole = static_cast<size_t>(sumsSize) / kObjectSumRecordSize * kObjectSumRecordSize;
    if (whole != static_cast<size_t>(sumsSize)) {
      BeginCriticalWrite();
      CutTornCategorySums(whole, lastFailed);
      EndCriticalWrite();
      repaired = true;
    }
    const bool cut = repaired;
    judged = true;
    // OBJTINDEX.DAT compared on the way (store_files.h).
    if (full && compare != nullptr && compare->pending) reader.compare = compare;
    // The full check reads OBJECTSUM.DAT along with the months; the last
    // positions it has counted are put back when it cannot be read to the
    // end, and nothing is stored then.
    SumsReader stored;
    if (full) OpenSumsReader(stored, static_cast<int32_t>(whole / kObjectSumRecordSize), lastFailed);
    std::vector<int32_t> storedLasts;
    MonthCount count;
    bool anyCounted = false;  // count holds the last month counted
    bool sumsUnreadable = false;
    for (int m = 0; m <= last; ++m) {
      const Real48 storedExpense = ExpenseByMonth(m);
      const Real48 storedIncome = IncomeByMonth(m);
      const bool notStored = IsZero(storedExpense) && IsZero(storedIncome);
      const size_t at = static_cast<size_t>(m) * kObjectSumRecordSize;
      const bool haveSums = at + kObjectSumRecordSize <= whole;
      bool differs = !haveSums;
      const uint8_t* storedSums = nullptr;
      if (full) {
        // Every past month is counted again and compared with what is
        // stored: a month whose stored figures disagree with MOVE.DAT is
        // stored anew.
        if (haveSums && (storedSums = SumsRecordAt(stored, m, lastFailed)) == nullptr) {
          sumsUnreadable = true;
          break;
        }
        const YearMonth ym = MonthOfNumber(m, BaseMonth());
        const int32_t storedLast = MonthLastRecord(m);
        if (!CountMonthInto(reader, ym.year, ym.month, count)) {
          judged = false;
          break;  // unreadable: reported; nothing past it is judged
        }
        anyCounted = true;
        storedLasts.push_back(storedLast);
        SetMonthLastRecord(m, count.last);
        differs = differs || !NearCount(storedExpense.bytes, count.expense()) ||
                  !NearCount(storedIncome.bytes, count.income()) || storedLast != count.last ||
                  !SumsNearCount(storedSums, count);
      }
      if (notStored && !differs && haveSums && m > 0) {
        // A month without a transaction looks as if it was never stored
        // (both totals zero). When a count finds it empty still, and its
        // records hold just that, there is nothing to store: storing it
        // again would write the books at every start. (Month 0 is stored
        // all the same: storing it puts the full year in record 0.) The
        // full check has counted it already and found it as stored.
        const YearMonth ym = MonthOfNumber(m, BaseMonth());
        bool empty = CalendarYear(m) == ym.year && CalendarMonth(m) == ym.month;
        if (!full) {
          const int32_t storedLast = MonthLastRecord(m);
          Real48 expense, income;
          const bool counted = CountMonth(reader, ym.year, ym.month, expense, income);
          empty = empty && IsZero(expense) && IsZero(income) && MonthLastRecord(m) == storedLast;
          SetMonthLastRecord(m, storedLast);
          if (!counted) {
            judged = false;
            break;  // unreadable: reported; nothing past it is judged
          }
        }
        if (empty && (full ? AllZero(storedSums, kObjectSumRecordSize) : CategorySumsRecordEmpty(m))) continue;
      }
      if (notStored || differs) months.push_back(m);
      if (!notStored && differs) repaired = true;
    }
    if (full) CloseFile(stored.file, lastFailed);
    if (sumsUnreadable) {
      // OBJECTSUM.DAT cannot be read: it is left as it is (reported), and
      // so is everything else.
      for (size_t i = 0; i < storedLasts.size(); ++i) SetMonthLastRecord(static_cast<int>(i), storedLasts[i]);
      months.clear();
      repaired = cut;
      judged = false;
    } else if (anyCounted) {
      // The category sums of the last month counted, as a count leaves them.
      SetCategorySumsNow(RoundedSums(count));
    }
  }
  StoreMonths(haveMoves ? &reader : nullptr, months, lastFailed);
  // The rest of OBJTINDEX.DAT's comparison (the transactions after the
  // last month counted) on the same reader.
  CompleteCategoryCompare(reader);
  CloseMoveReader(reader);
  if (complete != nullptr) *complete = judged && lastFailed == 0;
  EndStoreOperation(lastFailed);
  return repaired;
}
