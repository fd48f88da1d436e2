// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/export/export_plans.h"

#include <algorithm>
#include <set>

#include "core/store/month_tables.h"
#include "tools/common/tool_books.h"
#include "tools/common/visual_text.h"
#include "tools/export/export_books.h"

namespace {

// Builds the forecast section of an hledger journal from two sources, deferred records and
// standing orders. Both are first turned into one list of dated entries, which is sorted and then
// written as account declarations followed by entries of two postings. The sign of an amount picks
// expenses or income, so amounts stay signed until the text is made.
struct Forecast {
  PlanDate date;
  std::string payee;
  int category = 0;
  double amount = 0.0;
  std::string comment;
};

std::string PayeeOf(const std::string& visual) {
  std::string text = LogicalText(visual);
  for (char& c : text)
    if (c == ';' || c == '\t') c = ',';
  return text.empty() ? "-" : text;
}

std::string AccountOf(const Forecast& f) {
  return std::string(f.amount < 0 ? "expenses:" : "income:") + CategoryAccountName(f.category);
}

}  // namespace

std::string ExportPlannedJournal(const std::vector<DeferredRecord>& deferred, const std::vector<StandingOrder>& orders,
                                 PlanDate today) {
  std::vector<Forecast> entries;
  for (const DeferredRecord& r : deferred) {
    // Records that carry an order number are left to the loop over the standing orders below.
    if (IsEntered(r) || r.order != 0 || DateOf(r) < today) continue;
    entries.push_back({DateOf(r), PayeeOf(DescriptionText(r)), r.category, ToDouble(r.amount),
                       (r.flags & kArrivesByStatement) != 0 ? "deferred, arrives by statement" : "deferred"});
  }
  for (const StandingOrder& o : orders) {
    PlanDate from = today;
    // Months count from zero as year * 12 + month - 1, and last itself is excluded: over twelve
    // months from May 2024, 24292 + 12 gives 24304, May 2025, where the loop stops.
    const int last = today.year * 12 + today.month - 1 + kForecastMonths;
    PlanDate next;
    while (NextOccurrence(o, from, next) && next.year * 12 + next.month - 1 < last) {
      if (!OccurrenceEntered(deferred, o.number, next.year, next.month)) {
        int indexMonth = -1;
        const double amount = ToDouble(OccurrenceAmount(o, next.year, next.month, indexMonth));
        std::string comment = "standing order " + std::to_string(o.number);
        if ((o.flags & kIndexLinkedOrder) != 0)
          comment += ", index-linked: the amount by the index known today (" +
                     (indexMonth >= 0 ? MonthText(CalendarYear(indexMonth), CalendarMonth(indexMonth))
                                      : MonthText(o.baseYear, o.baseMonth)) +
                     ")";
        entries.push_back({next, PayeeOf(DescriptionText(o)), o.category, amount, comment});
      }
      // Searching on from the first of the following month gives an order at most one entry a
      // month; December rolls over to 1 January.
      from = next.month == 12 ? PlanDate{next.year + 1, 1, 1} : PlanDate{next.year, next.month + 1, 1};
    }
  }
  if (entries.empty()) return {};
  // Stable, so on one date deferred entries stay ahead of standing orders.
  std::stable_sort(entries.begin(), entries.end(), [](const Forecast& a, const Forecast& b) { return a.date < b.date; });

  std::string out = "; Planned transactions, for hledger --forecast: deferred transactions and\n";
  out += "; standing orders of the coming " + std::to_string(kForecastMonths) + " months.\n";
  std::set<std::string> accounts;
  for (const Forecast& f : entries) accounts.insert(AccountOf(f));
  for (const std::string& a : accounts) out += "account " + a + "\n";
  out += "\n";
  for (const Forecast& f : entries) {
    out += "~ " + DateText(f.date.year, f.date.month, f.date.day) + "  " + f.payee + "  ; " + f.comment + "\n";
    // An expense of -50.00 posts 50.00 to its account and -50.00 to the bank, so the two lines
    // cancel.
    out += "    " + AccountOf(f) + "  " + AmountText(-f.amount) + "\n";
    out += "    assets:bank  " + AmountText(f.amount) + "\n\n";
  }
  return out;
}
