// SPDX-License-Identifier: GPL-3.0-or-later
// Adding many transactions at once (the import of a statement): appended to
// MOVE.DAT as the transaction screen appends one, with their category bytes,
// the balance and the stored sums of the past months they fall in.
#pragma once

#include <cstdint>
#include <vector>

#include "core/store/records.h"

// Appends `records` (in date order, none in a month before the month of the
// last transaction already in MOVE.DAT, none after today) at the end of
// MOVE.DAT and their category bytes at the same positions of OBJTINDEX.DAT
// (both created when missing; an OBJTINDEX.DAT found out of step is rebuilt);
// moves the balance by each amount in turn when REMAINDER.DAT exists; then
// stores again the sums of every past month from the earliest month among
// them to the month before today's, and of every earlier past month not yet
// stored, so the month counts follow on from one another.
//
// When MOVE.DAT, OBJTINDEX.DAT or the balance cannot be written whole, the
// files are cut back to what they held and nothing is added. Nothing is
// reported on the screen: returns 0 when everything was written, otherwise
// the I/O result of the last failed step. The caller checks the dates and
// the room left (at most kMaxTransactions in all) before.
int AppendTransactions(const std::vector<MoveRecord>& records);
