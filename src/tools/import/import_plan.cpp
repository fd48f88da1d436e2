// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/import_plan.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/month_tables.h"
#include "tools/common/tool_books.h"
#include "tools/common/visual_text.h"
#include "tools/import/statement_fields.h"
#include "tools/import/statement_text.h"

namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Where(int line) { return "line " + std::to_string(line) + ": "; }

// Headings banks use, for statements read without naming their columns.
const char* const kDateHeadings[] = {"date", "תאריך", "תאריך עסקה", "תאריך הפעולה", "תאריך רכישה", nullptr};
const char* const kDescriptionHeadings[] = {"description", "תיאור", "תאור", "תיאור הפעולה", "פרטים",
                                            "שם בית העסק", "שם בית עסק", "payee", nullptr};
const char* const kAmountHeadings[] = {"amount", "סכום", "סכום חיוב", "סכום החיוב", "סכום בש\"ח", nullptr};
const char* const kDebitHeadings[] = {"debit", "חובה", "בחובה", nullptr};
const char* const kCreditHeadings[] = {"credit", "זכות", "בזכות", nullptr};

int FindHeading(const std::vector<std::string>& headings, const char* const* names) {
  for (const char* const* n = names; *n != nullptr; ++n)
    for (size_t i = 0; i < headings.size(); ++i)
      if (headings[i] == *n) return static_cast<int>(i);
  return -1;
}

// A column by heading or number; -1 when not given, -2 when not found.
int ResolveColumn(const std::string& wanted, const std::vector<std::string>& headings, std::string& error) {
  if (wanted.empty()) return -1;
  if (wanted.find_first_not_of("0123456789") == std::string::npos && wanted.size() <= 4) {
    const int n = std::atoi(wanted.c_str());
    if (n >= 1) return n - 1;
  }
  const std::string want = LowerAscii(PlainText(wanted));
  for (size_t i = 0; i < headings.size(); ++i)
    if (headings[i] == want) return static_cast<int>(i);
  error = "no column is headed \"" + wanted + "\"";
  return -2;
}

struct Columns {
  int date = -1, description = -1, amount = -1, debit = -1, credit = -1;
  int category = -1, expense = -1, income = -1;  // zorvik-export's own CSV
};

std::string Field(const CsvRecord& r, int column) {
  if (column < 0 || column >= static_cast<int>(r.fields.size())) return "";
  return PlainText(r.fields[column]);
}

std::string DuplicateKey(const MoveRecord& r, const std::string& storedTrimmed) {
  std::string key(reinterpret_cast<const char*>(&r.year), 2);
  key.push_back(static_cast<char>(r.month));
  key.push_back(static_cast<char>(r.day));
  key.append(reinterpret_cast<const char*>(r.amount.bytes), 6);
  key += storedTrimmed;
  return key;
}

std::string TrimBlanks(const std::string& s) {
  const size_t begin = s.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// Keeps the first n characters of a UTF-8 text.
std::string FirstCharacters(const std::string& utf8, size_t n) {
  size_t i = 0, count = 0;
  while (i < utf8.size() && count < n) {
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    ++count;
  }
  return utf8.substr(0, i);
}

}  // namespace

