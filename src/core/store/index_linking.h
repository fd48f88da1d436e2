// SPDX-License-Identifier: GPL-3.0-or-later
// Index linking: amounts revalued by the monthly price-index changes from
// the month in which they were booked up to today's month.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/amounts/calendar.h"
#include "core/amounts/real48.h"

// 1 = amounts are shown index-linked (the value at every start), 0 = as
// booked. Not stored in any file.
uint8_t IndexLinked();
// The text the report screens and printouts show beside their titles:
// "דדמ דומצ " while linking is on, "דדמ דומצ אל " while it is off.
std::string_view IndexLinkedLabel();
// Switches linking and its label together (the maintenance menu).
void SetIndexLinked(bool on);

// How a report revalues amounts: a plain argument, never program-wide.
struct LinkSetting {
  bool on = true;
  // The month whose money amounts are shown in; {0, 0} = today's month.
  YearMonth month;
  // With a month set: amounts booked after it are brought back to it
  // (divided by the compounded change from its start to the start of
  // their own month) instead of being left as booked, as today's month
  // and later months are.
  bool bringLaterBack = false;
};

// The setting the program's screens use: the linking switch, today's month.
LinkSetting ProgramLinking();

// The factor for an amount booked in (year, month), with today's month as
// the month of the money: 1 + on * c / 100, c being the compounded index
// change in percent from the start of that month to the start of today's
// month. Exactly 1 with linking off, and for today's month and later
// months. Months before the base month have no index values: only the
// entered months from the base month on count.
//
// The cumulative changes of every month are counted in one pass (from the
// month before today's back to the base month) when a factor is first
// asked, and remembered, so every factor after that costs a look-up and a
// table of 241 months costs one pass, not one walk a month. They are
// dropped whenever an index value changes, the month table is loaded again
// (start-up, data refresh) or today's month changes, so a remembered change
// never outlives its data. Each factor is the one a walk from today's month
// back to its own month gives, to the last bit.
//
// With another month set, an amount booked before it is revalued up to its
// start the same way, and one booked in it or later gets 1, or with
// bringLaterBack is brought back to it. The factor equals the one of
// today's month set to that month.
Real48 LinkFactor(const LinkSetting& setting, int year, int month);
// The same as a double (ToDouble(LinkFactor(setting, year, month))).
double LinkFactorValue(const LinkSetting& setting, int year, int month);

// LinkFactor(ProgramLinking(), year, month), and its double.
Real48 LinkFactor(int year, int month);
double LinkFactorValue(int year, int month);

// Drops the remembered cumulative changes.
void ForgetLinkFactor();

// The compounded index change in percent over the months first..last (both
// included, within the tables; none when first is after last): 1 + c / 100
// is the product of (1 + IndexByMonth(i) / 100) over those months. The
// change from the start of month m to the start of today's month is
// CompoundedIndexChange(m, today's month number - 1).
double CompoundedIndexChange(int first, int last);
