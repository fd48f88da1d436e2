// SPDX-License-Identifier: GPL-3.0-or-later
// Monthly changes of the consumer price index from a CSV table (month,
// percent), as the statistics bureau publishes them, into INDEX.DAT.
#pragma once

#include <string>
#include <vector>

#include "core/amounts/calendar.h"
#include "tools/import/statement_table.h"

struct IndexChange {
  int line = 0;
  int month = 0;        // month number in the tables
  YearMonth ym;
  double percent = 0.0;
  double old = 0.0;     // the value the books hold (0 = not entered)
  bool same = false;    // the books hold this value already: nothing to do
  bool zero = false;    // no change at all: the books cannot store it (0 = not entered)
  bool computed = false;  // from two consecutive index levels
};

struct IndexPlan {
  std::vector<IndexChange> changes;  // in the order of the file
  std::vector<std::string> errors;
  std::vector<std::string> notes;  // rows read but not taken: "line N: why"
};

// Reads a table of months: the month first, as YYYY-MM, MM/YYYY or M/YYYY
// (a day in front or behind is ignored) or by its name ("אפריל 2024",
// "April 2024"); title lines and a header row may come before. The change
// in percent (with or without a "%") is the column headed as a change
// ("שינוי", "change", "%"); without one, a column headed as the index level
// gives the change between consecutive months, (level ÷ level before − 1)
// × 100 to four decimals, where the month before is in the file on the same
// base; with no headings, the second column is the change. Months must lie
// from the books' first month to today's, each once, the change above -100
// and below 50 (a larger figure is an index level); a month that already
// has another value is refused unless `replace`. `skip` rows are passed
// over first.
void PlanIndexImport(const StatementTable& table, int skip, bool replace, IndexPlan& plan);

// Writes the changes (IndexByMonth and INDEX.DAT, the remembered link factor
// dropped, as when typed on the index list). When one cannot be written,
// those written before it get their old values back. Returns 0, or -1 when
// INDEX.DAT could not be written.
int WriteIndexChanges(const IndexPlan& plan);
