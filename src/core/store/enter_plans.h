// SPDX-License-Identifier: GPL-3.0-or-later
// Planned transactions entering the books: every pending deferred
// transaction and standing-order occurrence dated today or earlier is put
// into MOVE.DAT at its own date, in date order, through the journal.
//
// Each one that entered stays recorded in DEFER.DAT with its position in
// MOVE.DAT. Every run checks the record against MOVE.DAT first: one that
// MOVE.DAT no longer holds (a MOVE.DAT copied back, a restore) is pending
// again, and one that MOVE.DAT holds already (also under another
// position, or after a DEFER.DAT older than MOVE.DAT came back) is not put
// in a second time. The intent is written to DEFER.DAT before MOVE.DAT is
// touched, so a crash at any step leaves a state that the next run
// completes without losing or doubling one.
#pragma once

#include <cstdint>
#include <vector>

#include "core/store/plan_files.h"
#include "core/store/records.h"
#include "core/store/store_files.h"

struct EnteredPlan {
  MoveRecord record;
  int indexMonth = -1;  // a linked order: the month number of the last index taken
};

struct PlanEntering {
  std::vector<EnteredPlan> entered;  // in date order
  int left = 0;                      // due but left pending (MOVE.DAT full, or a failure)
  bool full = false;                 // MOVE.DAT holds 65,535 transactions
  int code = 0;                      // the I/O result of the last failed step
};

// Enters what is due by today's date. Nothing is reported on the screen;
// the operation lock is held while it runs. `pendingCheck`: a comparison
// of OBJTINDEX.DAT that start-up left for later (refresh_data.h); it is
// completed before anything is put into MOVE.DAT, so that it judges the
// files as they were.
PlanEntering EnterDuePlans(CategoryCompare* pendingCheck = nullptr);

// The order number a new standing order gets: one past every number used
// in STANDING.DAT and DEFER.DAT.
uint16_t NextOrderNumber(const std::vector<StandingOrder>& orders, const std::vector<DeferredRecord>& deferred);
