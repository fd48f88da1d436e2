// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's figures (--data) against the program's own screens for the
// same books and range: the table by months, the table by years, the table
// by categories, the overall summary (for today's month and year, which the
// chart counts so far) and one category's list of transactions, with index
// linking on and off.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_run.h"
#include "core/store/journal.h"
#include "tools/chart/chart_draw.h"
#include "support/headless_fixture.h"

namespace {

// Row labels of the overall summary (visual order, as the screen shows them).
constexpr const char* kMonthSumLabel = "ישדוח םוכיס";
constexpr const char* kYearSumLabel = "יתנש םוכיס";

bool IsDigitAt(const std::string& s, size_t i) { return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); }

// Whether s[from, to) is all digits (and not empty).
bool AllDigits(const std::string& s, size_t from, size_t to) {
  if (from >= to || to > s.size()) return false;
  for (size_t i = from; i < to; ++i)
    if (!IsDigitAt(s, i)) return false;
  return true;
}

// The month "m/yy" at the start of a cell of the table by months ("3/24 ..."),
// or "" when the cell does not start with one.
std::string MonthAtStart(const std::string& cell) {
  const size_t slash = cell.find('/');
  if (slash == std::string::npos || slash < 1 || slash > 2 || !AllDigits(cell, 0, slash)) return "";
  if (!AllDigits(cell, slash + 1, slash + 3) || cell.size() < slash + 4 || cell[slash + 3] != ' ') return "";
  return cell.substr(0, slash + 3);
}

// A year of the table by years: 19xx or 20xx.
bool IsYearCell(const std::string& cell) {
  return cell.size() == 4 && AllDigits(cell, 0, 4) && (cell.starts_with("19") || cell.starts_with("20"));
}

// Every '%' followed by blanks, with the blanks, replaced by `with`.
std::string ReplacePercentAndBlanks(const std::string& text, const std::string& with) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t end = i + 1;
    if (text[i] == '%')
      while (end < text.size() && text[end] == ' ') ++end;
    if (text[i] == '%' && end > i + 1) out += with;
    else out += text.substr(i, end - i);
    i = end;
  }
  return out;
}

// A category cell, its name then its number (up to three digits, blanks
// between): the name and the number, or false.
bool SplitCategoryCell(const std::string& cell, std::string& name, std::string& number) {
  size_t digits = cell.size();
  while (digits > 0 && cell.size() - digits < 3 && IsDigitAt(cell, digits - 1)) --digits;
  if (digits == cell.size()) return false;
  number = cell.substr(digits);
  size_t end = digits;
  while (end > 0 && cell[end - 1] == ' ') --end;
  name = cell.substr(0, end);
  return true;
}

// A date cell "d/m/yyyy": its day, month and year, or false.
bool SplitDateCell(const std::string& cell, int& day, int& month, int& year) {
  const size_t first = cell.find('/');
  const size_t second = first == std::string::npos ? std::string::npos : cell.find('/', first + 1);
  if (second == std::string::npos || first > 2 || second - first - 1 > 2 || cell.size() - second - 1 != 4 ||
      !AllDigits(cell, 0, first) || !AllDigits(cell, first + 1, second) || !AllDigits(cell, second + 1, cell.size()))
    return false;
  day = std::stoi(cell.substr(0, first));
  month = std::stoi(cell.substr(first + 1, second - first - 1));
  year = std::stoi(cell.substr(second + 1));
  return true;
}

// An amount as a table cell shows it: blank for zero.
std::string Shown(const std::string& amount) { return amount == "0.00" ? "" : AsTableCell(amount); }

// The expense, income and balance cells of a summary row, by its label.
struct SummaryRow {
  std::string expense, income, balance;
};
SummaryRow FindSummaryRow(const std::vector<std::string>& screen, const std::string& label) {
  for (const std::string& row : screen) {
    const std::vector<std::string> cells = Cells(row);
    for (size_t i = 3; i < cells.size(); ++i)
      if (cells[i] == label) return {cells[i - 1], cells[i - 2], cells[i - 3]};
  }
  ADD_FAILURE() << "no summary row " << label;
  return {};
}

class ChartTables : public ChartRun, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ChartRun::SetUp();
    BooksSpec plan;
    plan.seed = 7;
    plan.transactions = 300;
    plan.namedCategories = 20;
    PutBooks(plan);
  }
  bool Linked() const { return GetParam(); }
  // Keys that switch the program's linking off first, when the chart is nominal.
  std::string Keys(const std::string& keys) const { return (Linked() ? "" : "F10 F1 Esc ") + keys; }
  std::string Args(const std::string& args) const { return args + (Linked() ? " --linked" : ""); }
};

