// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar of planned transactions: when a standing order falls due
// and for how much, deferred payments in instalments, and what is due in a
// month. Pure: reads only the month tables (the index values).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/store/plan_files.h"

struct PlanDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend auto operator<=>(const PlanDate&, const PlanDate&) = default;
};

PlanDate DateOf(const DeferredRecord& r);

// The day of a month on which an order's day falls: the day itself, or the
// month's last day when the month is shorter (31 April is 30 April).
int DayInMonth(int day, int year, int month);

// Whether the order has an occurrence in the month: not before its first
// month, not after its last (when it has one), and a whole number of its
// periods after the first month.
bool OrderOccursIn(const StandingOrder& order, int year, int month);

// The amount of the order's occurrence in a month. An index-linked order
// takes the known index: its base amount times the product of
// (1 + change / 100) over the months after its base month and before the
// occurrence's month that have an index entered. indexMonth receives the
// month number of the last index taken (-1 when none was).
Real48 OccurrenceAmount(const StandingOrder& order, int year, int month, int& indexMonth);

// The occurrence of the order in a month (it must occur then), as a
// pending record of DEFER.DAT.
DeferredRecord OccurrenceOf(const StandingOrder& order, int year, int month);

// The order's first occurrence on or after a date; false when it has none
// within twenty years.
bool NextOccurrence(const StandingOrder& order, PlanDate from, PlanDate& next);

// The description with a " k/N" suffix, cut to fit the 27 characters: the
// text keeps its end that lies next to the suffix (the beginning of a
// Hebrew description), blank-padded on the left to 27.
std::string PaymentDescription(std::string_view description, int k, int n);

// A total divided into n payments, to the agora: every payment the same,
// the remainder added to the first. The payments keep the total's sign.
std::vector<Real48> SplitPayments(Real48 total, int n);

// A deferred transaction of n payments (n 1..99), one a month from `first`
// on (each day moved to the month's last day when the month is shorter).
// n = 1 makes one record with no suffix.
std::vector<DeferredRecord> MakePayments(PlanDate first, std::string_view description, uint8_t category,
                                         Real48 total, int n, uint8_t flags);

// The amounts due in a calendar month: expenses (0 or negative) and
// incomes of the pending deferred transactions dated in it and of the
// occurrences of the orders that fall in it and are not entered yet.
struct MonthDue {
  double expense = 0.0;
  double income = 0.0;
};
MonthDue DueInMonth(const std::vector<DeferredRecord>& deferred, const std::vector<StandingOrder>& orders,
                    int year, int month);

// Months ahead that the tools forecast the standing orders for.
inline constexpr int kForecastMonths = 12;

// Whether DEFER.DAT holds the order's occurrence in a month as entered.
bool OccurrenceEntered(const std::vector<DeferredRecord>& deferred, uint16_t order, int year, int month);

// What is still to come in a calendar month: the pending deferred
// transactions typed on the deferred screen and dated in it (arriving by
// statement or not), and the occurrences of the orders in it that have not
// entered the books (an order's pending record in DEFER.DAT is not counted
// again; a linked order by the index known today). Damaged records count
// for nothing.
MonthDue ForecastInMonth(const std::vector<DeferredRecord>& deferred, const std::vector<StandingOrder>& orders,
                         int year, int month);
