// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/export/export_books.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "core/amounts/today.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "tools/common/csv.h"
#include "tools/common/tool_books.h"
#include "tools/common/visual_text.h"

namespace {

// Characters a journal reads as structure inside an account name: the
// hierarchy (:), comments (; #), virtual postings ((), []), and what ends
// a name or starts an amount, a price or an assertion.
bool UnsafeInAccount(char c) {
  switch (c) {
    case ':': case ';': case '#': case '(': case ')': case '[': case ']': case '{': case '}':
    case '@': case '=': case '*': case '!': case '|': case '"': case '\t':
      return true;
    default:
      return false;
  }
}

std::string SafeAccountPart(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;  // one blank between words
    out.push_back(UnsafeInAccount(c) ? '_' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct AccountNames {
  std::array<std::string, 256> names;
};

AccountNames MakeAccountNames() {
  AccountNames a;
  std::map<std::string, int> uses;
  std::array<std::string, kCategoryNameCount> safe;
  for (int c = 1; c <= kCategoryCount; ++c) {
    const ObjectName& n = CategoryName(c);
    safe[c] = IsBlankCategoryName(n) ? "" : SafeAccountPart(LogicalText(NameText(n)));
    if (!safe[c].empty()) ++uses[safe[c]];
  }
  for (int c = 0; c < 256; ++c) {
    const bool named = c >= 1 && c <= kCategoryCount && !safe[c].empty();
    if (c == 0) a.names[c] = "none";
    else if (!named) a.names[c] = "c" + std::to_string(c);
    else if (uses[safe[c]] > 1) a.names[c] = safe[c] + " c" + std::to_string(c);
    else a.names[c] = safe[c];
  }
  return a;
}

std::string Payee(const MoveRecord& r) {
  std::string text = LogicalText(DescriptionText(r));
  for (char& c : text)
    if (c == ';' || c == '\t') c = ',';
  return text.empty() ? "-" : text;
}

}  // namespace

std::string StoredAmountText(Real48 amount, bool negated) {
  double value = ToDouble(amount);
  if (negated) value = -value;
  std::string text = AmountText(value);
  // Two decimals unless the amount was typed with more: then the fewest
  // that read back to the same stored amount.
  for (int decimals = 3; decimals <= 10; ++decimals) {
    const double back = std::strtod(text.c_str(), nullptr);
    if (ToReal48(negated ? -back : back) == amount) break;
    char more[48];
    std::snprintf(more, sizeof more, "%.*f", decimals, value);
    text = more;
  }
  if (text.find_first_not_of("-0.") == std::string::npos) text = "0.00";
  return text;
}

bool ExportRange::Contains(int year, int month) const {
  const int key = year * 12 + month;
  if (from.year != 0 && key < from.year * 12 + from.month) return false;
  if (to.year != 0 && key > to.year * 12 + to.month) return false;
  return true;
}

std::string CategoryAccountName(int category) { return MakeAccountNames().names[category & 0xFF]; }

std::string ExportCsv(const BooksSnapshot& books, const ExportRange& range, bool linked, YearMonth linkedTo) {
  std::string out = CsvLine(BooksCsvHeader(linked));
  // The factor of each month runs up to the month chosen, as the linked
  // screens run it up to today's month; later months stay as booked.
  const LinkSetting linking{true, linkedTo, false};
  std::array<std::string, kCategoryNameCount> names;
  for (int c = 0; c < kCategoryNameCount; ++c)
    names[c] = c == 0 || IsBlankCategoryName(CategoryName(c)) ? "" : LogicalText(NameText(CategoryName(c)));
  for (size_t pos = 0; pos < books.moves.size(); ++pos) {
    const MoveRecord& r = books.moves[pos];
    if (!range.Contains(r.year, r.month)) continue;
    const double amount = ToDouble(r.amount);
    std::vector<std::string> row = {
        DateText(r.year, r.month, r.day),
        std::to_string(pos),
        std::to_string(r.category),
        r.category <= kCategoryCount ? names[r.category] : "",
        LogicalText(DescriptionText(r)),
        IsExpense(r.amount) ? StoredAmountText(r.amount, true) : "",
        IsExpense(r.amount) ? "" : StoredAmountText(r.amount, false),
    };
    if (linked) row.push_back(AmountText(amount * LinkFactorValue(linking, r.year, r.month)));
    out += CsvLine(row);
  }
  return out;
}

std::string ExportJournal(const BooksSnapshot& books, const ExportRange& range) {
  const AccountNames accounts = MakeAccountNames();
  std::string out;
  out.reserve(books.moves.size() * 100 + 4096);
  out += "; ZORVIK books, exported by zorvik-export on " + DateText(TodayYear(), TodayMonth(), TodayDay()) + "\n";
  out += "; Expenses and income by category against assets:bank; each transaction's\n";
  out += "; code is its position in MOVE.DAT.\n\n";

  std::vector<bool> usedExpense(256, false), usedIncome(256, false);
  size_t first = books.moves.size();
  double fromFirst = 0.0;  // the amounts from the first exported transaction on
  for (size_t pos = 0; pos < books.moves.size(); ++pos) {
    const MoveRecord& r = books.moves[pos];
    if (first < books.moves.size()) fromFirst += ToDouble(r.amount);
    if (!range.Contains(r.year, r.month)) continue;
    if (first == books.moves.size()) {
      first = pos;
      fromFirst = ToDouble(r.amount);
    }
    (IsExpense(r.amount) ? usedExpense : usedIncome)[r.category] = true;
  }
  // The amounts carry no currency sign: the commodity without a symbol,
  // declared so that strict checks know it.
  out += "commodity 1000.00\n\n";
  out += "account assets:bank\n";
  if (books.hasBalance) out += "account equity:opening balances\n";
  for (int c = 0; c < 256; ++c)
    if (usedExpense[c]) out += "account expenses:" + accounts.names[c] + "\n";
  for (int c = 0; c < 256; ++c)
    if (usedIncome[c]) out += "account income:" + accounts.names[c] + "\n";
  out += "\n";

  // The monthly index changes, in percent, as the index list shows them.
  bool anyIndex = false;
  for (int m = 0; m <= kLastMonthNumber; ++m) {
    const double x = ToDouble(IndexByMonth(m));
    if (x == 0.0 || !range.Contains(CalendarYear(m), CalendarMonth(m))) continue;
    if (!anyIndex) out += "; Monthly change of the consumer price index, in percent:\n";
    anyIndex = true;
    char line[64];
    std::snprintf(line, sizeof line, "; index %s %.4f\n", MonthText(CalendarYear(m), CalendarMonth(m)).c_str(), x);
    out += line;
  }
  if (anyIndex) out += "\n";

  if (books.hasBalance && first < books.moves.size()) {
    // The balance kept by the program is the one after the last
    // transaction: the money before the first one exported is that balance
    // less everything booked since.
    const MoveRecord& r = books.moves[first];
    const std::string opening = AmountText(ToDouble(books.balance.balance) - fromFirst);
    out += DateText(r.year, r.month, r.day) + " Opening balance\n";
    out += "    assets:bank  " + opening + "\n";
    out += "    equity:opening balances  " + AmountText(-std::stod(opening)) + "\n\n";
  }

  for (size_t pos = first; pos < books.moves.size(); ++pos) {
    const MoveRecord& r = books.moves[pos];
    if (!range.Contains(r.year, r.month)) continue;
    const bool expense = IsExpense(r.amount);
    out += DateText(r.year, r.month, r.day) + " (" + std::to_string(pos) + ") " + Payee(r) + "\n";
    out += std::string("    ") + (expense ? "expenses:" : "income:") + accounts.names[r.category] + "  " +
           StoredAmountText(r.amount, true) + "\n";
    out += "    assets:bank  " + StoredAmountText(r.amount, false) + "\n\n";
  }
  return out;
}
