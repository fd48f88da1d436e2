// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-export on generated books: the journal read by the real ledger and
// hledger gives the program's own table by categories and table by months
// (the program driven headless, index linking switched off); the CSV reads
// back in Python's csv module with the figures of MOVE.DAT.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp862.h"
#include "support/books_generator.h"
#include "tools/common/csv.h"
#include "tools/common/visual_text.h"
#include "tools_fixture.h"

namespace {

using Cents = std::map<std::string, long long>;

// Exports generated books and checks the result against other readers of the same data. For the
// journals, the program's dumped screens are cut into cells and turned into a map of whole cents
// by account or by month; the reports of ledger and hledger are parsed into the same kind of map,
// so one comparison covers all the figures. For the CSV, a Python script reads the file back and
// its lines are compared with MOVE.DAT. Other tests cover awkward names, held books, output paths
// and refused arguments.
long long ToCents(std::string text) {
  // In an all-blank cell the search gives npos and this erase empties the text; the next line then
  // erases from npos + 1, which is 0, and the cell counts as 0 cents.
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.empty()) return 0;
  // Rounded because cents are not exact in binary: 0.29 * 100 comes out just under 29, and cutting
  // it off would give 28.
  return std::llround(std::strtod(text.c_str(), nullptr) * 100.0);
}

// The cells of a screen row between the table's "│" rules.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  const std::string rule = "│";
  size_t at = 0;
  for (size_t next = row.find(rule); next != std::string::npos; next = row.find(rule, at)) {
    cells.push_back(row.substr(at, next - at));
    at = next + rule.size();
  }
  cells.push_back(row.substr(at));
  return cells;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ExportRun : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    plan_.transactions = 3000;
    MakeHousehold(plan_);
  }

  // The program's table by categories over the whole history, linking off:
  // "expenses:<name>" and "income:<name>" in cents, as a journal names them.
  Cents ProgramCategoryTable() {
    int status = -1;
    // Seven pages are dumped in one run. A category that shows on more than one sets the same key
    // again, as the figures are assigned and not added.
    const std::string screens =
        Program("F10 F1 Esc F3 F3 dump PgDn dump PgDn dump PgDn dump PgDn dump PgDn dump PgDn dump Esc Esc Esc \"F\"",
                &status);
    EXPECT_EQ(status, 0);
    Cents table;
    for (const std::string& row : Lines(screens)) {
      const std::vector<std::string> c = Cells(row);
      if (c.size() != 7) continue;
      const std::string category = cp862::FromUtf8(c[5]);
      // In code page 862 a character is one byte, so columns can be counted: ten of name, then
      // four that may hold only digits and spaces. A heading with letters there is skipped.
      if (category.size() != 14 || category.find_first_not_of(" 0123456789", 10) != std::string::npos) continue;
      const std::string name = LogicalText(category.substr(0, 10));
      if (const long long e = ToCents(c[4])) table["expenses:" + name] = e;
      // A journal books income as a negative amount, so the sign is turned: 1200.00 in this column
      // becomes -120000. Zero cells are left out, as ledger and hledger leave out accounts at
      // zero.
      if (const long long i = ToCents(c[3])) table["income:" + name] = -i;
    }
    return table;
  }

  // The program's table by months, every past month, linking off:
  // "YYYY-MM expenses" and "YYYY-MM income" in cents.
  Cents ProgramMonthTable() {
    std::string keys = "F10 F1 Esc F2 F2";
    // Goes back sixteen pages, then dumps the page it reached and the fifteen after it. Months
    // that show on two pages set the same keys again.
    for (int i = 0; i < 16; ++i) keys += " PgUp";
    keys += " dump";
    for (int i = 0; i < 15; ++i) keys += " PgDn dump";
    int status = -1;
    const std::string screens = Program(keys + " Esc Esc Esc \"F\"", &status);
    EXPECT_EQ(status, 0);
    Cents table;
    for (const std::string& row : Lines(screens)) {
      const std::vector<std::string> c = Cells(row);
      if (c.size() != 8) continue;
      const std::string month = c[6].substr(0, 5);  // " 6/05"
      if (month[2] != '/') continue;
      char key[16];
      // " 6/05" gives the year 5 from the text after the slash and the month 6 from the first two
      // characters, so the key starts "2005-06".
      std::snprintf(key, sizeof key, "%04d-%02d", 2000 + std::atoi(month.substr(3).c_str()),
                    std::atoi(month.substr(0, 2).c_str()));
      if (const long long e = ToCents(c[5])) table[std::string(key) + " expenses"] = e;
      if (const long long i = ToCents(c[4])) table[std::string(key) + " income"] = -i;
    }
    return table;
  }

  // Kept as a member so that the CSV test can generate the same household again and read its
  // index.
  HouseholdSpec plan_;
};

