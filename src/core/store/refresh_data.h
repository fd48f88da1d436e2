// SPDX-License-Identifier: GPL-3.0-or-later
// Rebuilding the derived data from MOVE.DAT: the data refresh of the
// maintenance menu, and the start-up check that MOVE.DAT and OBJTINDEX.DAT
// are in step.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/store/month_sums.h"
#include "core/store/store_files.h"

// The data refresh. Refused with a message to the user (RefreshNoMoveFile,
// RefreshNoIndexFile, RefreshIndexDamaged: the program shows them on row
// 10, single frame, 3 seconds, beep) when MOVE.DAT or INDEX.DAT does not exist or INDEX.DAT's
// base month is damaged. Otherwise: OBJTINDEX.DAT is written anew from
// MOVE.DAT; INDEX.DAT is written anew for its base month and creation day,
// keeping every entered index value, with zero totals; today's date is read
// again; the month table is set from the records written (not read back),
// every past month's sums are stored, and the category names are loaded
// again. A MOVE.DAT that cannot be read whole stops the refresh before
// anything is written. The I/O result is reported once. Returns whether the
// refresh ran; the caller then resets
// its own state (chosen category, the category table's page, the summary
// range from the base month to today's month).
bool RefreshData();


struct TransactionFilesCheck {
  int32_t transactions = 0;           // whole records in MOVE.DAT
  bool tornTailCut = false;           // MOVE.DAT ended in part of a record, now cut off
  bool categoryIndexRebuilt = false;  // OBJTINDEX.DAT was out of step and was rebuilt
                                      // (false when the rebuild failed: reported)
};

// Start-up, before anything reads the files: a MOVE.DAT whose size is not a
// whole number of records (a save broken off mid-record) is cut back to its
// whole records, so the torn tail is never read as a transaction; an
// OBJTINDEX.DAT that is shorter or longer than MOVE.DAT has records is
// rebuilt from MOVE.DAT, and so is one whose bytes differ from the
// categories of MOVE.DAT's records (read and compared with the full check
// only; books known whole are judged by the sizes). Shows no message (the
// caller shows one for what the result says, with the texts below);
// reports its I/O result.
//
// Given `later` with the full check, the byte comparison is left for a
// later pass over MOVE.DAT to make on its way (CatchUpMonthSums) when the
// sizes are in step: `later` is set up for it, and
// FinishCategoryIndexCheck completes it. (Only while MOVE.DAT stays as it
// is until then.)
TransactionFilesCheck CheckTransactionFiles(SumsCheck check = SumsCheck::Full, CategoryCompare* later = nullptr);
// Completes a comparison left for later: compares what the pass did not
// read, and rebuilds OBJTINDEX.DAT from MOVE.DAT when a byte differs, as
// CheckTransactionFiles does. Reports its I/O result (the comparison's
// own). True (and compare.rebuilt) when OBJTINDEX.DAT was rebuilt; a
// comparison completed already does nothing more.
bool FinishCategoryIndexCheck(CategoryCompare& compare);
std::string_view TornTailCutText();
std::string_view CategoryIndexRebuiltText();
// Tells the user what the check did, in one message (TornTailCut, else
// CategoryIndexRebuilt: the program shows them on row 10, single frame, 5
// seconds, beep); nothing when both files were sound.
void ShowTransactionFilesCheck(const TransactionFilesCheck& check);

// ---- for the store's own operations; nothing is reported ----

// Writes OBJTINDEX.DAT anew with the category byte of every record of
// MOVE.DAT (empty when MOVE.DAT is empty or missing). When MOVE.DAT cannot
// be read whole, OBJTINDEX.DAT is left as it was. `reader` may be null
// (MOVE.DAT missing). True when OBJTINDEX.DAT was written anew whole. The
// codes of its failed steps are kept in `last` (store_files.h).
bool RebuildCategoryIndex(MoveReader* reader, int& last);
// RebuildCategoryIndex without the look at MOVE.DAT first, for a caller
// that has just read it whole (MoveFileReadable). A record that cannot be
// read after all ends the file there (false); the start-up check then finds
// it short of MOVE.DAT.
bool WriteCategoryIndex(MoveReader* reader, int& last);
