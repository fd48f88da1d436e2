// SPDX-License-Identifier: GPL-3.0-or-later
// OBJECT.LST, the category names: 101 records, record n the name of
// category n (record 0 belongs to no category).
#pragma once

#include "core/store/records.h"
#include "core/store/store_report.h"

// When OBJECT.LST exists, reads its 101 records into CategoryNames (a short
// file is reported; the entries it does not reach stay as they were);
// otherwise leaves the table as it is. Reports its I/O result; given
// `outcome`, hands it back there instead, untold.
void LoadCategoryNames(StoreOutcome* outcome = nullptr);

// Creates OBJECT.LST with 101 records of BlankCategoryName (start-up, when
// the file is missing). Reports its I/O result.
StoreOutcome CreateCategoryFile();

// Renames category n (1..100): CategoryNames and record n of OBJECT.LST.
// The table keeps the new name even when the file cannot be written.
// Reports its I/O result. Returns false (and changes nothing) for a number
// outside 1..100.
bool SaveCategoryName(int n, const ObjectName& name);

// ---- for the store's own operations; nothing is reported ----

// LoadCategoryNames as a step of a larger operation: the code of its last
// failed step is kept in `last` (store_files.h).
void ReadCategoryNameFile(int& last);