TEST_P(ChartTables, MonthsEqualTheTableByMonthsAndTodaysMonthTheSummary) {
  const auto screens = Zorvik(Keys("F2 dump F2 dump PgUp dump"));
  ASSERT_GE(screens.size(), 3u);
  // month "m/yy" -> cells of its row
  std::map<std::string, std::vector<std::string>> table;
  for (size_t s = 1; s <= 2; ++s)
    for (const std::string& row : screens[s]) {
      const std::vector<std::string> cells = Cells(row);
      if (cells.size() < 8) continue;
      const std::string month = MonthAtStart(cells[7]);
      if (!month.empty()) table[month] = cells;
    }

  const std::vector<CsvRow> data = ChartData(Args("months"));
  ASSERT_EQ(data.size(), 23u);  // May 2022 to March 2024
  int compared = 0;
  for (const CsvRow& r : data) {
    const std::string& label = r.at("month");
    const std::string key = std::to_string(std::stoi(label.substr(5, 2))) + "/" + label.substr(2, 2);
    if (r.at("so_far") == "1") {
      EXPECT_EQ(label, "2024-03");
      const SummaryRow now = FindSummaryRow(screens[0], kMonthSumLabel);
      EXPECT_EQ(AsTableCell(r.at("expense")), now.expense);
      EXPECT_EQ(AsTableCell(r.at("income")), now.income);
      EXPECT_EQ(AsTableCell(r.at("balance")), now.balance);
      continue;
    }
    ASSERT_TRUE(table.count(key)) << key;
    const std::vector<std::string>& cells = table[key];
    EXPECT_EQ(Shown(r.at("expense")), cells[6]) << key;
    EXPECT_EQ(Shown(r.at("income")), cells[5]) << key;
    EXPECT_EQ(AsTableCell(r.at("balance")), cells[4]) << key;
    const std::string index = r.at("index_change") == "0.000" ? "" : "%  " + r.at("index_change");
    EXPECT_EQ(ReplacePercentAndBlanks(index, "% "), ReplacePercentAndBlanks(cells[3], "% ")) << key;
    ++compared;
  }
  EXPECT_EQ(compared, 22);
}

TEST_P(ChartTables, YearsEqualTheTableByYearsAndThisYearTheSummary) {
  const auto screens = Zorvik(Keys("F2 dump F1 PgUp dump"));
  ASSERT_GE(screens.size(), 2u);
  std::map<std::string, std::vector<std::string>> table;  // year -> cells before it
  for (const std::string& row : screens[1]) {
    const std::vector<std::string> cells = Cells(row);
    for (size_t i = 5; i < cells.size(); ++i)
      if (IsYearCell(cells[i])) table[cells[i]] = std::vector<std::string>(cells.begin(), cells.begin() + i);
  }
  const std::vector<CsvRow> data = ChartData(Args("years"));
  ASSERT_EQ(data.size(), 3u);
  for (const CsvRow& r : data) {
    if (r.at("so_far") == "1") {
      EXPECT_EQ(r.at("year"), "2024");
      const SummaryRow year = FindSummaryRow(screens[0], kYearSumLabel);
      EXPECT_EQ(AsTableCell(r.at("expense")), year.expense);
      EXPECT_EQ(AsTableCell(r.at("income")), year.income);
      EXPECT_EQ(AsTableCell(r.at("balance")), year.balance);
      continue;
    }
    ASSERT_TRUE(table.count(r.at("year"))) << r.at("year");
    const std::vector<std::string>& cells = table[r.at("year")];
    const size_t n = cells.size();
    EXPECT_EQ(Shown(r.at("expense")), cells[n - 1]);
    EXPECT_EQ(Shown(r.at("income")), cells[n - 2]);
    EXPECT_EQ(AsTableCell(r.at("balance")), cells[n - 3]);
    EXPECT_EQ(ReplacePercentAndBlanks(cells[n - 4], ""), r.at("index_change"));
  }
}

