// SPDX-License-Identifier: GPL-3.0-or-later
// Monthly changes of the consumer price index from a CSV table (month,
// percent), as the statistics bureau publishes them, into INDEX.DAT.
#pragma once

#include <string>
#include <vector>

#include "core/amounts/calendar.h"

struct IndexChange {
  int line = 0;
  int month = 0;        // month number in the tables
  YearMonth ym;
  double percent = 0.0;
  double old = 0.0;     // the value the books hold (0 = not entered)
  bool same = false;    // the books hold this value already: nothing to do
};

struct IndexPlan {
  std::vector<IndexChange> changes;  // in the order of the file
  std::vector<std::string> errors;
};

// Reads "month,percent" lines (a header row is allowed): the month as
// YYYY-MM, MM/YYYY or M/YYYY (a day in front or behind is ignored), the
// percent with or without a "%". Months must lie from the books' first
// month to today's, each once, the change above -100 and below 1000 (as the
// index list takes it); a month that already has another value is refused
// unless `replace`.
void PlanIndexImport(const std::string& text, char separator, bool replace, IndexPlan& plan);

// Writes the changes (IndexByMonth and INDEX.DAT, the remembered link factor
// dropped, as when typed on the index list). When one cannot be written,
// those written before it get their old values back. Returns 0, or -1 when
// INDEX.DAT could not be written.
int WriteIndexChanges(const IndexPlan& plan);
