// SPDX-License-Identifier: GPL-3.0-or-later
// INDEX.DAT, the month table: 241 records, one for each month number
// 0..240, record 0 the base month.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/amounts/real48.h"
#include "core/store/records.h"
#include "core/store/store_report.h"

inline constexpr int32_t kIndexRecordCount = 241;

// Creates INDEX.DAT for the months from today's month to the same month
// twenty years later: record 0's year packed with today's day, the others
// full years, every number 0. Reports its I/O result.
StoreOutcome CreateIndexFile();

// Clears every month table (MonthLastRecord including entry -1) and copies
// records 0..240 of INDEX.DAT into them; record 0 gives the base month. A
// short file is reported (read error) and its missing months stay zero.
// Returns the number of records read. Reports its I/O result; given
// `outcome`, hands it back there instead, untold.
int32_t LoadIndexFile(StoreOutcome* outcome = nullptr);
// LoadIndexFile as a step, outside any operation: the first look of
// start-up, which takes no operation lock (a start that stops there leaves
// the books directory as it found it). *code (when given) receives the
// code of its last failed step (0 for none), for the caller to report.
int32_t ReadIndexFile(int* code = nullptr);

// The 241 records of a new INDEX.DAT for a base month and creation day,
// carrying the given index changes (indexChanges[m] for month m).
void BuildIndexRecords(int baseYear, int baseMonth, int creationDay, const Real48* indexChanges,
                       IndexRecord* out);

// A new index value for month m (0..240): IndexByMonth and the indexChange
// field of record m of INDEX.DAT (read, changed, written back). With
// writeCalendarMonth the record's year and month are set too, to the
// calendar month m months after the base month (the quick entry of last
// month's index). A record that is in the file but cannot be read is not
// written (IndexByMonth keeps the value for the run). Reports its I/O
// result. Returns false (and changes nothing) for a month outside the
// tables.
bool StoreIndexChange(int m, Real48 value, bool writeCalendarMonth);

// Whether the month table can be used: its base month is a month 1..12.
bool MonthTableValid();

// Start-up check of today's date against the month table. Tells the user
// (IndexFileDamaged, TodayBeforeBaseMonth, TodayPastLastMonth: the program
// shows them on row 10, single frame, 5 seconds, beep) and returns false when INDEX.DAT
// is damaged, today's month lies before the base month, or more than 240
// months after it; such a month never indexes a table, and no month sums
// are stored for it.
bool CheckTodayMonth();

// The messages CheckTodayMonth shows (CP862, visual order).
std::string_view IndexFileDamagedText();
std::string_view TodayBeforeBaseMonthText();
std::string_view TodayPastLastMonthText();