TEST_F(ExportRun, LedgerAndHledgerGiveTheProgramsTableByCategories) {
  ASSERT_EQ(Export("--format ledger -o books.ledger").status, 0);
  const Cents program = ProgramCategoryTable();
  // Without this floor, screens that could not be parsed would give an empty map, which an empty
  // report would match.
  ASSERT_GE(program.size(), 20u);  // most of the categories the household uses

  const ToolRun ledger = Shell("ledger -f books.ledger bal --flat --no-total ^expenses ^income -F "
                               "'%(quantity(display_total))\\t%(account)\\n'");
  ASSERT_EQ(ledger.status, 0) << ledger.err;
  Cents fromLedger;
  for (const std::string& line : Lines(ledger.out)) {
    const size_t tab = line.find('\t');
    fromLedger[line.substr(tab + 1)] = ToCents(line.substr(0, tab));
  }
  EXPECT_EQ(fromLedger, program);

  const ToolRun hledger = Shell("hledger -f books.ledger bal expenses income --flat --no-total -O csv");
  ASSERT_EQ(hledger.status, 0) << hledger.err;
  std::vector<CsvRecord> rows;
  std::string error;
  ASSERT_TRUE(ParseCsv(hledger.out, ',', rows, error)) << error;
  Cents fromHledger;
  for (size_t i = 1; i < rows.size(); ++i) fromHledger[rows[i].fields[0]] = ToCents(rows[i].fields[1]);
  EXPECT_EQ(fromHledger, program);

  const ToolRun check = Shell("hledger -f books.ledger check accounts");
  EXPECT_EQ(check.status, 0) << check.err;
}

TEST_F(ExportRun, LedgerAndHledgerGiveTheProgramsTableByMonths) {
  // The table shows stored months only: the journal runs to last month.
  ASSERT_EQ(Export("--format hledger --to 2025-05 -o books.journal").status, 0);
  const Cents program = ProgramMonthTable();
  ASSERT_GE(program.size(), 400u);  // 240 months, nearly all with both

  // Depth 1 folds the accounts into expenses and income, so each line is a key such as "2005-06
  // expenses", a tab and the month's sum, matching the keys of ProgramMonthTable.
  const ToolRun ledger = Shell("ledger -f books.journal reg -M --depth 1 ^expenses ^income -F "
                               "'%(format_date(date, \"%Y-%m\")) %(account)\\t%(quantity(display_amount))\\n'");
  ASSERT_EQ(ledger.status, 0) << ledger.err;
  Cents fromLedger;
  for (const std::string& line : Lines(ledger.out)) {
    const size_t tab = line.find('\t');
    if (const long long v = ToCents(line.substr(tab + 1))) fromLedger[line.substr(0, tab)] = v;
  }
  EXPECT_EQ(fromLedger, program);

  const ToolRun hledger = Shell("hledger -f books.journal bal -M --depth 1 expenses income --no-total -O csv");
  ASSERT_EQ(hledger.status, 0) << hledger.err;
  std::vector<CsvRecord> rows;
  std::string error;
  ASSERT_TRUE(ParseCsv(hledger.out, ',', rows, error)) << error;
  Cents fromHledger;
  // hledger gives a row for each account and a column for each month, so the column's heading and
  // the row's first field make the key. Both loops start at 1 to pass over the headings, and zero
  // cells are skipped because the program's map has none.
  for (size_t r = 1; r < rows.size(); ++r)
    for (size_t m = 1; m < rows[r].fields.size(); ++m)
      if (const long long v = ToCents(rows[r].fields[m])) fromHledger[rows[0].fields[m] + " " + rows[r].fields[0]] = v;
  EXPECT_EQ(fromHledger, program);
}

TEST_F(ExportRun, TheJournalKeepsTheBalanceAndPassesHledgersChecks) {
  ASSERT_EQ(Export("--format ledger -o books.ledger").status, 0);
  const ToolRun check = Shell("hledger -f books.ledger check accounts");
  EXPECT_EQ(check.status, 0) << check.err;
  // assets:bank ends on the balance the program keeps in REMAINDER.DAT.
  const RemainderRecord balance = DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(Read("REMAINDER.DAT").data()));
  const ToolRun bank = Shell("ledger -f books.ledger bal --flat --no-total ^assets -F '%(quantity(display_total))\\n'");
  ASSERT_EQ(bank.status, 0) << bank.err;
  EXPECT_EQ(ToCents(bank.out), std::llround(ToDouble(balance.balance) * 100.0));
}

