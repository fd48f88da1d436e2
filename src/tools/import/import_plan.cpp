// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/import_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/month_tables.h"
#include "tools/common/csv.h"
#include "tools/common/tool_books.h"
#include "tools/common/visual_text.h"
#include "tools/import/statement_fields.h"
#include "tools/import/statement_text.h"

namespace {

// Turns a bank or card statement into a plan of transactions to add, without writing to the books.
// The header row is found and its columns resolved, then the rows become signed records with a
// category, and rows that fail add an error while the rest are still read. Afterwards the lines
// are matched against the books, checked by date and sorted into toAdd. The last passes add
// warnings about purchases that may be counted twice. The order matters: matching needs finished
// records, and the warnings need the matches and toAdd.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Headings banks and card companies use, for statements read without
// naming their columns.
const char* const kDateHeadings[] = {"date", "תאריך", "תאריך עסקה", "תאריך העסקה", "תאריך הפעולה",
                                     "תאריך רכישה", "transaction date", nullptr};
// Headings are lowercased before they are compared, so Latin entries in these lists must be in
// lower case to match. The closing nullptr ends the search.
const char* const kDescriptionHeadings[] = {"description", "תיאור", "תאור", "תיאור הפעולה", "תיאור התנועה",
                                            "פרטים", "שם בית העסק", "שם בית עסק", "סוג תנועה", "payee",
                                            "merchant", nullptr};
const char* const kAmountHeadings[] = {"amount", "סכום", "סכום בש\"ח", "₪ זכות/חובה", "זכות/חובה",
                                       "סכום עסקה", "סכום העסקה", "סכום עסקה מקורי", nullptr};
// The sum actually charged, kept apart from the purchase amount because it is preferred wherever a
// row fills it.
const char* const kChargeHeadings[] = {"סכום חיוב", "סכום החיוב", "סכום לחיוב", "charged amount", nullptr};
const char* const kDebitHeadings[] = {"debit", "חובה", "בחובה", nullptr};
const char* const kCreditHeadings[] = {"credit", "זכות", "בזכות", nullptr};
const char* const kCurrencyHeadings[] = {"currency", "מטבע", "מטבע מקור", "מטבע עסקה מקורי", "מטבע עסקה",
                                         nullptr};
const char* const kChargeCurrencyHeadings[] = {"מטבע לחיוב", "מטבע חיוב", nullptr};
const char* const kChargeDateHeadings[] = {"תאריך חיוב", "מועד חיוב", "charge date", nullptr};
// Headings only card statements have: their charges are positive.
const char* const kCardHeadings[] = {"סכום חיוב", "סכום החיוב", "תאריך רכישה", nullptr};

// Words of a totals row, as the description holds them.
const char* const kTotalsWords[] = {"סה\"כ", "סך הכל", "סך הכול", "total", nullptr};

// The order of the names decides, not the order of the columns: with "date" listed before
// "transaction date", a column headed "date" wins even when it stands further right.
int FindHeading(const std::vector<std::string>& headings, const char* const* names) {
  for (const char* const* n = names; *n != nullptr; ++n)
    for (size_t i = 0; i < headings.size(); ++i)
      if (headings[i] == *n) return static_cast<int>(i);
  return -1;
}

// A column by heading or number; -1 when not given, -2 when not found.
int ResolveColumn(const std::string& wanted, const std::vector<std::string>& headings, std::string& error) {
  if (wanted.empty()) return -1;
  // Up to four digits are a column number counted from 1, so "3" gives index 2. "0" and longer
  // numbers fall through and are looked up as headings. The number is not compared with the row
  // width; Field returns an empty text past the end.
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

// Indexes count from 0, and -1 marks a column the statement does not have.
struct Columns {
  int date = -1, description = -1, amount = -1, debit = -1, credit = -1;
  int charge = -1, currency = -1, chargeCurrency = -1, chargeDate = -1;
  int category = -1, expense = -1, income = -1;  // zorvik-export's own CSV
};

// An absent column and a row shorter than the header both read as empty, so callers can pass -1
// without testing it first.
std::string Field(const StatementRow& r, int column) {
  if (column < 0 || column >= static_cast<int>(r.fields.size())) return "";
  return PlainText(r.fields[column]);
}

std::string TrimBlanks(const std::string& s) {
  const size_t begin = s.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// Two records are the same transaction when date, stored amount and trimmed description agree. The
// category is left out, so changing it in the books does not make a line look new. The amount goes
// in as its six stored bytes, which avoids comparing rounded decimals.
std::string DuplicateKey(const MoveRecord& r) {
  std::string key(reinterpret_cast<const char*>(&r.year), 2);
  key.push_back(static_cast<char>(r.month));
  key.push_back(static_cast<char>(r.day));
  key.append(reinterpret_cast<const char*>(r.amount.bytes), 6);
  key += TrimBlanks(DescriptionText(r));
  return key;
}

// Keeps the first n characters of a UTF-8 text.
std::string FirstCharacters(const std::string& utf8, size_t n) {
  // Cuts at character boundaries: after a lead byte the continuation bytes (10xxxxxx) are taken
  // along, so a two-byte Hebrew letter is kept or dropped whole.
  size_t i = 0, count = 0;
  while (i < utf8.size() && count < n) {
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    ++count;
  }
  return utf8.substr(0, i);
}

// Counts the bytes that are not continuation bytes, which is one for each character of valid
// UTF-8.
size_t Characters(const std::string& utf8) {
  size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Days from 1 March of year 0, for distances between dates.
long DayNumber(int year, int month, int day) {
  // The year is taken to begin in March, so the leap day falls at its end and month lengths follow
  // one formula. 29 February 2000 belongs to year 1999 and gives 730484; 1 March 2000 gives 5 *
  // 146097 = 730485, the next day.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  return era * 146097L + yoe * 365L + yoe / 4 - yoe / 100 + doy;
}

long DayNumber(const MoveRecord& r) { return DayNumber(r.year, r.month, r.day); }

// Expects lowercase text and word. A word that does not begin with a Latin letter matches
// anywhere, so Hebrew words are found with a prefix attached. For a Latin word, digits beside it
// count as letters: "total 2024" matches, "total2024" does not.
bool HoldsWord(const std::string& lowerText, const std::string& word) {
  for (size_t at = lowerText.find(word); at != std::string::npos; at = lowerText.find(word, at + 1)) {
    // A Latin word stands alone ("total", not "totalenergies").
    const bool latin = word[0] >= 'a' && word[0] <= 'z';
    if (!latin) return true;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    const size_t end = at + word.size();
    if ((at == 0 || !letter(lowerText[at - 1])) && (end >= lowerText.size() || !letter(lowerText[end]))) return true;
  }
  return false;
}

// The words a layout gives are added to the built-in ones and do not replace them.
bool IsTotalsText(const std::string& description, const StatementLayout& layout) {
  const std::string lower = LowerAscii(description);
  for (const char* const* w = kTotalsWords; *w != nullptr; ++w)
    if (HoldsWord(lower, *w)) return true;
  for (const std::string& w : layout.totals)
    if (!w.empty() && HoldsWord(lower, LowerAscii(PlainText(w)))) return true;
  return false;
}

// Joins the filled fields for display. An empty result means a blank row, which is how PlanImport
// recognises one.
std::string RowText(const StatementRow& r) {
  std::string text;
  for (const std::string& f : r.fields) {
    const std::string plain = PlainText(f);
    if (plain.empty()) continue;
    if (!text.empty()) text += " | ";
    text += plain;
  }
  return text;
}

// Naming one of these columns is enough to turn off the automatic search for the main ones.
bool NamesColumns(const StatementLayout& layout) {
  return !layout.date.empty() || !layout.description.empty() || !layout.amount.empty() || !layout.debit.empty() ||
         !layout.credit.empty() || !layout.charge.empty();
}

// Compares just the leading columns, so an export with further columns after them, such as the
// linked amount, is still recognised.
bool OwnHeader(const std::vector<std::string>& headings) {
  const std::vector<std::string> own = BooksCsvHeader(false);
  return headings.size() >= own.size() && std::equal(own.begin(), own.end(), headings.begin());
}

// The columns of the layout resolved against a header row; false with the
// error when a named column is not there or the row lacks the headings.
bool ResolveColumns(const std::vector<std::string>& headings, const StatementLayout& layout, Columns& c,
                    std::string& error) {
  // With named columns, a main column left unnamed is not guessed: naming an amount but no date
  // ends in the error below. Names and columns are parallel arrays, so their entries must stay in
  // the same order.
  if (NamesColumns(layout)) {
    const std::string* names[] = {&layout.date,   &layout.description, &layout.amount,
                                  &layout.debit,  &layout.credit,      &layout.charge,
                                  &layout.currency, &layout.chargeDate};
    int* columns[] = {&c.date, &c.description, &c.amount, &c.debit, &c.credit, &c.charge, &c.currency, &c.chargeDate};
    for (size_t i = 0; i < 8; ++i)
      if ((*columns[i] = ResolveColumn(*names[i], headings, error)) == -2) return false;
  } else {
    c.date = FindHeading(headings, kDateHeadings);
    c.description = FindHeading(headings, kDescriptionHeadings);
    c.amount = FindHeading(headings, kAmountHeadings);
    c.charge = FindHeading(headings, kChargeHeadings);
    c.debit = FindHeading(headings, kDebitHeadings);
    c.credit = FindHeading(headings, kCreditHeadings);
    c.chargeDate = FindHeading(headings, kChargeDateHeadings);
    // When headings are detected and both kinds are present, the single amount or charge column
    // wins. Without this the check at the end would refuse the statement.
    if ((c.amount >= 0 || c.charge >= 0) && (c.debit >= 0 || c.credit >= 0)) c.debit = c.credit = -1;
  }
  // Currency and charge columns are looked for even when the main columns were named, because they
  // decide whether an amount is in shekels and on which date it is booked.
  if (c.currency < 0 && layout.currency.empty()) c.currency = FindHeading(headings, kCurrencyHeadings);
  c.chargeCurrency = FindHeading(headings, kChargeCurrencyHeadings);
  if (c.chargeDate < 0 && layout.chargeDate.empty()) c.chargeDate = FindHeading(headings, kChargeDateHeadings);
  if (c.charge < 0 && layout.charge.empty()) c.charge = FindHeading(headings, kChargeHeadings);
  // One heading can serve as both amount and charge, for instance when the user names the charge
  // column as the amount. It is then kept as the charge, so the currency checks for charges apply
  // to it.
  if (c.charge >= 0 && c.charge == c.amount) c.amount = -1;
  if (c.date < 0 || c.description < 0 || (c.amount < 0 && c.charge < 0 && c.debit < 0 && c.credit < 0)) {
    // PlanImport compares this text literally to add its advice on naming columns, so both places
    // must change together.
    error = "the columns of the statement are not known";
    return false;
  }
  if (c.amount >= 0 && (c.debit >= 0 || c.credit >= 0)) {
    error = "give either an amount column or debit/credit columns, not both";
    return false;
  }
  return true;
}

// Banks put account details above the table; the search for headings gives up after this many
// rows.
constexpr int kHeaderSearchRows = 40;

// A date field: text as banks write it, a workbook's date, or a serial
// number in a date column.
bool ParseDateField(const StatementTable& table, const StatementRow& r, int column, int& y, int& m, int& d,
                    std::string& why) {
  const std::string text = Field(r, column);
  // A numeric cell holds a day count whose starting point depends on the workbook, so date1904 has
  // to come from the same table as the row.
  if (column >= 0 && KindOf(r, static_cast<size_t>(column)) == CellKind::Number) {
    if (SerialDate(std::strtod(text.c_str(), nullptr), table.date1904, y, m, d)) return true;
    why = "\"" + text + "\" is not a date";
    return false;
  }
  return ParseStatementDate(text, y, m, d, why);
}

// An amount field: text, or a workbook's number rounded to the agora.
bool ParseAmountField(const StatementRow& r, int column, double& value, std::string& why, int decimals = 2) {
  const std::string text = Field(r, column);
  // Callers read false with an empty reason as an empty field and false with a reason as an
  // unreadable one, so no old reason may remain.
  why.clear();
  if (column >= 0 && KindOf(r, static_cast<size_t>(column)) == CellKind::Number) {
    const double x = std::strtod(text.c_str(), nullptr);
    // Written as a negated comparison so that a NaN is refused too.
    if (!(std::fabs(x) < 1e10)) {
      why = "\"" + text + "\" is too large for the books";
      return false;
    }
    // 12.346 becomes 1234.6, rounds to 1235 and gives 12.35. A tiny negative such as -0.004 rounds
    // to -0.0, which the next line turns into plain zero.
    value = std::round(x * 100.0) / 100.0;
    if (value == 0.0) value = 0.0;
    return true;
  }
  return ParseStatementAmount(text, value, why, decimals);
}

std::string SkipHint(const std::string& description) {
  return "; to import the rest without it, give a rule \"if " + description + "\" with \"  skip\" under it (--rules)";
}

}  // namespace

// Gives headings the same form as the names ResolveColumn and FindHeading compare them with: plain
// text in lower case.
std::vector<std::string> RowHeadings(const StatementRow& row) {
  std::vector<std::string> headings;
  for (const std::string& f : row.fields) headings.push_back(LowerAscii(PlainText(f)));
  return headings;
}

// Returns the first row in which the needed columns resolve, or -1. Columns named by number
// resolve on a row whatever it holds, which is why a heading with real text is required as well.
int FindHeaderRow(const StatementTable& table, const StatementLayout& layout) {
  const size_t last = std::min(table.rows.size(), static_cast<size_t>(kHeaderSearchRows));
  for (size_t i = 0; i < last; ++i) {
    const std::vector<std::string> headings = RowHeadings(table.rows[i]);
    if (i == 0 && OwnHeader(headings)) return 0;
    Columns c;
    std::string error;
    if (ResolveColumns(headings, layout, c, error)) {
      // A row of numbers only (columns named by number) is no header.
      bool text = false;
      for (size_t f = 0; f < headings.size(); ++f)
        if (KindOf(table.rows[i], f) == CellKind::Text && !headings[f].empty() &&
            headings[f].find_first_not_of("0123456789.,-/ ") != std::string::npos)
          text = true;
      if (text) return static_cast<int>(i);
    }
  }
  return -1;
}

void PlanImport(const std::string& text, const ImportSettings& settings, const std::vector<MoveRecord>& books,
                ImportPlan& plan) {
  std::vector<CsvRecord> records;
  std::string error;
  if (!ParseCsv(text, settings.layout.separator, records, error)) {
    // A text that cannot be split into records leaves a plan holding just that error, with nothing
    // kept from an earlier call.
    plan = ImportPlan{};
    plan.errors.push_back(error);
    return;
  }
  StatementTable table;
  // The cell kinds stay empty because CSV does not carry them; each record keeps its line number
  // for messages.
  for (CsvRecord& r : records) table.rows.push_back(StatementRow{r.line, std::move(r.fields), {}});
  PlanImport(table, settings, books, plan);
}

void PlanImport(const StatementTable& table, const ImportSettings& settings, const std::vector<MoveRecord>& books,
                ImportPlan& plan) {
  plan = ImportPlan{};
  const StatementLayout& layout = settings.layout;
  std::string error;

  // The header row: given by the rows before it, or found by its headings.
  size_t first = 0;
  if (layout.skip >= 0) {
    // A skip of 3 makes row index 3 the header and index 4 the first line read. Without a header
    // the lines begin at index 3 itself. A skip past the end is held to the row count.
    first = std::min(static_cast<size_t>(layout.skip), table.rows.size());
    if (layout.header && first < table.rows.size()) plan.headerRow = static_cast<int>(first);
  } else if (layout.header) {
    plan.headerRow = FindHeaderRow(table, layout);
  }
  std::vector<std::string> headings;
  if (plan.headerRow >= 0) headings = RowHeadings(table.rows[plan.headerRow]);
  // The tool's own export is recognised in the first row alone; it then bypasses rules, totals,
  // instalments and the sign guess.
  plan.ownFormat = plan.headerRow == 0 && OwnHeader(headings);
  Columns c;
  if (plan.ownFormat) {
    // Fixed positions in the order ExportCsv writes them. The position in MOVE.DAT (1) and the
    // category name (3) are not read, so editing them has no effect.
    c.date = 0, c.category = 2, c.description = 4, c.expense = 5, c.income = 6;
    first = 1;
  } else {
    if (layout.header && plan.headerRow < 0) {
      // Name what was found, so that the user can name the columns.
      size_t best = 0, most = 0;
      // Picks the row with the largest number of filled fields as the likely header. On a tie the
      // earlier row stays, since a later one has to hold more.
      for (size_t i = 0; i < std::min(table.rows.size(), static_cast<size_t>(kHeaderSearchRows)); ++i) {
        size_t n = 0;
        for (const std::string& h : RowHeadings(table.rows[i]))
          if (!h.empty()) ++n;
        if (n > most) most = n, best = i;
      }
      std::string found;
      if (most > 0) {
        for (const std::string& h : RowHeadings(table.rows[best]))
          if (!h.empty()) found += (found.empty() ? "" : ", ") + ("\"" + h + "\"");
      }
      plan.errors.push_back(
          "the columns of the statement are not known" +
          (found.empty() ? std::string() : " (the headings found: " + found + ")") +
          ": name them (--date-column, --description-column, and --amount-column or --debit-column/--credit-column) "
          "or give a --profile (zorvik-import --list-profiles shows them)");
      if (NamesColumns(layout)) {
        // Say which named column is missing from the likeliest row.
        Columns none;
        if (!ResolveColumns(RowHeadings(table.rows.empty() ? StatementRow{} : table.rows[best]), layout, none,
                            error) &&
            error.rfind("no column", 0) == 0)
          plan.errors.push_back(error);
      }
      return;
    }
    // Without a header row the headings are empty, so here just columns given by number can
    // resolve.
    if (!ResolveColumns(headings, layout, c, error)) {
      plan.errors.push_back(error == "the columns of the statement are not known"
                                ? error + ": name them (--date-column, --description-column, and --amount-column or "
                                          "--debit-column/--credit-column) or give a --profile"
                                : error);
      return;
    }
    if (plan.headerRow >= 0) first = static_cast<size_t>(plan.headerRow) + 1;
    // Besides the wording of the headings, a charge column or a charge date is taken as the sign
    // of a card statement. This sets the default sign below and turns on the last check for
    // doubles.
    plan.card = c.charge >= 0 || c.chargeDate >= 0 || FindHeading(headings, kCardHeadings) >= 0;
  }
  // A negative setting means the user did not say, and then the kind of statement decides.
  const bool expensesPositive = layout.expensesPositive >= 0 ? layout.expensesPositive == 1 : plan.card;

  // Every line read and checked.
  for (size_t i = first; i < table.rows.size(); ++i) {
    const StatementRow& r = table.rows[i];
    // Blank rows are dropped without being listed among the rows left out.
    if (RowText(r).empty()) continue;
    const std::string at = RowPlace(table, r.row) + ": ";
    ImportLine line;
    line.line = r.row;
    std::string description = Field(r, c.description);

    // Totals rows, and lines a rule leaves out.
    if (!plan.ownFormat) {
      // A row without a date or a description is treated like a totals row: listed as left out,
      // not reported as an error.
      if (Field(r, c.date).empty() || description.empty() || IsTotalsText(description, layout)) {
        plan.leftOut.push_back(LeftOutRow{r.row, "a totals row", RowText(r)});
        continue;
      }
      // Tested before date and amount are parsed, so a skip rule can also remove a row that would
      // otherwise fail, as SkipHint advises for foreign amounts.
      if (CategoryOf(settings.rules, description) == kSkipLine) {
        plan.leftOut.push_back(LeftOutRow{r.row, "a skip rule", RowText(r)});
        continue;
      }
    }

    int y = 0, m = 0, d = 0;
    std::string why;
    // A filled charge date comes before the purchase date; rows that leave it empty fall back to
    // the date column.
    const int dateColumn = c.chargeDate >= 0 && !Field(r, c.chargeDate).empty() ? c.chargeDate : c.date;
    if (!ParseDateField(table, r, dateColumn, y, m, d, why)) {
      plan.errors.push_back(at + why);
      continue;
    }
    double amount = 0.0;
    if (plan.ownFormat) {
      double e = 0.0, inc = 0.0;
      std::string whyE, whyI;
      // Six decimals are accepted here, since an export writes more than two when the stored
      // amount needs them.
      const bool hasE = ParseAmountField(r, c.expense, e, whyE, 6);
      const bool hasI = ParseAmountField(r, c.income, inc, whyI, 6);
      if (!whyE.empty() || !whyI.empty()) {
        plan.errors.push_back(at + (whyE.empty() ? whyI : whyE));
        continue;
      }
      // Equal flags mean that both fields are filled or neither is. Signs are refused because the
      // column already says which side the amount is on.
      if (hasE == hasI || e < 0.0 || inc < 0.0) {
        plan.errors.push_back(at + "give an expense or an income (one of the two, not negative)");
        continue;
      }
      // The books hold expenses as negative amounts: 12.50 in the expense column becomes -12.50.
      amount = hasE ? -e : inc;
    } else if (c.charge >= 0 && !Field(r, c.charge).empty()) {
      // The amount charged in shekels, whatever the purchase was made in.
      const std::string currency = Field(r, c.chargeCurrency);
      // A currency column that names another currency settles it; otherwise the amount's own text
      // is searched for one.
      const std::string foreign =
          !IsShekelCurrency(currency) ? currency : ForeignCurrencyOf(Field(r, c.charge));
      if (!foreign.empty()) {
        plan.errors.push_back(at + "the amount charged is in " + foreign + " (" + Field(r, c.charge) +
                              "), not in shekels" + SkipHint(description));
        continue;
      }
      if (!ParseAmountField(r, c.charge, amount, why)) {
        plan.errors.push_back(at + (why.empty() ? "the amount is empty" : why));
        continue;
      }
      // A card charge of 50.00 becomes -50.00, an expense, and a refund of -50.00 becomes income.
      if (expensesPositive) amount = -amount;
    } else {
      // A foreign amount with no shekel figure beside it cannot be booked.
      std::string foreign;
      const std::string currency = Field(r, c.currency);
      if (!IsShekelCurrency(currency)) foreign = currency;
      // The amount texts are searched just until a foreign currency is known; one from the
      // currency column comes first.
      for (int column : {c.amount, c.debit, c.credit})
        if (foreign.empty() && column >= 0) foreign = ForeignCurrencyOf(Field(r, column));
      if (!foreign.empty()) {
        std::string shown;
        for (int column : {c.amount, c.debit, c.credit})
          if (column >= 0 && !Field(r, column).empty()) shown = Field(r, column);
        plan.errors.push_back(at + "the amount is in " + foreign + " (" + shown +
                              ") and the statement gives no amount charged in shekels" + SkipHint(description));
        continue;
      }
      if (c.amount >= 0) {
        if (!ParseAmountField(r, c.amount, amount, why)) {
          plan.errors.push_back(at + (why.empty() ? "the amount is empty" : why));
          continue;
        }
        if (expensesPositive) amount = -amount;
      } else {
        double debit = 0.0, credit = 0.0;
        std::string whyD, whyC;
        const bool hasD = ParseAmountField(r, c.debit, debit, whyD);
        const bool hasC = ParseAmountField(r, c.credit, credit, whyC);
        if (!whyD.empty() || !whyC.empty()) {
          plan.errors.push_back(at + (whyD.empty() ? whyC : whyD));
          continue;
        }
        // One filled side is enough, and the other then counts as zero. An unreadable side was
        // already reported above and does not pass as empty.
        if (!hasD && !hasC) {
          plan.errors.push_back(at + "neither a debit nor a credit");
          continue;
        }
        // The two columns carry the direction themselves, so expensesPositive is not applied: a
        // debit of 30.00 gives -30.00.
        amount = credit - debit;
      }
    }
    // Turns the -0.0 left by negating a zero into plain zero before it is stored.
    if (amount == 0.0) amount = 0.0;

    // An instalment keeps "k/N" at the end of its description.
    std::string suffix;
    if (!plan.ownFormat) {
      // The first field that holds an instalment wins, whichever column it stands in.
      for (const std::string& f : r.fields)
        if (FindInstalment(PlainText(f), line.instalment, line.instalments)) break;
      if (line.instalment > 0) {
        // Instalment 3 of 12 gives " 3/12". The leading blank is part of the comparison, so a
        // description that already ends in " 3/12" does not get it twice.
        suffix = " " + std::to_string(line.instalment) + "/" + std::to_string(line.instalments);
        if (description.size() >= suffix.size() && description.compare(description.size() - suffix.size(),
                                                                         suffix.size(), suffix) == 0)
          suffix.clear();  // written so already
      }
    }

    // The description as the books store it.
    VisualText stored = StoredText(description + suffix);
    if (stored.fault != TextFault::None) {
      // The message is made from the description without the suffix. The suffix is plain digits
      // and a slash, so the refused character is in the description and its column fits the
      // statement's text.
      plan.errors.push_back(at + "the description " + TextFaultMessage(StoredText(description)));
      continue;
    }
    // Code page 862 uses one byte a character, so this size is the length in characters.
    if (stored.cp862.size() > static_cast<size_t>(kDescriptionLength)) {
      // Room for the suffix is set aside first: " 3/12" takes five characters, and the instalment
      // survives the cut. The cut is made in reading order, since in the stored visual order the
      // end of the bytes is where a Hebrew line begins.
      const size_t room = kDescriptionLength - Characters(suffix);
      const std::string cut = TrimBlanks(FirstCharacters(description, room));
      stored = StoredText(cut + suffix);
      plan.warnings.push_back(at + "the description is cut to " + std::to_string(kDescriptionLength) +
                              " characters: " + cut + suffix);
    } else {
      stored = StoredText(description + suffix);
    }
    // The rules see the whole description with its suffix, even when the stored one was cut.
    description = TrimBlanks(description + suffix);
    int category = 0;
    if (plan.ownFormat) {
      const std::string number = Field(r, c.category);
      // The length and digit tests come before atoi, so it gets at most three digits and cannot
      // overflow. 0 is allowed and means no category.
      if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos ||
          std::atoi(number.c_str()) > kCategoryCount) {
        plan.errors.push_back(at + "the category is a number from 0 to 100");
        continue;
      }
      category = std::atoi(number.c_str());
    } else {
      category = CategoryOf(settings.rules, description);
      // 0 means that no rule matched. If the default is 0 too, the line is reported later, and
      // just when it would really be added.
      if (category == 0) category = settings.defaultCategory;
      const std::string lower = LowerAscii(description);
      for (const std::string& p : layout.cardPayments)
        if (!p.empty() && lower.find(LowerAscii(PlainText(p))) != std::string::npos) line.cardPayment = true;
    }
    // Read back from the stored bytes, so it shows the text as the books will, including a cut.
    line.description = LogicalText(stored.cp862);
    line.record.year = static_cast<uint16_t>(y);
    line.record.month = static_cast<uint8_t>(m);
    line.record.day = static_cast<uint8_t>(d);
    // The padding does not disturb the search for doubles, because DuplicateKey trims the blanks
    // again.
    SetDescription(line.record, PadLeft(stored.cp862, kDescriptionLength));
    line.record.category = static_cast<uint8_t>(category);
    line.record.amount = ToReal48(amount);
    plan.lines.push_back(line);
  }

  // Lines already in the books, counted with their multiplicity: a line the
  // statement has twice (two bus rides of one day) is two purchases, and a
  // second import of the statement finds both in the books.
  std::map<std::string, int> inBooks;
  for (const MoveRecord& r : books) ++inBooks[DuplicateKey(r)];
  for (ImportLine& line : plan.lines) {
    // A match uses up one copy: with one such record in the books and two equal lines in the
    // statement, the first is marked and the second stays new.
    if (int& n = inBooks[DuplicateKey(line.record)]; n > 0) {
      --n;
      line.inBooks = true;
    } else if (settings.pending.claims != nullptr && settings.pending.claims(line, settings.pending.context)) {
      line.pending = true;
    }
  }

  // What is added: within the books' months and not after today (each at
  // its date, among the transactions already in the books).
  const int today = TodayMonthNumber();
  // Puts the date in one comparable number: 31 May 2024 is 20240531.
  const int todayKey = TodayYear() * 10000 + TodayMonth() * 100 + TodayDay();
  for (const ImportLine& line : plan.lines) {
    // Lines already known skip the checks below, so importing a statement again raises no errors
    // about their dates or categories.
    if (line.inBooks || line.pending) continue;
    const MoveRecord& r = line.record;
    const int m = MonthNumberOf(r.year, r.month);
    const std::string at = RowPlace(table, line.line) + ": ";
    const std::string date = DateText(r.year, r.month, r.day);
    // A negative month number is taken as a month before the first one the books cover.
    if (m < 0) {
      plan.errors.push_back(at + date + " is before the books' first month " +
                            MonthText(CalendarYear(0), CalendarMonth(0)));
    } else if (r.year * 10000 + r.month * 100 + r.day > todayKey || m > today) {
      plan.errors.push_back(at + date + " is after today's date " + DateText(TodayYear(), TodayMonth(), TodayDay()));
    } else if (r.category == 0 && !plan.ownFormat) {
      plan.errors.push_back(at + "no rule gives a category to \"" + line.description +
                            "\" (add a rule, or --default-category N)");
    } else {
      plan.toAdd.push_back(r);
    }
  }
  // Stable, so lines of one day keep the order they have in the statement.
  std::stable_sort(plan.toAdd.begin(), plan.toAdd.end(), [](const MoveRecord& a, const MoveRecord& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
  });
  // Just new lines count towards the limit; those already in the books or pending take no further
  // room.
  if (books.size() + plan.toAdd.size() > static_cast<size_t>(kMaxTransactions))
    plan.errors.push_back("MOVE.DAT is full: it holds " + std::to_string(books.size()) + " transactions and " +
                          std::to_string(plan.toAdd.size()) + " more would pass the most it can hold, " +
                          std::to_string(kMaxTransactions));
  if (plan.ownFormat) return;

  // A statement that books nothing but income has its signs the wrong way
  // round, as a card statement read without --expenses-positive would.
  bool anyExpense = false;
  // A zero amount does not count as an expense, so a statement of income and zero lines still
  // gives the warning.
  for (const ImportLine& line : plan.lines)
    if (IsExpense(line.record.amount) && ToDouble(line.record.amount) != 0.0) anyExpense = true;
  if (!plan.lines.empty() && !anyExpense)
    plan.warnings.push_back(
        std::string("every line of the statement would be booked as income") +
        (expensesPositive ? "" : "; if its charges are positive (a card statement), give --expenses-positive"));

  // Lines that look like an entry typed by hand: the same amount within
  // three days under another description. Listed, not left out.
  for (const ImportLine& line : plan.lines) {
    if (line.inBooks || line.pending) continue;
    const long day = DayNumber(line.record);
    for (const MoveRecord& b : books) {
      // The stored amounts must be equal exactly, sign included, while the dates may lie three
      // days apart either way, also across a month's end.
      if (b.amount != line.record.amount || std::labs(DayNumber(b) - day) > 3) continue;
      // The same description on a nearby date is taken as a separate purchase, not as a double.
      if (TrimBlanks(DescriptionText(b)) == TrimBlanks(DescriptionText(line.record))) continue;
      plan.warnings.push_back(RowPlace(table, line.line) + ": a possible double of " +
                              DateText(b.year, b.month, b.day) + " \"" + LogicalText(DescriptionText(b)) + "\" " +
                              AmountText(ToDouble(b.amount)) + " already in the books");
      // One warning a line is enough, even when several records fit.
      break;
    }
  }

  // The bank's monthly debit for a card company repeats the card's lines.
  auto isCardPayment = [&](const MoveRecord& r) {
    const std::string lower = LowerAscii(LogicalText(DescriptionText(r)));
    for (const std::string& p : layout.cardPayments)
      if (!p.empty() && lower.find(LowerAscii(PlainText(p))) != std::string::npos) return true;
    return false;
  };
  std::map<long, double> expensesByDay;  // books and import, the card company's debits left out
  // The cast gives both pointers the same type, which the braced list needs. Lines already in the
  // books are counted through books and are absent from toAdd, so they are summed once.
  for (const std::vector<MoveRecord>* list : {&books, static_cast<const std::vector<MoveRecord>*>(&plan.toAdd)})
    for (const MoveRecord& r : *list)
      if (IsExpense(r.amount) && !isCardPayment(r)) expensesByDay[DayNumber(r)] += ToDouble(r.amount);
  for (const ImportLine& line : plan.lines) {
    if (!line.cardPayment) continue;
    const long day = DayNumber(line.record);
    const double amount = ToDouble(line.record.amount);
    // Looks at seven days, three on either side. Card lines of -100.00 and -200.00 on the 10th
    // match a debit of -300.00 on the 12th. The tolerance of half an agora absorbs the rounding of
    // summed doubles.
    for (long other = day - 3; other <= day + 3; ++other) {
      const auto found = expensesByDay.find(other);
      if (found != expensesByDay.end() && std::fabs(found->second - amount) < 0.005) {
        plan.warnings.push_back(RowPlace(table, line.line) + ": the card company's debit \"" + line.description +
                                "\" " + AmountText(amount) +
                                " equals the card lines in the books of one day: both the card statement and the "
                                "bank's debit for it are imported, so these purchases count twice");
        break;
      }
    }
  }
  // The reverse case: the card statement is being imported and the bank's debit is already in the
  // books.
  if (plan.card) {
    // Sums run by day and include refunds: -120.00 and 20.00 give -100.00, the figure looked for
    // in the books.
    std::map<long, double> byDay;
    for (const ImportLine& line : plan.lines)
      if (!line.pending) byDay[DayNumber(line.record)] += ToDouble(line.record.amount);
    for (const auto& [day, sum] : byDay) {
      // A day whose refunds reach or exceed its charges is passed over, since the sum sought is a
      // debit.
      if (sum >= 0.0) continue;
      for (const MoveRecord& b : books)
        if (std::labs(DayNumber(b) - day) <= 3 && std::fabs(ToDouble(b.amount) - sum) < 0.005) {
          plan.warnings.push_back("the books hold " + DateText(b.year, b.month, b.day) + " \"" +
                                  LogicalText(DescriptionText(b)) + "\" " + AmountText(ToDouble(b.amount)) +
                                  ", the sum of this card statement's lines of one day: if it is the bank's debit "
                                  "for the card, both are imported and these purchases count twice");
          break;
        }
    }
  }
}
