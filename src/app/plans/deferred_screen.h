// SPDX-License-Identifier: GPL-3.0-or-later
// Main menu F4: the deferred transactions (postdated checks, purchases
// charged later, purchases in payments), in date order, with the total due
// in each coming month.
#pragma once

#include <string>
#include <vector>

#include "core/store/plan_files.h"
#include "core/store/plan_schedule.h"

void DeferredScreen();

// The row of a deferred transaction (76 characters), laid out as the
// transaction list's row: income, expense, category, description (with its
// " k/N"), date.
std::string DeferredRow(const DeferredRecord& r);

// The totals line: what is due (income plus expense, with its sign) in
// today's month and the three after it, today's month on the right.
std::string DeferredTotalsLine(const std::vector<DeferredRecord>& records, PlanDate today);

// The pending deferred transactions (typed on this screen), in date
// order: indexes into `records`.
std::vector<size_t> PendingInDateOrder(const std::vector<DeferredRecord>& records);
