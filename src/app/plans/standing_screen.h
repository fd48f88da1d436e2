// SPDX-License-Identifier: GPL-3.0-or-later
// Main menu F5: the standing orders, each with its day, description,
// category, amount, whether it is index-linked and its next date, and the
// total of this month's orders.
#pragma once

#include <string>
#include <vector>

#include "core/store/plan_files.h"
#include "core/store/plan_schedule.h"

void StandingOrdersScreen();

// The order's next occurrence on or after `today` that has not entered the
// books yet; false when it has none.
bool NextPendingDate(const StandingOrder& order, const std::vector<DeferredRecord>& deferred, PlanDate today,
                     PlanDate& next);

// The row of an order (76 characters): next date, "+" when linked,
// income, expense, category, description, day.
std::string StandingRow(const StandingOrder& order, const std::vector<DeferredRecord>& deferred, PlanDate today);

// The totals line: expense and income of the occurrences in today's month.
std::string StandingTotalsLine(const std::vector<StandingOrder>& orders, PlanDate today);

// An order stopped: its last month becomes the month before its next
// pending occurrence (none left when that is its first month).
void StopOrder(StandingOrder& order, const std::vector<DeferredRecord>& deferred, PlanDate today);
