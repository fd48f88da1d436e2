// SPDX-License-Identifier: GPL-3.0-or-later
// A statement's lines against the deferred transactions and standing
// orders, so that nothing is booked twice: a line that the program has
// already entered as a deferred transaction or a standing order's
// occurrence is not added again, and a line that is what an order or a
// deferred transaction marked "arrives by statement" forecast is added and
// recorded as its occurrence (it no longer forecasts).
#pragma once

#include <string>
#include <vector>

#include "core/store/plan_files.h"
#include "core/store/records.h"

// A line matches a planned transaction of the same amount and category
// dated at most this many days from it.
inline constexpr int kMatchDays = 3;

struct PlanMatch {
  size_t line = 0;        // the matched line, an index into the lines given
  bool add = false;       // an "arrives by statement" forecast: the line is added
  std::string what;       // "standing order 3", "deferred transaction"
};

// Matches each line (in order) against the entered planned transactions
// and the pending ones that arrive by statement; each planned transaction
// matches one line at most. `deferred` receives, for every line that is
// added, its record as entered (its position `firstPosition` + its index
// among the lines added), and is to be written back when they are.
std::vector<PlanMatch> MatchPlans(const std::vector<MoveRecord>& lines, std::vector<DeferredRecord>& deferred,
                                  const std::vector<StandingOrder>& orders, int32_t firstPosition);
