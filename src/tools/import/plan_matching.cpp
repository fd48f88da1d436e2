// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/plan_matching.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/amounts/calendar.h"
#include "core/store/plan_schedule.h"

namespace {

// Amounts are compared as doubles within half a hundredth, so that conversion from Real48 cannot
// part equal amounts. The category must be the same too, so the lines need theirs before matching.
bool Matches(const MoveRecord& line, const DeferredRecord& planned) {
  if (line.category != planned.category) return false;
  if (std::fabs(ToDouble(line.amount) - ToDouble(planned.amount)) >= 0.005) return false;
  return DaysBetween(line.day, line.month, line.year, planned.day, planned.month, planned.year) <= kMatchDays;
}

std::string WhatOf(const DeferredRecord& r) {
  return r.order != 0 ? "standing order " + std::to_string(r.order) : std::string("deferred transaction");
}

// What the line does not give, such as the order's number, stays from the plan, so the record is
// still known as that order's occurrence.
DeferredRecord AsEntered(const MoveRecord& line, const DeferredRecord& planned, int32_t position) {
  DeferredRecord r = planned;
  r.year = line.year;
  r.month = line.month;
  r.day = line.day;
  r.descriptionLength = line.descriptionLength;
  r.description = line.description;
  r.category = line.category;
  r.amount = line.amount;
  r.position = position;
  return r;
}

}  // namespace

std::vector<PlanMatch> MatchPlans(const std::vector<MoveRecord>& lines, std::vector<DeferredRecord>& deferred,
                                  const std::vector<StandingOrder>& orders, int32_t firstPosition) {
  // The occurrences of the orders that arrive by statement, around the
  // lines' months, that have not entered yet.
  std::vector<DeferredRecord> forecasts;
  // The neighbouring months are needed at month ends: a line of 1 March can belong to an order of
  // 28 February. It is a set, so that several lines of one month forecast an occurrence once.
  std::set<std::pair<int, int>> months;
  for (const MoveRecord& l : lines)
    for (int d : {-1, 0, 1}) {
      int y = l.year, m = l.month + d;
      if (m < 1) m = 12, --y;
      if (m > 12) m = 1, ++y;
      months.insert({y, m});
    }
  for (const StandingOrder& o : orders) {
    if (!PlausibleOrder(o) || (o.flags & kArrivesByStatement) == 0) continue;
    for (const auto& month : months) {
      const int y = month.first, m = month.second;
      if (!OrderOccursIn(o, y, m)) continue;
      // An occurrence already in `deferred` as entered is matched there; a forecast of it would
      // record it a second time.
      const bool entered = std::any_of(deferred.begin(), deferred.end(), [&](const DeferredRecord& r) {
        return r.order == o.number && IsEntered(r) && ((r.year == y && r.month == m));
      });
      if (!entered) forecasts.push_back(OccurrenceOf(o, y, m));
    }
  }

  std::vector<PlanMatch> matches;
  std::set<size_t> claimedDeferred, claimedForecasts;
  // Counts the lines that go in, as positions run over those only. With firstPosition 200, one
  // plain line and one already entered, the next match is recorded at 201.
  int32_t added = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const MoveRecord& line = lines[i];
    bool matched = false;
    // What the program entered already.
    for (size_t k = 0; k < deferred.size() && !matched; ++k) {
      // Entered records are tried first, so that a line already booked is not used up on a
      // forecast and added again.
      if (!IsEntered(deferred[k]) || claimedDeferred.count(k) || !Matches(line, deferred[k])) continue;
      claimedDeferred.insert(k);
      matches.push_back({i, false, WhatOf(deferred[k])});
      matched = true;
    }
    // What arrives by statement.
    for (size_t k = 0; k < deferred.size() && !matched; ++k) {
      const DeferredRecord& r = deferred[k];
      // Occurrences of orders are left to `forecasts`; here only plain deferred transactions
      // count.
      if (IsEntered(r) || r.order != 0 || (r.flags & kArrivesByStatement) == 0 || claimedDeferred.count(k) ||
          !Matches(line, r))
        continue;
      claimedDeferred.insert(k);
      matches.push_back({i, true, WhatOf(r)});
      deferred[k] = AsEntered(line, r, firstPosition + added);
      matched = true;
    }
    for (size_t k = 0; k < forecasts.size() && !matched; ++k) {
      if (claimedForecasts.count(k) || !Matches(line, forecasts[k])) continue;
      claimedForecasts.insert(k);
      matches.push_back({i, true, WhatOf(forecasts[k])});
      deferred.push_back(AsEntered(line, forecasts[k], firstPosition + added));
      matched = true;
    }
    if (!matched || matches.back().add) ++added;
  }
  return matches;
}
