// SPDX-License-Identifier: GPL-3.0-or-later
// The sums of each month: counted from MOVE.DAT, stored for past months in
// INDEX.DAT (totals and the position of the month's last transaction) and
// OBJECTSUM.DAT (sums by category), caught up at start-up.
//
// Counting a month starts right after the last transaction of the month
// before (MonthLastRecord) and stops after ten transactions in a row that
// belong to other months, so a few transactions out of date order are still
// found. A stored month whose two totals are both zero counts as not yet
// stored.
#pragma once

#include <vector>

#include "core/amounts/real48.h"
#include "core/store/store_files.h"

// Counts one calendar month from MOVE.DAT: expense = the sum of its negative
// amounts, income = the sum of its other amounts, CategorySumsNow = the same
// by category (transactions without a category count in the totals only),
// MonthLastRecord of the month updated when the month lies within the
// tables. When MOVE.DAT does not exist only CategorySumsNow is cleared and
// expense and income keep their values; when it exists but cannot be
// opened they are 0. Reports its I/O result; given `outcome`, hands it back
// there instead, untold, for the caller to show in its own way.
void CurrentMonthSums(int year, int month, Real48& expense, Real48& income, StoreOutcome* outcome = nullptr);

// Counts month m (0..240) and stores it: ExpenseByMonth, IncomeByMonth,
// record m of INDEX.DAT and record m of OBJECTSUM.DAT (created when
// missing). Reports its I/O result once.
StoreOutcome StoreMonthSums(int m);

// How much of the stored month sums start-up checks against MOVE.DAT.
enum class SumsCheck : uint8_t {
  // Every past month is counted again (books not known to be whole: see
  // clean_mark.h).
  Full,
  // Books known whole: only the months not stored yet (and those whose
  // record OBJECTSUM.DAT lacks) are counted.
  NewMonths,
};

// Start-up: stores, in rising order and with one sync of each file at the
// end, the past months (before today's month, within the tables) not
// stored yet (totals both zero), and those whose category sums record
// OBJECTSUM.DAT lacks; a part record at the end of OBJECTSUM.DAT is cut
// off. With the full check, every past month is also counted again from
// MOVE.DAT, and those whose stored totals, last position or category sums
// disagree with the count (a run cut off between INDEX.DAT and
// OBJECTSUM.DAT, a disk that took part of a record) are stored anew.
// True when a stored month was wrong and has been put right; *complete
// (when given) tells whether every month could be counted and judged.
// Reports once. Given `compare` with the full check, its comparison of
// OBJTINDEX.DAT is made on the way of the count (FinishCategoryIndexCheck
// completes it).
bool CatchUpMonthSums(SumsCheck check = SumsCheck::Full, bool* complete = nullptr, CategoryCompare* compare = nullptr);

// ---- for the store's own operations; nothing is reported ----

// CurrentMonthSums on an open reader. False when a record of MOVE.DAT could
// not be read (the sums then hold only what came before it).
bool CountMonth(MoveReader& reader, int year, int month, Real48& expense, Real48& income);
// StoreMonthSums of each month in `months` (rising), reading from `reader`
// (null when MOVE.DAT does not exist); INDEX.DAT and OBJECTSUM.DAT are each
// opened once and written in runs of consecutive months. When a month
// cannot be counted whole (MOVE.DAT there but not open, or a record that
// cannot be read), nothing is stored: the stored sums and the tables stay
// as they were. The codes of its failed steps are kept in `last`
// (store_files.h).
void StoreMonths(MoveReader* reader, const std::vector<int>& months, int& last);
