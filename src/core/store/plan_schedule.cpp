// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/plan_schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/amounts/text_helpers.h"
#include "core/store/month_tables.h"
#include "platform/calendar_rule.h"

namespace {

// Works out which planned transactions fall in a month and for how much, and totals them.
// OrderOccursIn decides whether a standing order has an occurrence, OccurrenceAmount prices it,
// and OccurrenceOf turns it into a pending record without checking that it occurs. MakePayments
// builds instalment records from the amounts of SplitPayments. The two month totals then combine
// stored records with computed occurrences, using OccurrenceEntered to leave out those already in
// the books. No state is kept between calls.
int MonthIndex(int year, int month) { return year * 12 + (month - 1); }

}  // namespace

PlanDate DateOf(const DeferredRecord& r) { return {r.year, r.month, r.day}; }

// The inner max keeps the upper bound at 1 or more, because std::clamp needs its low bound not
// above its high one. Day 0 becomes 1.
int DayInMonth(int day, int year, int month) { return std::clamp(day, 1, std::max(DaysInMonth(month, year), 1)); }

bool OrderOccursIn(const StandingOrder& order, int year, int month) {
  const int first = MonthIndex(order.firstYear, order.firstMonth);
  const int at = MonthIndex(year, month);
  if (at < first) return false;
  // A last year of 0 means the order has no end; otherwise its last month still counts.
  if (order.lastYear != 0 && at > MonthIndex(order.lastYear, order.lastMonth)) return false;
  // A stored period of 0 is taken as 1, since the remainder below would otherwise divide by zero.
  // With a first month of November 2023 and a period of 3, February 2024 is 3 months on and
  // matches.
  const int every = std::max<int>(order.every, 1);
  return (at - first) % every == 0;
}

Real48 OccurrenceAmount(const StandingOrder& order, int year, int month, int& indexMonth) {
  indexMonth = -1;
  if ((order.flags & kIndexLinkedOrder) == 0) return order.amount;
  const int base = MonthNumberOf(order.baseYear, order.baseMonth);
  const int occurrence = MonthNumberOf(year, month);
  double amount = ToDouble(order.amount);
  // The changes compound: 100 with months of 2 and 1 percent gives 100 * 1.02 * 1.01 = 103.02.
  // Rounding waits until after the loop, so month-by-month rounding errors do not build up.
  for (int m = std::max(base + 1, 0); m < occurrence && m <= kLastMonthNumber; ++m) {
    const double change = ToDouble(IndexByMonth(m));
    // Skipping a zero leaves indexMonth at the last month whose index was really applied.
    if (change == 0.0) continue;
    amount *= 1.0 + change / 100.0;
    indexMonth = m;
  }
  // Booked to the agora.
  return ToReal48(std::round(amount * 100.0) / 100.0);
}

DeferredRecord OccurrenceOf(const StandingOrder& order, int year, int month) {
  DeferredRecord r;
  r.year = static_cast<uint16_t>(year);
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(DayInMonth(order.day, year, month));
  r.descriptionLength = order.descriptionLength;
  r.description = order.description;
  r.category = order.category;
  int indexMonth = -1;
  r.amount = OccurrenceAmount(order, year, month, indexMonth);
  // The index link is not carried over: the amount above already includes it.
  r.flags = order.flags & kArrivesByStatement;
  r.order = order.number;
  r.position = kPending;
  return r;
}

