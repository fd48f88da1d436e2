// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/month_tables.h"

#include <array>
#include <utility>

#include "core/amounts/today.h"
#include "core/store/index_linking.h"

namespace {

// Holds the month table, the category names and the category sums in static storage that is
// reached only through the functions below; those that take a month or category number check it
// first. Setters fill the table a column or two at a time, and MonthRecord gathers one month's
// values back into a record. The link factor remembered elsewhere and the category sums counted in
// memory both depend on this table, so ClearMonthTables drops them with it.
std::array<uint16_t, kMonthCount> calendarYear{};
std::array<uint8_t, kMonthCount> calendarMonth{};
std::array<Real48, kMonthCount> indexByMonth{};
std::array<Real48, kMonthCount> expenseByMonth{};
std::array<Real48, kMonthCount> incomeByMonth{};
// Entry m + 1 holds MonthLastRecord(m); entry 0 stands for month -1.
std::array<uint16_t, kMonthCount + 1> monthLastRecord{};

std::array<ObjectName, kCategoryNameCount> categoryNames{};
ObjectSumRecord categorySumsNow{};
// Kept apart from the vector because an empty vector can be held too: every month then answers
// null, while false means nothing is held.
bool sumsInMemory = false;
std::vector<uint8_t> sumsCounted;  // kObjectSumRecordSize a month, from month 0

}  // namespace

uint16_t CalendarYear(int m) { return IsTableMonth(m) ? calendarYear[m] : 0; }
uint8_t CalendarMonth(int m) { return IsTableMonth(m) ? calendarMonth[m] : 0; }
Real48 IndexByMonth(int m) { return IsTableMonth(m) ? indexByMonth[m] : Real48{}; }
Real48 ExpenseByMonth(int m) { return IsTableMonth(m) ? expenseByMonth[m] : Real48{}; }
Real48 IncomeByMonth(int m) { return IsTableMonth(m) ? incomeByMonth[m] : Real48{}; }

// Takes -1 as well, so that a count of month 0 can ask for the month before it and get 0 without a
// special case.
int32_t MonthLastRecord(int m) {
  if (m < -1 || m > kLastMonthNumber) return 0;
  return monthLastRecord[m + 1];
}

void SetCalendarMonth(int m, uint16_t year, uint8_t month) {
  if (!IsTableMonth(m)) return;
  calendarYear[m] = year;
  calendarMonth[m] = month;
}

void SetIndexByMonth(int m, Real48 value) {
  if (!IsTableMonth(m)) return;
  indexByMonth[m] = value;
  // The factor rests on the old index values. A write outside the table has already returned and
  // leaves it alone.
  ForgetLinkFactor();
}

void SetMonthTotals(int m, Real48 expense, Real48 income) {
  if (!IsTableMonth(m)) return;
  expenseByMonth[m] = expense;
  incomeByMonth[m] = income;
}

void SetMonthLastRecord(int m, int32_t position) {
  if (!IsTableMonth(m)) return;
  monthLastRecord[m + 1] = static_cast<uint16_t>(position);
}

void ClearMonthTables() {
  calendarYear.fill(0);
  calendarMonth.fill(0);
  indexByMonth.fill(Real48{});
  expenseByMonth.fill(Real48{});
  incomeByMonth.fill(Real48{});
  monthLastRecord.fill(0);
  sumsInMemory = false;
  sumsCounted.clear();
  ForgetLinkFactor();
}

YearMonth BaseMonth() { return YearMonth{calendarYear[0], calendarMonth[0]}; }

// Counts from entry 0, so the table must be loaded first: with a base month of March 1995, January
// 1996 is month 10.
int MonthNumberOf(int year, int month) { return MonthNumberOf(year, month, BaseMonth()); }

int TodayMonthNumber() { return MonthNumberOf(TodayYear(), TodayMonth()); }

IndexRecord MonthRecord(int m) {
  IndexRecord r;
  r.year = CalendarYear(m);
  r.month = CalendarMonth(m);
  r.indexChange = IndexByMonth(m);
  r.expenseTotal = ExpenseByMonth(m);
  r.incomeTotal = IncomeByMonth(m);
  r.lastRecord = static_cast<uint16_t>(MonthLastRecord(m));
  return r;
}

const ObjectName& CategoryName(int n) {
  if (n < 0 || n >= kCategoryNameCount) return categoryNames[0];
  return categoryNames[n];
}

std::string CategoryNameText(int n) { return NameText(CategoryName(n)); }

void SetCategoryName(int n, const ObjectName& name) {
  if (n < 0 || n >= kCategoryNameCount) return;
  categoryNames[n] = name;
}

void ClearCategoryNames() { categoryNames.fill(ObjectName{}); }

const ObjectSumRecord& CategorySumsNow() { return categorySumsNow; }

void SetCategorySumsNow(const ObjectSumRecord& sums) { categorySumsNow = sums; }

bool CategorySumsHeldInMemory() { return sumsInMemory; }

// The record must lie whole inside the buffer: with two months held, month 1 is served and month 2
// gives null. The pointer lasts only until the sums are replaced or cleared.
const uint8_t* CategorySumsRecordInMemory(int m) {
  if (!sumsInMemory || m < 0 || static_cast<size_t>(m + 1) * kObjectSumRecordSize > sumsCounted.size()) return nullptr;
  return sumsCounted.data() + static_cast<size_t>(m) * kObjectSumRecordSize;
}

void HoldCategorySumsInMemory(std::vector<uint8_t> records) {
  sumsCounted = std::move(records);
  sumsInMemory = true;
}

// ClearMonthTables alone leaves the names and the last counted sums standing, so they are reset
// here too.
void ClearStoreTables() {
  ClearMonthTables();
  ClearCategoryNames();
  SetCategorySumsNow(ObjectSumRecord{});
}
