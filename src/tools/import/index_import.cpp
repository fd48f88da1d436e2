// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/index_import.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/amounts/parse_real.h"
#include "core/store/index_file.h"
#include "core/store/month_tables.h"
#include "platform/files.h"
#include "tools/common/csv.h"
#include "tools/common/tool_books.h"
#include "tools/import/statement_text.h"

namespace {

bool Digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool ParseIndexMonth(const std::string& text, YearMonth& ym) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '-' || c == '/' || c == '.') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  parts.push_back(part);
  for (const std::string& p : parts)
    if (!Digits(p)) return false;
  int y = 0, m = 0;
  if (parts.size() == 2 && parts[0].size() == 4 && parts[1].size() <= 2) {
    y = std::atoi(parts[0].c_str()), m = std::atoi(parts[1].c_str());
  } else if (parts.size() == 2 && parts[1].size() == 4 && parts[0].size() <= 2) {
    y = std::atoi(parts[1].c_str()), m = std::atoi(parts[0].c_str());
  } else if (parts.size() == 3 && parts[0].size() == 4 && parts[1].size() <= 2) {
    y = std::atoi(parts[0].c_str()), m = std::atoi(parts[1].c_str());
  } else if (parts.size() == 3 && parts[2].size() == 4 && parts[1].size() <= 2) {
    y = std::atoi(parts[2].c_str()), m = std::atoi(parts[1].c_str());
  } else {
    return false;
  }
  if (m < 1 || m > 12) return false;
  ym = YearMonth{y, m};
  return true;
}

bool ParsePercent(std::string text, double& value) {
  if (!text.empty() && text.back() == '%') text.pop_back();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty() || text.find_first_of("eE") != std::string::npos) return false;
  const ParsedReal parsed = ParseReal(text);
  value = ToDouble(parsed.value);
  return parsed.errorPosition == 0;
}

}  // namespace

void PlanIndexImport(const std::string& text, char separator, bool replace, IndexPlan& plan) {
  plan = IndexPlan{};
  std::vector<CsvRecord> records;
  std::string error;
  if (!ParseCsv(text, separator, records, error)) {
    plan.errors.push_back(error);
    return;
  }
  const int today = TodayMonthNumber();
  std::set<int> months;
  for (size_t i = 0; i < records.size(); ++i) {
    const CsvRecord& r = records[i];
    const std::string at = "line " + std::to_string(r.line) + ": ";
    const std::string monthText = r.fields.empty() ? "" : PlainText(r.fields[0]);
    const std::string percentText = r.fields.size() < 2 ? "" : PlainText(r.fields[1]);
    if (monthText.empty() && percentText.empty()) continue;
    IndexChange change;
    change.line = r.line;
    if (!ParseIndexMonth(monthText, change.ym)) {
      if (i == 0) continue;  // a header row
      plan.errors.push_back(at + "\"" + monthText + "\" is not a month (YYYY-MM or MM/YYYY)");
      continue;
    }
    if (!ParsePercent(percentText, change.percent)) {
      plan.errors.push_back(at + "\"" + percentText + "\" is not a change in percent");
      continue;
    }
    change.month = MonthNumberOf(change.ym.year, change.ym.month);
    const std::string month = MonthText(change.ym.year, change.ym.month);
    if (change.month < 0 || change.month > today) {
      plan.errors.push_back(at + month + " lies outside the books' months " + MonthText(CalendarYear(0), CalendarMonth(0)) +
                            " to today's " + MonthText(CalendarYear(today), CalendarMonth(today)));
      continue;
    }
    if (change.percent <= -100.0 || change.percent >= 1000.0) {
      plan.errors.push_back(at + "a monthly change lies above -100 % and below 1000 %");
      continue;
    }
    if (!months.insert(change.month).second) {
      plan.errors.push_back(at + month + " is given twice");
      continue;
    }
    change.old = ToDouble(IndexByMonth(change.month));
    change.same = ToReal48(change.percent) == IndexByMonth(change.month);
    if (!change.same && change.old != 0.0 && !replace) {
      char old[32];
      std::snprintf(old, sizeof old, "%.4f", change.old);
      plan.errors.push_back(at + month + " already has the change " + old + " % (--replace replaces it)");
      continue;
    }
    plan.changes.push_back(change);
  }
}

int WriteIndexChanges(const IndexPlan& plan) {
  std::vector<const IndexChange*> written;
  for (const IndexChange& c : plan.changes) {
    if (c.same) continue;
    const int before = ToolScreenMessages();
    StoreIndexChange(c.month, ToReal48(c.percent), false);
    if (ToolScreenMessages() != before) {
      for (const IndexChange* w : written) StoreIndexChange(w->month, ToReal48(w->old), false);
      StoreIndexChange(c.month, ToReal48(c.old), false);
      return -1;
    }
    written.push_back(&c);
  }
  return 0;
}