bool NextOccurrence(const StandingOrder& order, PlanDate from, PlanDate& next) {
  int year = from.year;
  int month = from.month;
  // Tests 252 months, the starting one included. If none matches, next is left untouched.
  for (int i = 0; i < 12 * 20 + 12; ++i) {
    if (OrderOccursIn(order, year, month)) {
      const int day = DayInMonth(order.day, year, month);
      // The day matters only in the starting month; any day of a later month is after the date.
      // The shortened day is compared, so an order for the 31st is still found from 30 April.
      if (i > 0 || day >= from.day) {
        next = {year, month, day};
        return true;
      }
    }
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return false;
}

std::string PaymentDescription(std::string_view description, int k, int n) {
  const std::string suffix = " " + std::to_string(k) + "/" + std::to_string(n);
  size_t begin = description.find_first_not_of(' ');
  size_t end = description.find_last_not_of(' ');
  std::string text = begin == std::string_view::npos ? std::string() : std::string(description.substr(begin, end - begin + 1));
  // The suffix " 3/12" takes 5 bytes and leaves 22 for the text. The min keeps this unsigned
  // subtraction from wrapping.
  const size_t room = kDescriptionLength - std::min<size_t>(suffix.size(), kDescriptionLength);
  if (text.size() > room) text = text.substr(text.size() - room);
  return PadLeft(text + suffix, kDescriptionLength);
}

std::vector<Real48> SplitPayments(Real48 total, int n) {
  n = std::max(n, 1);
  const double value = ToDouble(total);
  // Whole agorot of the absolute value keep the division exact and the remainder non-negative.
  // 100.00 in 3 is 10000 agorot: 3333 each with 1 left over, so 33.34, 33.33 and 33.33.
  const long long agorot = std::llround(std::fabs(value) * 100.0);
  const long long each = agorot / n;
  const long long first = each + agorot % n;
  const double sign = value < 0 ? -1.0 : 1.0;
  std::vector<Real48> out;
  for (int k = 1; k <= n; ++k) out.push_back(ToReal48(sign * static_cast<double>(k == 1 ? first : each) / 100.0));
  return out;
}

std::vector<DeferredRecord> MakePayments(PlanDate first, std::string_view description, uint8_t category,
                                         Real48 total, int n, uint8_t flags) {
  // Clamped before the split, so amounts has exactly one entry for each pass of the loop below.
  n = std::clamp(n, 1, 99);
  const std::vector<Real48> amounts = SplitPayments(total, n);
  std::vector<DeferredRecord> out;
  int year = first.year;
  int month = first.month;
  for (int k = 1; k <= n; ++k) {
    DeferredRecord r;
    r.year = static_cast<uint16_t>(year);
    r.month = static_cast<uint8_t>(month);
    // Shortened from the original day each time, not from the previous payment: 31 January 2024 is
    // followed by 29 February and then 31 March.
    r.day = static_cast<uint8_t>(DayInMonth(first.day, year, month));
    SetDescription(r, n == 1 ? std::string(description) : PaymentDescription(description, k, n));
    r.category = category;
    r.amount = amounts[k - 1];
    r.payment = n == 1 ? 0 : static_cast<uint8_t>(k);
    r.payments = n == 1 ? 0 : static_cast<uint8_t>(n);
    r.flags = flags;
    out.push_back(r);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return out;
}

MonthDue DueInMonth(const std::vector<DeferredRecord>& deferred, const std::vector<StandingOrder>& orders,
                    int year, int month) {
  MonthDue due;
  auto add = [&due](Real48 amount) {
    const double v = ToDouble(amount);
    if (v < 0) due.expense += v; else due.income += v;
  };
  for (const DeferredRecord& r : deferred) {
    if (IsEntered(r) || r.year != year || r.month != month) continue;
    add(r.amount);
  }
  for (const StandingOrder& o : orders) {
    if (!OrderOccursIn(o, year, month)) continue;
    if (!OccurrenceEntered(deferred, o.number, year, month)) add(OccurrenceOf(o, year, month).amount);
  }
  return due;
}

bool OccurrenceEntered(const std::vector<DeferredRecord>& deferred, uint16_t order, int year, int month) {
  return std::any_of(deferred.begin(), deferred.end(), [&](const DeferredRecord& r) {
    // The day is not compared, so an occurrence entered on another day of its month still counts.
    // A pending record does not.
    return r.order == order && r.year == year && r.month == month && IsEntered(r);
  });
}

MonthDue ForecastInMonth(const std::vector<DeferredRecord>& deferred, const std::vector<StandingOrder>& orders,
                         int year, int month) {
  MonthDue due;
  auto add = [&due](double v) {
    if (v < 0) due.expense += v; else due.income += v;
  };
  for (const DeferredRecord& r : deferred) {
    // Records that came from a standing order are left out here because the loop over the orders
    // counts their occurrences; otherwise they would be added twice.
    if (IsEntered(r) || r.order != 0 || !PlausibleDeferred(r) || r.year != year || r.month != month) continue;
    add(ToDouble(r.amount));
  }
  for (const StandingOrder& o : orders) {
    // Plausibility is tested first, so a damaged order's dates and amount never reach the
    // calculations.
    if (!PlausibleOrder(o) || !OrderOccursIn(o, year, month)) continue;
    if (OccurrenceEntered(deferred, o.number, year, month)) continue;
    int indexMonth = -1;
    add(ToDouble(OccurrenceAmount(o, year, month, indexMonth)));
  }
  return due;
}
