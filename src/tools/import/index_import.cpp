// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/index_import.h"

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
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

// Hebrew passes through unchanged: the bytes of its UTF-8 letters all lie outside A to Z.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Month names, Hebrew and English, as the statistics bureau writes them.
int MonthByName(const std::string& name) {
  static const char* const kNames[][4] = {
      {"ינואר", "january", "jan", nullptr},      {"פברואר", "february", "feb", nullptr},
      {"מרץ", "מרס", "march", "mar"},            {"אפריל", "april", "apr", nullptr},
      {"מאי", "may", nullptr, nullptr},          {"יוני", "june", "jun", nullptr},
      {"יולי", "july", "jul", nullptr},          {"אוגוסט", "august", "aug", nullptr},
      {"ספטמבר", "september", "sep", "sept"},    {"אוקטובר", "october", "oct", nullptr},
      {"נובמבר", "november", "nov", nullptr},    {"דצמבר", "december", "dec", nullptr},
  };
  const std::string lower = Lower(name);
  for (int m = 0; m < 12; ++m)
    for (const char* n : kNames[m])
      if (n != nullptr && lower == n) return m + 1;
  return 0;
}

// Tries a named month first, then figures. "2024-03" also splits at its hyphen, but "03" is no
// month's name, so it goes on to the second way. `ym` is set only on true.
bool ParseIndexMonth(const std::string& text, YearMonth& ym) {
  // A month by its name and the year, either way round.
  const size_t cut = text.find_first_of(" -");
  if (cut != std::string::npos) {
    std::string a = text.substr(0, cut), b = text.substr(text.find_first_not_of(" -", cut) == std::string::npos
                                                             ? text.size()
                                                             : text.find_first_not_of(" -", cut));
    // The figures go to `b`, so "2024 April" reads like "April 2024".
    if (Digits(a)) std::swap(a, b);
    if (const int m = MonthByName(a); m != 0 && Digits(b) && (b.size() == 4 || b.size() == 2)) {
      int y = std::atoi(b.c_str());
      if (b.size() == 2) y = ExpandYear(y);
      ym = YearMonth{y, m};
      return true;
    }
  }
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
  // The four-digit part shows the order: 2024-03 and 03/2024, or with a day 2024-03-15 and
  // 15/03/2024. With three parts the month is the middle one; the day is not checked beyond being
  // digits.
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

// Takes off one "%" and then the blanks, so "0.5 %" becomes "0.5". Exponents are refused. `value`
// is written before the error test, so it must not be used on false.
bool ParsePercent(std::string text, double& value) {
  if (!text.empty() && text.back() == '%') text.pop_back();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty() || text.find_first_of("eE") != std::string::npos) return false;
  const ParsedReal parsed = ParseReal(text);
  value = ToDouble(parsed.value);
  return parsed.errorPosition == 0;
}

// A column of -1 (none found) and a row too short both read as an empty field.
std::string FieldOf(const StatementRow& r, int column) {
  if (column < 0 || column >= static_cast<int>(r.fields.size())) return "";
  return PlainText(r.fields[column]);
}