TEST_F(ExportRun, AwkwardNamesAndDescriptionsStaySafeInTheJournal) {
  // Names a journal would read as structure, two categories of one name, a
  // blank one; descriptions that start like a mark, a code or a comment.
  std::string names = Read("OBJECT.LST");
  auto setName = [&](int c, std::string_view visual) {
    // Overwrites one record in place: the names lie one after another from category 0, so category
    // 6 starts at 6 * kObjectNameSize.
    const ObjectName n = MakeObjectName(visual);
    EncodeObjectName(n, reinterpret_cast<uint8_t*>(names.data()) + c * kObjectNameSize);
  };
  // The bytes are in visual order. Read logically the name starts with #, ; and a space; in the
  // account wanted below each sign, bracket and colon has become an underscore, while the space
  // stays.
  setName(6, "(ב:א) ;#"_cp);
  setName(7, "הריד"_cp);
  // The same name as category 7. Both accounts must then carry their category number, c7 and c8,
  // or their sums would fall together; the blank name leaves c9 alone.
  setName(8, "הריד"_cp);
  setName(9, "          "_cp);
  Put("OBJECT.LST", names);
  std::vector<MoveRecord> moves = Moves();
  SetDescription(moves[0], "*  ; [x] (1)"_cp);
  SetDescription(moves[1], "!"_cp);
  SetDescription(moves[2], ""_cp);
  Put("MOVE.DAT", MoveFileBytes(moves));

  ASSERT_EQ(Export("--format ledger -o books.ledger").status, 0);
  const ToolRun check = Shell("hledger -f books.ledger check accounts");
  EXPECT_EQ(check.status, 0) << check.err;
  const ToolRun ledger = Shell("ledger -f books.ledger bal --flat --no-total ^expenses ^income -F '%(account)\\n'");
  ASSERT_EQ(ledger.status, 0) << ledger.err;
  const std::vector<std::string> accounts = Lines(ledger.out);
  for (const char* want : {"expenses:__ _א_ב_", "expenses:דירה c7", "expenses:דירה c8", "expenses:c9"})
    EXPECT_NE(std::find(accounts.begin(), accounts.end(), want), accounts.end()) << want << "\n" << ledger.out;
  // Every transaction is there: the totals still balance to the last cent.
  const ToolRun all = Shell("ledger -f books.ledger bal --flat -F '%(quantity(display_total))\\n' ^expenses ^income ^assets ^equity");
  ASSERT_EQ(all.status, 0) << all.err;
  // Without --no-total the last line is the grand total, so back() reads the sum over all the
  // accounts asked for.
  EXPECT_EQ(ToCents(Lines(all.out).back()), 0);
}

TEST_F(ExportRun, TheCsvReadsBackInPythonWithTheFiguresOfTheBooks) {
  ASSERT_EQ(Export("--linked-to 2025-06 -o books.csv").status, 0);
  // The script prints income minus expense and the linked amount in cents, with the description
  // last, in the order of the expected line below. It also demands eight fields and exactly one of
  // expense and income in each row.
  Put("read.py", R"(import csv, sys
with open("books.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
print("|".join(rows[0]))
for r in rows[1:]:
    assert len(r) == 8, r
    expense = round(float(r[5]) * 100) if r[5] else 0
    income = round(float(r[6]) * 100) if r[6] else 0
    assert (r[5] == "") != (r[6] == ""), r
    print(r[0], r[1], r[2], income - expense, round(float(r[7]) * 100), r[4], sep="|")
)");
  const ToolRun python = Shell("python3 read.py");
  ASSERT_EQ(python.status, 0) << python.err;
  const std::vector<std::string> lines = Lines(python.out);
  const std::vector<MoveRecord> moves = Moves();
  ASSERT_EQ(lines.size(), moves.size() + 1);
  EXPECT_EQ(lines[0], "date|position|category|category_name|description|expense|income|linked");

  // The linked amount: the amount times the compounded index changes from
  // its month up to (not including) June 2025, as the linked screens count.
  const GeneratedBooks books = GenerateHouseholdBooks(plan_);
  std::vector<double> factor(241, 1.0);
  // Runs backwards, each month building on the next: with changes of 1 and 2 percent in months 238
  // and 239, factor[239] is 1.02 and factor[238] is 1.0302. factor[240], June 2025, stays 1.
  for (int m = 239; m >= 0; --m) factor[m] = factor[m + 1] * (1.0 + ToDouble(books.index[m].indexChange) / 100.0);
  for (size_t i = 0; i < moves.size(); ++i) {
    const MoveRecord& r = moves[i];
    // Months count from June 2005, which gives 0; June 2025 gives 20 * 12 + 6 - 6 = 240, the last
    // of the 241 factors.
    const int m = (r.year - 2005) * 12 + r.month - 6;
    char expected[160];
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02d|%zu|%d|%lld|%lld|", r.year, r.month, r.day, i, r.category,
                  std::llround(ToDouble(r.amount) * 100.0), std::llround(ToDouble(r.amount) * factor[m] * 100.0));
    ASSERT_EQ(lines[i + 1], expected + LogicalText(DescriptionText(r))) << i;
  }
}

