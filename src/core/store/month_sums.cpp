#include "core/store/month_sums.h"

#include <algorithm>
#include <array>

#include "core/amounts/calendar.h"
#include "core/store/index_file.h"
#include "core/store/month_tables.h"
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

// Writes records [first, first + count) of a file that may be shorter than
// `first`: the gap is filled with `filler` records, so the file never has a
// hole of undefined records.
void WriteRun(DosFile& f, int32_t first, const uint8_t* bytes, uint16_t count, uint16_t recordSize,
              const std::vector<uint8_t>& filler) {
  const int32_t size = RecordsIn(f);
  if (size >= 0 && size < first) {
    if (!SeekTo(f, size)) return;
    WriteChecked(f, filler.data() + static_cast<size_t>(size) * recordSize, static_cast<uint16_t>(first - size));
  }
  if (SeekTo(f, first)) WriteChecked(f, bytes, count);
}

// Writes the records of `months` (rising) held in `bytes` (one record each,
// in the same order), one run of consecutive months at a time.
void WriteMonthRuns(DosFile& f, const std::vector<int>& months, const std::vector<uint8_t>& bytes,
                    uint16_t recordSize, const std::vector<uint8_t>& filler) {
  size_t i = 0;
  while (i < months.size()) {
    size_t j = i + 1;
    while (j < months.size() && months[j] == months[j - 1] + 1) ++j;
    WriteRun(f, months[i], bytes.data() + i * recordSize, static_cast<uint16_t>(j - i), recordSize, filler);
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

bool CountMonth(MoveReader& reader, int year, int month, Real48& expense, Real48& income) {
  const int m = MonthNumberOf(year, month);
  const int32_t s = LastRecordBefore(m);
  const int32_t start = s == 0 ? 0 : s + 1;
  // Positions are 16-bit in the files: records beyond them are never counted.
  const int32_t end = std::min(reader.count, kMaxTransactions);

  double expenseSum = 0.0;
  double incomeSum = 0.0;
  std::array<double, kCategoryCount> categoryExpense{};
  std::array<double, kCategoryCount> categoryIncome{};
  int32_t last = s;
  int counter = 1;
  bool whole = true;
  for (int32_t pos = start; pos < end; ++pos) {
    const uint8_t* p = MoveRecordAt(reader, pos);
    if (p == nullptr) {
      whole = false;  // unreadable: reported, the count ends here
      break;
    }
    if (MoveYearOf(p) == year && MoveMonthOf(p) == month) {
      const double amount = ToDouble(MoveAmountOf(p));
      const int category = MoveCategoryOf(p);
      const bool inTable = category >= 1 && category <= kCategoryCount;
      if (amount < 0.0) {
        expenseSum += amount;
        if (inTable) categoryExpense[category - 1] += amount;
      } else {
        incomeSum += amount;
        if (inTable) categoryIncome[category - 1] += amount;
      }
      last = pos;
      counter = 1;
    } else if (++counter > kOtherMonthsTolerated) {
      break;
    }
  }

  expense = ToReal48(expenseSum);
  income = ToReal48(incomeSum);
  ObjectSumRecord sums;
  for (int c = 0; c < kCategoryCount; ++c) {
    sums.entries[c].expense = ToReal48(categoryExpense[c]);
    sums.entries[c].income = ToReal48(categoryIncome[c]);
  }
  SetCategorySumsNow(sums);
  if (IsTableMonth(m)) SetMonthLastRecord(m, last);
  return whole;
}

namespace {

// The count of CurrentMonthSums; its failure stays pending. False when
// MOVE.DAT does not exist (nothing counted).
bool CountOneMonth(int year, int month, Real48& expense, Real48& income) {
  SetCategorySumsNow(ObjectSumRecord{});
  if (!DataFileExists(kMoveFile)) return false;
  // From here on the totals are the count's: a MOVE.DAT that cannot be
  // opened counts nothing (its failure is reported).
  expense = Real48{};
  income = Real48{};
  MoveReader reader;
  OpenMoveReader(reader, kMoveBlock);
  if (reader.open) CountMonth(reader, year, month, expense, income);
  CloseMoveReader(reader);
  return true;
}

}  // namespace

void CurrentMonthSums(int year, int month, Real48& expense, Real48& income) {
  BeginStoreOperation();
  if (!CountOneMonth(year, month, expense, income)) {
    LeaveStoreOperation();
    return;
  }
  EndStoreOperation();
}

int CountMonthSumsQuiet(int year, int month, Real48& expense, Real48& income) {
  BeginStoreOperation();
  CountOneMonth(year, month, expense, income);
  LeaveStoreOperation();
  return IOResult();
}

void StoreMonths(MoveReader* reader, const std::vector<int>& requested) {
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
  Reset(index, kIndexRecordSize);
  if (index.fd >= 0) {
    std::vector<uint8_t> filler(static_cast<size_t>(months.back() + 1) * kIndexRecordSize);
    for (int m = 0; m <= months.back(); ++m) EncodeFillerIndexRecord(m, filler.data() + m * kIndexRecordSize);
    WriteMonthRuns(index, months, indexBytes, kIndexRecordSize, filler);
  }
  CloseFile(index);

  DosFile sums;
  Assign(sums, kCategorySumsFile);
  if (DataFileExists(kCategorySumsFile)) Reset(sums, kObjectSumRecordSize);
  else Rewrite(sums, kObjectSumRecordSize);
  if (sums.fd >= 0) {
    const std::vector<uint8_t> filler(static_cast<size_t>(months.back() + 1) * kObjectSumRecordSize, 0);
    WriteMonthRuns(sums, months, sumBytes, kObjectSumRecordSize, filler);
  }
  CloseFile(sums);
  EndCriticalWrite();
}

void StoreMonthSums(int m) {
  BeginStoreOperation();
  if (IsTableMonth(m) && MonthTableValid()) {
    MoveReader reader;
    const bool haveMoves = DataFileExists(kMoveFile);
    if (haveMoves) OpenMoveReader(reader, kMoveBlock);
    StoreMonths(haveMoves ? &reader : nullptr, {m});
    CloseMoveReader(reader);
  }
  EndStoreOperation();
}

void CatchUpMonthSums() {
  if (!MonthTableValid()) return;
  const int last = std::min(TodayMonthNumber() - 1, kLastMonthNumber);
  std::vector<int> months;
  for (int m = 0; m <= last; ++m)
    if (IsZero(ExpenseByMonth(m)) && IsZero(IncomeByMonth(m))) months.push_back(m);
  if (months.empty()) return;
  BeginStoreOperation();
  MoveReader reader;
  const bool haveMoves = DataFileExists(kMoveFile);
  if (haveMoves) OpenMoveReader(reader, kMoveBlock);
  StoreMonths(haveMoves ? &reader : nullptr, months);
  CloseMoveReader(reader);
  EndStoreOperation();
}