// Column 0 is passed over because it holds the month. The leftmost heading with any of the words
// wins, whatever the order of the words; `other` names a column already given a use.
int HeadedColumn(const std::vector<std::string>& headings, std::initializer_list<const char*> words, int other) {
  for (size_t i = 1; i < headings.size(); ++i) {
    if (static_cast<int>(i) == other) continue;
    for (const char* w : words)
      if (headings[i].find(w) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

std::string Percent4(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", x);
  return text;
}

}  // namespace

// Works in two passes: the first marks the rows that begin with a month, which fixes where a
// header row can lie; the second turns those rows into changes, errors or notes. Nothing is
// written to the books here; WriteIndexChanges does that from `plan`.
void PlanIndexImport(const StatementTable& table, int skip, bool replace, IndexPlan& plan) {
  plan = IndexPlan{};
  const size_t first = std::min(static_cast<size_t>(std::max(skip, 0)), table.rows.size());
  // The rows that start with a month; the row before the first of them
  // with more than one field holds the headings.
  std::vector<bool> isMonth(table.rows.size(), false);
  size_t firstMonth = table.rows.size();
  for (size_t i = first; i < table.rows.size(); ++i) {
    YearMonth ym;
    isMonth[i] = ParseIndexMonth(FieldOf(table.rows[i], 0), ym);
    if (isMonth[i] && firstMonth == table.rows.size()) firstMonth = i;
  }
  auto filled = [](const StatementRow& r) {
    int n = 0;
    for (const std::string& f : r.fields)
      if (!PlainText(f).empty()) ++n;
    return n;
  };
  auto numeric = [](const std::string& text) {
    double x = 0.0;
    return ParsePercent(text, x);
  };
  int changeColumn = 1, levelColumn = -1, baseColumn = -1;
  int headerRow = -1;
  // The last fitting row wins, so titles above the headings do no harm. A number in the second
  // field marks a row of values, not of headings.
  for (size_t i = first; i < firstMonth; ++i)
    if (filled(table.rows[i]) >= 2 && !numeric(FieldOf(table.rows[i], 1))) headerRow = static_cast<int>(i);
  if (headerRow >= 0) {
    const StatementRow& r = table.rows[headerRow];
    std::vector<std::string> headings;
    for (size_t f = 0; f < r.fields.size(); ++f) headings.push_back(Lower(PlainText(r.fields[f])));
    const int change = HeadedColumn(headings, {"שינוי", "change", "%"}, -1);
    // A heading such as "index change" holds a word of both lists; passing `change` keeps that
    // column from being taken as the level as well.
    const int level = HeadedColumn(headings, {"מדד", "index", "level", "רמה", "ערך"}, change);
    baseColumn = HeadedColumn(headings, {"בסיס", "base"}, change);
    // "Index, base 2020" answers to both level and base, but it is one column of levels.
    if (baseColumn == level) baseColumn = -1;
    if (change >= 0) changeColumn = change;
    else if (level >= 0) changeColumn = -1, levelColumn = level;
  }

  const int today = TodayMonthNumber();
  std::set<int> months;
  double prevLevel = 0.0;
  // Far enough below any month's serial that no row can seem to follow it; a negative value also
  // means that no level has been read.
  int prevMonth = -1000;
  std::string prevBase;
  bool broken = true;  // no level before this row on the same base
  for (size_t i = first; i < table.rows.size(); ++i) {
    const StatementRow& r = table.rows[i];
    const std::string at = RowPlace(table, r.row) + ": ";
    const std::string monthText = FieldOf(r, 0);
    if (!isMonth[i]) {
      if (filled(r) == 0 || static_cast<int>(i) <= headerRow) continue;  // titles and headings
      // A figure in the value column shows that the row was meant as data, so an unreadable month
      // is an error and not a note to pass over.
      if (filled(r) >= 2 && numeric(FieldOf(r, levelColumn >= 0 ? levelColumn : changeColumn))) {
        plan.errors.push_back(at + "\"" + monthText + "\" is not a month (YYYY-MM, MM/YYYY or a month's name and year)");
        continue;
      }
      // A line among the months: a new base period, or a note.
      if (i > firstMonth) broken = true;
      continue;
    }
    IndexChange change;
    change.line = r.row;
    ParseIndexMonth(monthText, change.ym);
    change.month = MonthNumberOf(change.ym.year, change.ym.month);
    const std::string month = MonthText(change.ym.year, change.ym.month);
    if (levelColumn >= 0) {
      double level = 0.0;
      const std::string levelText = FieldOf(r, levelColumn);
      if (!ParsePercent(levelText, level) || level <= 0.0) {
        plan.errors.push_back(at + "\"" + levelText + "\" is not an index level");
        continue;
      }
      const std::string base = FieldOf(r, baseColumn);
      // Years times twelve make December and January neighbours: 2023-12 is 24288 and 2024-01 is
      // 24289.
      const int serial = change.ym.year * 12 + change.ym.month;
      const bool rebased = baseColumn >= 0 && !broken && base != prevBase;
      const bool follows = !broken && !rebased && serial == prevMonth + 1;
      const double before = prevLevel;
      std::string why = broken && prevMonth < 0 ? "the first level of the file"
                        : rebased || broken     ? "the series is rebased here"
                                                : "the month before it is missing";
      // Kept before the test below, so a row with no change of its own still serves the next month
      // as its level before. Levels must therefore run from older to newer.
      prevLevel = level, prevMonth = serial, prevBase = base, broken = false;
      if (!follows) {
        plan.notes.push_back(at + month + ": no change computed (" + why + ")");
        continue;
      }
      // 102.5 after 102.0 gives 0.49019... percent, kept as 0.4902.
      change.percent = std::round((level / before - 1.0) * 100.0 * 10000.0) / 10000.0;
      // Turns a negative zero, which rounding a tiny fall leaves, into plain zero.
      if (change.percent == 0.0) change.percent = 0.0;
      change.computed = true;
    } else {
      const std::string percentText = FieldOf(r, changeColumn);
      if (percentText.empty() && changeColumn != 1) {
        plan.notes.push_back(at + month + ": no change given");
        continue;
      }
      if (!ParsePercent(percentText, change.percent)) {
        plan.errors.push_back(at + "\"" + percentText + "\" is not a change in percent");
        continue;
      }
    }
    if (change.month < 0 || change.month > today) {
      plan.errors.push_back(at + month + " lies outside the books' months " + MonthText(CalendarYear(0), CalendarMonth(0)) +
                            " to today's " + MonthText(CalendarYear(today), CalendarMonth(today)));
      continue;
    }
    if (change.percent <= -100.0) {
      plan.errors.push_back(at + "a monthly change lies above -100 % and below 1000 %");
      continue;
    }
    // Without headings, a level such as 104.2 in the second column would else be taken for a
    // change of 104.2 %.
    if (change.percent >= 50.0) {
      plan.errors.push_back(at + Percent4(change.percent) +
                            " is an index level, not a monthly change in percent (the file needs a header row naming "
                            "its change column, or its level column for the changes to be computed)");
      continue;
    }
    if (!months.insert(change.month).second) {
      plan.errors.push_back(at + month + " is given twice");
      continue;
    }
    change.old = ToDouble(IndexByMonth(change.month));
    // The books use 0 for "not entered", so this change stays in the plan for the report only, and
    // WriteIndexChanges passes it over.
    if (change.percent == 0.0) {
      change.zero = true;
      plan.changes.push_back(change);
      continue;
    }
    // Compared as Real48, the form the books keep; two doubles could differ although the stored
    // value would be the same.
    change.same = ToReal48(change.percent) == IndexByMonth(change.month);
    if (!change.same && change.old != 0.0 && !replace) {
      plan.errors.push_back(at + month + " already has the change " + Percent4(change.old) + " % (--replace replaces it)");
      continue;
    }
    plan.changes.push_back(change);
  }
}

// A failed store shows only as a change in the count of store messages, so the count is taken
// before each one. An `old` of 0 sets a month back to not entered. The pointers in `written` stay
// good because the plan is not changed here.
int WriteIndexChanges(const IndexPlan& plan) {
  std::vector<const IndexChange*> written;
  for (const IndexChange& c : plan.changes) {
    if (c.same || c.zero) continue;
    const int before = ToolStoreMessages();
    StoreIndexChange(c.month, ToReal48(c.percent), false);
    if (ToolStoreMessages() != before) {
      for (const IndexChange* w : written) StoreIndexChange(w->month, ToReal48(w->old), false);
      StoreIndexChange(c.month, ToReal48(c.old), false);
      return -1;
    }
    written.push_back(&c);
  }
  return 0;
}