TEST_F(ExportRun, ReadsWhileAnotherProgramHoldsTheBooks) {
  ASSERT_EQ(Export("-o alone.csv").status, 0);
  const int holder = HoldBooks();
  ASSERT_NE(holder, 0);
  const ToolRun run = Export("-o meanwhile.csv");
  ReleaseBooks(holder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read("meanwhile.csv"), Read("alone.csv"));
}

TEST_F(ExportRun, OnlyARegularFileIsReplacedAtTheOutputPath) {
  const ToolRun alone = Export("");
  ASSERT_EQ(alone.status, 0) << alone.err;
  ASSERT_FALSE(alone.out.empty());

  // A link to a file of the user's (mode 0640): the link stays, its target
  // is replaced and keeps its mode.
  Put("kept.csv", "old");
  // Mode 0640 differs from the 0644 a new file gets under the usual umask, so a target made anew
  // without its old mode would show.
  ASSERT_EQ(chmod(Path("kept.csv").c_str(), 0640), 0);
  ASSERT_EQ(symlink("kept.csv", Path("latest.csv").c_str()), 0);
  ToolRun run = Export("-o latest.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat st;
  ASSERT_EQ(lstat(Path("latest.csv").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(Path("kept.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Read("kept.csv"), alone.out);

  // Standard output by name, into a pipe and appended to a file.
  const std::string exportToStdout = std::string("'") + ZORVIK_EXPORT_BIN + "' --date " + date_ + " -o /dev/stdout";
  // A pipeline ends with the status of its last command, here cat; what the tool itself did shows
  // in piped.csv.
  run = Shell("sh -c \"" + exportToStdout + " | cat > piped.csv\"");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read("piped.csv"), alone.out);
  Put("log.csv", "before\n");
  // The line put there first must survive: an output opened with truncation or swapped for a new
  // file would lose it.
  run = Shell("sh -c \"" + exportToStdout + " >> log.csv\"");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read("log.csv"), "before\n" + alone.out);

  // A device stays a device.
  run = Export("-o /dev/null");
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(lstat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(ExportRun, MonthsChosenAndRefusals) {
  const ToolRun some = Export("--from 2024-01 --to 2024-03");
  ASSERT_EQ(some.status, 0) << some.err;
  const std::vector<std::string> lines = Lines(some.out);
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[1].substr(0, 7), "2024-01");
  EXPECT_EQ(lines.back().substr(0, 7), "2024-03");

  // Status 2 marks arguments that are refused, 1 a folder or file they name that the tool cannot
  // use.
  const struct {
    const char* args;
    int status;
    const char* message;
  } cases[] = {
      {"--format xml", 2, "--format takes csv, ledger or hledger, not xml"},
      {"--from 2024-13", 2, "--from takes a month as YYYY-MM, not 2024-13"},
      {"--from 2024-05 --to 2024-04", 2, "--from is after --to"},
      {"--linked --format ledger", 2, "--linked goes with --format csv"},
      {"--linked-to 2030-01", 2, "--linked-to 2030-01 lies outside the books' months"},
      {"--bogus", 2, "unknown argument --bogus"},
      {"-C no-such-dir", 1, "the books directory no-such-dir does not exist"},
      {"-o no-such-dir/out.csv", 1, "cannot write no-such-dir/out.csv: No such file or directory"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Export(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << c.args;
  }
  // Comes after the loop because the cases there run on complete books.
  std::remove(Path("INDEX.DAT").c_str());
  const ToolRun noBooks = Export("-C .");
  EXPECT_EQ(noBooks.status, 1);
  EXPECT_NE(noBooks.err.find("INDEX.DAT is missing"), std::string::npos) << noBooks.err;
}

}  // namespace