void PlanImport(const std::string& text, const ImportSettings& settings, const std::vector<MoveRecord>& books,
                ImportPlan& plan) {
  plan = ImportPlan{};
  const StatementLayout& layout = settings.layout;
  std::vector<CsvRecord> records;
  std::string error;
  if (!ParseCsv(text, layout.separator, records, error)) {
    plan.errors.push_back(error);
    return;
  }
  size_t first = static_cast<size_t>(std::max(layout.skip, 0));
  if (first > records.size()) first = records.size();

  // The header row: zorvik-export's own, or a statement's.
  std::vector<std::string> headings;
  if (first < records.size()) {
    for (const std::string& f : records[first].fields) headings.push_back(LowerAscii(PlainText(f)));
    const std::vector<std::string> own = BooksCsvHeader(false);
    plan.ownFormat = layout.skip == 0 && headings.size() >= own.size() &&
                     std::equal(own.begin(), own.end(), headings.begin());
  }
  Columns c;
  if (plan.ownFormat) {
    c.date = 0, c.category = 2, c.description = 4, c.expense = 5, c.income = 6;
    ++first;
  } else {
    const bool named = !layout.date.empty() || !layout.description.empty() || !layout.amount.empty() ||
                       !layout.debit.empty() || !layout.credit.empty();
    if (named) {
      c.date = ResolveColumn(layout.date, headings, error);
      c.description = c.date == -2 ? -2 : ResolveColumn(layout.description, headings, error);
      c.amount = c.description == -2 ? -2 : ResolveColumn(layout.amount, headings, error);
      c.debit = c.amount == -2 ? -2 : ResolveColumn(layout.debit, headings, error);
      c.credit = c.debit == -2 ? -2 : ResolveColumn(layout.credit, headings, error);
      if (c.credit == -2) {
        plan.errors.push_back(error);
        return;
      }
    } else if (layout.header) {
      c.date = FindHeading(headings, kDateHeadings);
      c.description = FindHeading(headings, kDescriptionHeadings);
      c.amount = FindHeading(headings, kAmountHeadings);
      c.debit = FindHeading(headings, kDebitHeadings);
      c.credit = FindHeading(headings, kCreditHeadings);
      if (c.amount >= 0 && (c.debit >= 0 || c.credit >= 0)) c.debit = c.credit = -1;
    }
    if (c.date < 0 || c.description < 0 || (c.amount < 0 && c.debit < 0 && c.credit < 0)) {
      plan.errors.push_back(
          "the columns of the statement are not known: name them (--date-column, --description-column, and "
          "--amount-column or --debit-column/--credit-column) or give a --profile");
      return;
    }
    if (c.amount >= 0 && (c.debit >= 0 || c.credit >= 0)) {
      plan.errors.push_back("give either an amount column or debit/credit columns, not both");
      return;
    }
    if (layout.header) ++first;
  }

  // Every line read and checked.
  for (size_t i = first; i < records.size(); ++i) {
    const CsvRecord& r = records[i];
    bool blank = true;
    for (const std::string& f : r.fields)
      if (!PlainText(f).empty()) blank = false;
    if (blank) continue;
    const std::string at = Where(r.line);
    ImportLine line;
    line.line = r.line;
    int y = 0, m = 0, d = 0;
    std::string why;
    if (!ParseStatementDate(Field(r, c.date), y, m, d, why)) {
      plan.errors.push_back(at + why);
      continue;
    }
    double amount = 0.0;
    if (plan.ownFormat) {
      double e = 0.0, inc = 0.0;
      std::string whyE, whyI;
      const bool hasE = ParseStatementAmount(Field(r, c.expense), e, whyE);
      const bool hasI = ParseStatementAmount(Field(r, c.income), inc, whyI);
      if (!whyE.empty() || !whyI.empty()) {
        plan.errors.push_back(at + (whyE.empty() ? whyI : whyE));
        continue;
      }
      if (hasE == hasI || e < 0.0 || inc < 0.0) {
        plan.errors.push_back(at + "give an expense or an income (one of the two, not negative)");
        continue;
      }
      amount = hasE ? -e : inc;
    } else if (c.amount >= 0) {
      if (!ParseStatementAmount(Field(r, c.amount), amount, why)) {
        plan.errors.push_back(at + (why.empty() ? "the amount is empty" : why));
        continue;
      }
      if (layout.expensesPositive) amount = -amount;
    } else {
      double debit = 0.0, credit = 0.0;
      std::string whyD, whyC;
      const bool hasD = ParseStatementAmount(Field(r, c.debit), debit, whyD);
      const bool hasC = ParseStatementAmount(Field(r, c.credit), credit, whyC);
      if (!whyD.empty() || !whyC.empty()) {
        plan.errors.push_back(at + (whyD.empty() ? whyC : whyD));
        continue;
      }
      if (!hasD && !hasC) {
        plan.errors.push_back(at + "neither a debit nor a credit");
        continue;
      }
      amount = credit - debit;
    }
    if (amount == 0.0) amount = 0.0;

    // The description as the books store it.
    std::string description = Field(r, c.description);
    VisualText stored = StoredText(description);
    if (stored.fault != TextFault::None) {
      plan.errors.push_back(at + "the description " + TextFaultMessage(stored));
      continue;
    }
    if (stored.cp862.size() > static_cast<size_t>(kDescriptionLength)) {
      description = TrimBlanks(FirstCharacters(description, kDescriptionLength));
      stored = StoredText(description);
      plan.warnings.push_back(at + "the description is cut to " + std::to_string(kDescriptionLength) +
                              " characters: " + description);
    }
    int category = 0;
    if (plan.ownFormat) {
      const std::string number = Field(r, c.category);
      if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos ||
          std::atoi(number.c_str()) > kCategoryCount) {
        plan.errors.push_back(at + "the category is a number from 0 to 100");
        continue;
      }
      category = std::atoi(number.c_str());
    } else {
      category = CategoryOf(settings.rules, description);
      if (category == 0) category = settings.defaultCategory;
    }
    line.description = LogicalText(stored.cp862);
    line.record.year = static_cast<uint16_t>(y);
    line.record.month = static_cast<uint8_t>(m);
    line.record.day = static_cast<uint8_t>(d);
    SetDescription(line.record, PadLeft(stored.cp862, kDescriptionLength));
    line.record.category = static_cast<uint8_t>(category);
    line.record.amount = ToReal48(amount);
    plan.lines.push_back(line);
  }

  // Lines already in the books, and lines repeated within the file.
  std::map<std::string, int> inBooks, seen;
  for (const MoveRecord& r : books) ++inBooks[DuplicateKey(r, TrimBlanks(DescriptionText(r)))];
  for (ImportLine& line : plan.lines) {
    const std::string key = DuplicateKey(line.record, TrimBlanks(DescriptionText(line.record)));
    if (int& n = inBooks[key]; n > 0) {
      --n;
      line.inBooks = true;
    } else if (seen[key]++ > 0 && !settings.allowRepeats && !plan.ownFormat) {
      line.repeated = true;
    }
  }

  // What is added: within the books' months, not after today, and, as
  // MOVE.DAT keeps date order, not in a month before its last transaction.
  const int today = TodayMonthNumber();
  const int todayKey = TodayYear() * 10000 + TodayMonth() * 100 + TodayDay();
  int lastMonth = 0;
  if (!books.empty()) lastMonth = std::max(0, MonthNumberOf(books.back().year, books.back().month));
  for (const ImportLine& line : plan.lines) {
    if (line.inBooks || line.repeated) continue;
    const MoveRecord& r = line.record;
    const int m = MonthNumberOf(r.year, r.month);
    const std::string at = Where(line.line);
    const std::string date = DateText(r.year, r.month, r.day);
    if (m < 0) {
      plan.errors.push_back(at + date + " is before the books' first month " +
                            MonthText(CalendarYear(0), CalendarMonth(0)));
    } else if (r.year * 10000 + r.month * 100 + r.day > todayKey || m > today) {
      plan.errors.push_back(at + date + " is after today's date " + DateText(TodayYear(), TodayMonth(), TodayDay()));
    } else if (m < lastMonth) {
      plan.errors.push_back(at + date + " lies in a month before the books' last transaction (" +
                            MonthText(books.back().year, books.back().month) +
                            "); the books keep their transactions in date order");
    } else if (r.category == 0 && !plan.ownFormat) {
      plan.errors.push_back(at + "no rule gives a category to \"" + line.description +
                            "\" (add a rule, or --default-category N)");
    } else {
      plan.toAdd.push_back(r);
    }
  }
  std::stable_sort(plan.toAdd.begin(), plan.toAdd.end(), [](const MoveRecord& a, const MoveRecord& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
  });
  if (books.size() + plan.toAdd.size() > static_cast<size_t>(kMaxTransactions))
    plan.errors.push_back("MOVE.DAT is full: it holds " + std::to_string(books.size()) + " transactions and " +
                          std::to_string(plan.toAdd.size()) + " more would pass the most it can hold, " +
                          std::to_string(kMaxTransactions));
}
