// SPDX-License-Identifier: GPL-3.0-or-later
// The data store's tables in memory: the month table loaded from INDEX.DAT,
// the category names loaded from OBJECT.LST and the category sums of the
// last month counted. They are filled at start-up and after the data
// refresh, and kept in step with the files by the store's operations.
//
// Month-indexed tables hold the month numbers 0..240 (0 is the base month,
// the month in which INDEX.DAT was created). Every accessor checks its
// index: reading outside the table gives zero, writing outside it does
// nothing, so no month number that comes from a file or the clock can reach
// memory outside a table.
#pragma once

#include <cstdint>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/amounts/real48.h"
#include "core/store/records.h"

// ---- the month table ----
uint16_t CalendarYear(int m);   // four-digit year of month m (record 0 expanded)
uint8_t CalendarMonth(int m);   // 1..12
Real48 IndexByMonth(int m);     // index change in percent, 0 = not entered
Real48 ExpenseByMonth(int m);   // stored expense total (0 or negative)
Real48 IncomeByMonth(int m);    // stored income total
// Position of the last transaction of month m, for m = -1..240; entry -1 is
// always 0.
int32_t MonthLastRecord(int m);

void SetCalendarMonth(int m, uint16_t year, uint8_t month);
// Changes an index value; the remembered link factor is dropped with it.
void SetIndexByMonth(int m, Real48 value);
void SetMonthTotals(int m, Real48 expense, Real48 income);
void SetMonthLastRecord(int m, int32_t position);  // entry -1 stays 0
// All month tables to zero (MonthLastRecord including entry -1), and the
// category sums counted in memory dropped.
void ClearMonthTables();

// The base month: entry 0 of CalendarYear and CalendarMonth.
YearMonth BaseMonth();
// Months from the base month to (year, month); negative before it, beyond
// 240 after the last month of the tables.
int MonthNumberOf(int year, int month);
// The month number of today's month.
int TodayMonthNumber();
// The record of month m as the tables hold it (year as a full year).
IndexRecord MonthRecord(int m);

// ---- category names ----
// Entry n (0..100) of CategoryNames; entry 0 for any other number.
const ObjectName& CategoryName(int n);
std::string CategoryNameText(int n);
void SetCategoryName(int n, const ObjectName& name);
// Every entry to zero bytes (start-up, before OBJECT.LST is read).
void ClearCategoryNames();

// ---- the category sums of the month last counted ----
const ObjectSumRecord& CategorySumsNow();
void SetCategorySumsNow(const ObjectSumRecord& sums);

// ---- category sums counted in memory ----
// The sums by category of the months 0..n-1 counted from MOVE.DAT in place
// of OBJECTSUM.DAT's (counted_sums.h), as the file's bytes,
// kObjectSumRecordSize a month. While they are held, the OBJECTSUM.DAT
// reader (category_sums.h) serves them instead of the file. They go with
// the month totals they were counted with: ClearMonthTables (and so every
// load of INDEX.DAT) drops them.
bool CategorySumsHeldInMemory();
// Month m's record; null for a month not held (zero sums).
const uint8_t* CategorySumsRecordInMemory(int m);
void HoldCategorySumsInMemory(std::vector<uint8_t> records);

// Every table above to zero and the remembered link factor dropped: the
// store's memory as before anything was loaded.
void ClearStoreTables();