TEST_P(ChartTables, CategoriesEqualTheTableByCategories) {
  const auto screens = Zorvik(Keys("F3 F3 dump PgDn dump PgDn dump PgDn dump PgDn dump PgDn dump PgDn dump"));
  ASSERT_GE(screens.size(), 7u);
  std::map<std::string, std::vector<std::string>> table;  // number -> cells
  for (size_t s = 0; s < 7; ++s)
    for (const std::string& row : screens[s]) {
      const std::vector<std::string> cells = Cells(row);
      std::string name, number;
      if (cells.size() >= 7 && SplitCategoryCell(cells[6], name, number) && (!cells[4].empty() || !cells[5].empty()))
        table[number] = {cells[5], cells[4], cells[3], name};  // expense, income, balance, name
    }
  ASSERT_GE(table.size(), 15u);

  const std::vector<CsvRow> data = ChartData(Args("categories"));
  EXPECT_EQ(data.size(), table.size());
  double previous = INFINITY;
  for (const CsvRow& r : data) {
    ASSERT_TRUE(table.count(r.at("category"))) << r.at("category");
    const std::vector<std::string>& cells = table[r.at("category")];
    EXPECT_EQ(Shown(r.at("expense")), cells[0]) << r.at("category");
    EXPECT_EQ(Shown(r.at("income")), cells[1]) << r.at("category");
    EXPECT_EQ(AsTableCell(r.at("balance")), cells[2]) << r.at("category");
    // The name in reading order: the screen's letters from right to left.
    std::string reversed;
    for (size_t i = cells[3].size(); i > 0;) {
      size_t start = i - 1;
      while (start > 0 && (static_cast<unsigned char>(cells[3][start]) & 0xC0) == 0x80) --start;
      reversed += cells[3].substr(start, i - start);
      i = start;
    }
    EXPECT_EQ(r.at("name"), reversed) << r.at("category");
    // Largest expense first.
    const double expense = Number(r.at("expense"));
    EXPECT_LE(expense, previous);
    previous = expense;
  }
}

TEST_P(ChartTables, OneCategorysMonthsEqualTheSumsOfItsList) {
  const auto screens = Zorvik(Keys("F3 F1 \"3\" Enter dump PgUp dump PgUp dump PgUp dump PgUp dump"));
  ASSERT_GE(screens.size(), 2u);
  std::set<std::string> seen;
  struct Sums {
    double expense = 0, income = 0;
    int rows = 0;
  };
  std::map<std::string, Sums> months;  // YYYY-MM
  for (const auto& screen : screens)
    for (const std::string& row : screen) {
      const std::vector<std::string> cells = Cells(row);
      int day = 0, month = 0, year = 0;
      if (cells.size() < 10 || !SplitDateCell(cells[cells.size() - 2], day, month, year) || !seen.insert(row).second)
        continue;
      char key[16];
      std::snprintf(key, sizeof key, "%04d-%02d", year, month);
      months[key].income += Number(cells[2]);
      months[key].expense += Number(cells[3]);
      ++months[key].rows;
    }
  ASSERT_FALSE(months.empty());

  const std::vector<CsvRow> data = ChartData(Args("category 3"));
  ASSERT_EQ(data.size(), 23u);
  int withTransactions = 0;
  for (const CsvRow& r : data) {
    const Sums s = months.count(r.at("month")) ? months[r.at("month")] : Sums{};
    // The list rounds each transaction to cents, the chart the month's sum.
    const double slack = 0.005 * s.rows + 1e-6;
    EXPECT_NEAR(Number(r.at("expense")), s.expense, slack) << r.at("month");
    EXPECT_NEAR(Number(r.at("income")), s.income, slack) << r.at("month");
    withTransactions += s.rows > 0;
  }
  EXPECT_EQ(withTransactions, static_cast<int>(months.size()));
}

INSTANTIATE_TEST_SUITE_P(Linking, ChartTables, ::testing::Values(true, false),
                         [](const auto& tested) { return tested.param ? "Linked" : "Nominal"; });

TEST_F(ChartRun, BothHoldsTheNominalAndTheLinkedFigures) {
  BooksSpec plan;
  plan.transactions = 120;
  PutBooks(plan);
  const std::vector<CsvRow> both = ChartData("months --both");
  const std::vector<CsvRow> nominal = ChartData("months");
  const std::vector<CsvRow> linked = ChartData("months --linked");
  ASSERT_EQ(both.size(), nominal.size());
  ASSERT_EQ(both.size(), linked.size());
  bool differ = false;
  for (size_t i = 0; i < both.size(); ++i) {
    for (const char* column : {"expense", "income", "balance"}) {
      EXPECT_EQ(both[i].at(column), nominal[i].at(column));
      EXPECT_EQ(both[i].at(std::string(column) + "_linked"), linked[i].at(column));
      differ = differ || nominal[i].at(column) != linked[i].at(column);
    }
  }
  EXPECT_TRUE(differ);  // the books carry index changes
}

}  // namespace

