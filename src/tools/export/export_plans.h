// SPDX-License-Identifier: GPL-3.0-or-later
// The planned transactions written for hledger's forecasts: deferred
// transactions and standing orders as forecast entries ("~ DATE"), which
// hledger reads only with --forecast, so the journal's balances stay those
// of the books.
#pragma once

#include <string>
#include <vector>

#include "core/store/plan_files.h"
#include "core/store/plan_schedule.h"

// The forecast section: every pending deferred transaction not before
// today, and each standing order's occurrences from today over the next
// twelve months (a day past a month's end on its last day, a linked
// order with its amount by the index known today and a comment saying so),
// each against assets:bank, with the account declarations they use. Empty
// when there is nothing to forecast.
std::string ExportPlannedJournal(const std::vector<DeferredRecord>& deferred, const std::vector<StandingOrder>& orders,
                                 PlanDate today);
