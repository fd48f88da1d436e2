// SPDX-License-Identifier: GPL-3.0-or-later
// Checks made at start-up before the data files are used.
#pragma once

#include <string_view>

#include "core/store/store_files.h"

// True when the named file does not exist. A file that exists but cannot be
// opened is not missing: it must never be replaced by a fresh one. Leaves no
// I/O result of its own.
bool FileMissing(std::string_view name);

// Loads the month table from INDEX.DAT and checks that today's month has an
// entry in it (the base month up to 240 months after it; a damaged or empty
// INDEX.DAT has no base month). When it has not, shows why (row 10, single
// frame, beep), waits for a key, reads it and returns false: nothing may be
// counted or stored for such a month. An INDEX.DAT that cannot be opened or
// read for another reason than its end has its I/O error reported instead
// (it is not damaged), and false is returned. Writes nothing.
bool TodayFitsMonthTable();

// Start-up's repairs. Each notes what it put right; ShowStartupRepairs then
// says so in one message (row 10, single frame, beep), waits for a key and
// reads it: the repair's own text when there was one, a text that the data
// files were repaired after a run cut short when there were several.

// First of all, under the books lock: whether the last run left the books
// whole (TakeCleanMark, clean_mark.h). When it did not, or when a journal is
// found below, the repairs that follow check every derived figure against
// MOVE.DAT; books left whole are judged by the files' sizes and the months
// not stored yet.
void BeginStartupChecks();

// Then, before any data file is read: completes a change that a
// run cut short left in a journal (in the books, and on a diskette whose
// drive is ready), removes the temporary copies of a restore that never
// got as far as its journal, and creates afresh an INDEX.DAT or OBJECT.LST
// found empty (a creation cut short; never a file that holds data), and
// removes a REMAINDER.DAT found empty (a first balance entry cut short: no
// balance was ever entered).
void RecoverInterruptedChanges();

// Brings MOVE.DAT and OBJTINDEX.DAT into step (CheckTransactionFiles).
// With the full check, the byte comparison of OBJTINDEX.DAT is left to the
// month sums' count, so that MOVE.DAT is read once; a plan that falls due
// completes it before it enters MOVE.DAT (StartupPlanCheck).
void RepairTransactionFiles();
// The comparison left for later, for EnterDuePlans at start-up.
CategoryCompare* StartupPlanCheck();

// The start-up catch-up of month sums (CatchUpMonthSums), noting a month
// whose stored sums were wrong; completes a comparison of OBJTINDEX.DAT
// left to it (FinishCategoryIndexCheck), noting its rebuild. A full check that judged every month marks
// the books checked (NoteBooksChecked).
void CatchUpAndRepairMonthSums();

// Whether this start checks every derived figure (after BeginStartupChecks
// and RecoverInterruptedChanges).
bool FullStartupCheck();

// The one message about what start-up repaired, if anything.
void ShowStartupRepairs();

// Warns (row 10, single frame, 5 seconds, beep) when today's date is
// earlier than the newest transaction's or the last run's: the clock is
// behind, and new entries would carry a wrong date.
void WarnOfClockBehind();

// The texts (CP862, visual order).
std::string_view ClockBehindText();
std::string_view ChangeCompletedText();
std::string_view MonthSumsRecountedText();
std::string_view BooksRepairedText();
std::string_view EmptyIndexFileText();
std::string_view EmptyCategoryFileText();
std::string_view EmptyBalanceFileText();