namespace {

// Months the program has not stored yet (it stores them at its next start)
// are counted from MOVE.DAT as it will count them: every chart gives the
// figures it gives once the program has stored them, and nothing is
// written.
TEST_F(ChartRun, MonthsNotStoredYetCountAsTheProgramWillStoreThem) {
  BooksSpec plan;
  plan.transactions = 200;
  plan.storedMonths = 20;  // May 2022 to December 2023; January and February 2024 not yet
  PutBooks(plan);
  const std::string index = headless_test::ReadWholeFile(Path("INDEX.DAT"));
  const char* kinds[] = {"months", "years", "categories", "category 1", "category 2", "months --linked",
                         "categories --from 2024-01 --to 2024-02 --both"};
  std::map<std::string, ChartResult> before;
  for (const char* kind : kinds) before[kind] = Chart(std::string(kind) + " --data");
  EXPECT_NE(before["months"].out.find("\n2024-02,"), std::string::npos);
  EXPECT_EQ(before["months"].out.find("\n2024-02,0.00,0.00,0.00,"), std::string::npos) << before["months"].out;
  EXPECT_EQ(headless_test::ReadWholeFile(Path("INDEX.DAT")), index);

  Zorvik("");  // start-up stores them
  ASSERT_NE(headless_test::ReadWholeFile(Path("INDEX.DAT")), index);
  for (const char* kind : kinds) {
    const ChartResult after = Chart(std::string(kind) + " --data");
    EXPECT_EQ(after.status, 0) << kind << ": " << after.err;
    EXPECT_EQ(before[kind].status, 0) << kind << ": " << before[kind].err;
    EXPECT_EQ(before[kind].err, "") << kind;
    EXPECT_EQ(before[kind].out, after.out) << kind;
  }
}

// A change cut short waits in the journal: the chart refuses the half-done
// books and names the fix; a torn journal (a change never begun) is no
// obstacle.
TEST_F(ChartRun, AChangeWaitingToBeCompletedIsNotRead) {
  BooksSpec plan;
  plan.transactions = 100;
  PutBooks(plan);
  const std::string journal = EncodeJournal({WriteEntry("REMAINDER.DAT", 0, "12345678", 8, true)});
  ASSERT_TRUE(headless_test::WriteWholeFile(Path("ZORVIK.JNL"), journal));
  ChartResult r = Chart("months --data");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("start ZORVIK there once to complete it"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  ASSERT_TRUE(headless_test::WriteWholeFile(Path("ZORVIK.JNL"), journal.substr(0, journal.size() - 3)));
  r = Chart("months --data");
  EXPECT_EQ(r.status, 0) << r.err;
}

// No text of any chart is drawn smaller than the least size, however many
// rows it holds (the font sizes read from the PDF's text matrices).
TEST_F(ChartRun, NoTextIsSmallerThanTheLeastSize) {
  BooksSpec plan;
  plan.transactions = 3000;
  plan.namedCategories = 100;
  PutBooks(plan);
  for (const char* kind : {"categories", "months", "years", "index"}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(Chart(std::string(kind) + " -o sizes.pdf").status, 0);
    const ChartResult sizes = Shell(
        "python3 -c \"import re, zlib; d = open('sizes.pdf', 'rb').read(); "
        "s = [float(m.group(1)) for b in re.findall(rb'stream\\r?\\n(.*?)endstream', d, re.S) "
        "for t in [zlib.decompress(b)] for m in re.finditer(rb'([0-9.]+) 0 0 -?[0-9.]+ [-0-9.]+ [-0-9.]+ Tm', t)]; "
        "print(len(s), min(s))\"");
    ASSERT_EQ(sizes.status, 0) << sizes.err;
    int count = 0;
    double least = 0;
    ASSERT_EQ(std::sscanf(sizes.out.c_str(), "%d %lf", &count, &least), 2) << sizes.out;
    EXPECT_GT(count, 10);
    EXPECT_GE(least, kChartMinTextSize - 0.01);
  }
}

// Books with nothing in the range: every kind says so with status 2.
TEST_F(ChartRun, FreshBooksHaveNothingToDraw) {
  BooksSpec plan;
  plan.transactions = 0;
  PutBooks(plan);
  for (const char* kind : {"months", "years", "categories", "category 1"})
    for (const char* output : {"--data", "-o chart.png"}) {
      const ChartResult r = Chart(std::string(kind) + " " + output);
      EXPECT_EQ(r.status, 2) << kind << " " << output << ": " << r.err;
      EXPECT_NE(r.err.find("nothing to draw in "), std::string::npos) << kind << ": " << r.err;
      EXPECT_EQ(r.out, "") << kind;
    }
  EXPECT_FALSE(std::filesystem::exists(Path("chart.png")));
}

}  // namespace

namespace {

// While ZORVIK writes (it holds the operation lock ZORVIK.LCK exclusively
// for the operation), the chart waits and reads the books after it.
TEST_F(ChartRun, WaitsForAnOperationUnderWayBeforeReading) {
  BooksSpec plan;
  plan.transactions = 100;
  PutBooks(plan);
  const ChartResult r = Shell(
      "(flock -x ZORVIK.LCK sh -c 'touch held; sleep 2; touch released') & "
      "while [ ! -e held ]; do sleep 0.05; done; '" CHART_BIN "' months --data --date " + today_ +
      " >months.csv && test -e released");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(headless_test::ReadWholeFile(Path("months.csv")).find("2024-03,"), std::string::npos);
}

}  // namespace
