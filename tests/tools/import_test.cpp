// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-import on generated books: statements in Windows-1255 and UTF-8,
// rules, duplicates, every refusal (nothing written), the monthly index, the
// round trip through zorvik-export's CSV, and the books as the program
// shows them afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/amounts/text_helpers.h"
#include "platform/cp862.h"
#include "tools/common/csv.h"
#include "tools/import/statement_table.h"
#include "support/books_generator.h"
#include "tools/common/tool_books.h"
#include "tools/common/visual_text.h"
#include "tools_fixture.h"

namespace {

// The books run from May 2022 to 15 March 2024; the statements come on
// 3 April.
constexpr const char* kImportDate = "2024-04-03";

// UTF-8 Hebrew and ASCII as Windows-1255 bytes.
std::string Windows1255(std::string_view utf8) {
  // Each decoded character becomes one byte, so the result has one byte per letter. The 27 letters
  // from U+05D0 to U+05EA keep their order from 0xE0 on: U+05E9 lies 0x19 past the first and
  // becomes 0xF9.
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    // DecodeUtf8 moves i past the character it reads, and nothing else in the loop advances it.
    // Characters outside the two mapped cases are narrowed to one byte, so the texts passed in
    // must hold ASCII besides Hebrew and the shekel sign.
    const char32_t c = cp862::DecodeUtf8(utf8.data(), utf8.size(), i);
    if (c >= 0x05D0 && c <= 0x05EA) out.push_back(static_cast<char>(0xE0 + (c - 0x05D0)));
    else if (c == 0x20AA) out.push_back(static_cast<char>(0xA4));
    else out.push_back(static_cast<char>(c));
  }
  return out;
}

// A statement of Bank Leumi's kind, as its site gives it: a preamble line,
// Hebrew headings, dates DD/MM/YY, signed amounts with thousands separators.
constexpr std::string_view kLeumiStatement =
    "תנועות בחשבון 12-345-678901\r\n"
    "תאריך,תיאור,אסמכתא,סכום,יתרה\r\n"
    "16/03/24,שופרסל דיל רמת גן,10231,-342.70,\"15,234.10\"\r\n"
    "18/03/24,פז 1234 כביש 4,10244,-250.00,\"14,984.10\"\r\n"
    "20/03/24,רמי לוי,10250,\"-1,204.35\",\"13,779.75\"\r\n"
    "31/03/24,משכורת מרץ,10301,\"14,520.00\",\"28,299.75\"\r\n"
    "01/04/24,עמלת פעולה,10302,-7.90,\"28,291.85\"\r\n";

// Consecutive "if" lines share the category indented under them, so both supermarkets get 17. The
// slashes mark a regular expression, here tied to the start of the description. The last,
// unindented "category 55" takes what no "if" matched, such as the fee line of 1 April.
constexpr std::string_view kRules =
    "# categories by description\n"
    "if שופרסל\n"
    "if רמי לוי\n"
    "  category 17\n"
    "if /^(פז|דלק|סונול)/\n"
    "  category 23\n"
    "if משכורת\n"
    "  category 1\n"
    "\n"
    "category 55\n";

// A credit-card statement in UTF-8 with debit and credit columns, read
// through a profile.
constexpr std::string_view kCardStatement =
    "Date;Merchant;Debit;Credit\n"
    "2024-03-21;ARCAFFE תל אביב;48.00;\n"
    "2024-03-25;העברה מחשבון 12-345-678901 לחשבון חיסכון;2,000.00;\n"
    "2024-03-27;זיכוי - החזר ביגוד;;129.90\n"
    "2024-04-02;\"סופר \"\"יוחננוף\"\"\";312.45;\n";

// The keys are the command-line options without their dashes, and a value given on the command
// line takes precedence. The semicolon separator lets amounts such as 2,000.00 stand in the
// statement without quotes.
constexpr std::string_view kCardProfile =
    "# Card statement\n"
    "separator ;\n"
    "encoding utf-8\n"
    "date-column Date\n"
    "description-column Merchant\n"
    "debit-column Debit\n"
    "credit-column Credit\n"
    "default-category 60\n";

// Runs the importer on fresh books of 400 transactions and compares the outcome with before_, the
// transactions as they stood at the start. A test that imports several times into the same books
// must set before_ = Moves() ahead of the run it wants to measure, or Added() also returns what
// earlier runs booked.
class ImportRun : public ToolsTest {
 protected:
  // The order matters: the plan is sized before the books are made from it, and before_ is read
  // once they exist. The date set here is the one the tool takes for today, so a statement line of
  // 4 April is refused as lying in the future.
  void SetUp() override {
    ToolsTest::SetUp();
    plan_.transactions = 400;
    MakeSmallBooks(plan_);
    date_ = kImportDate;
    before_ = Moves();
  }

  // The data files, to see that a refused run wrote nothing.
  std::string DataFiles() const {
    // Each file's bytes follow its name, so one string comparison covers the six files and a
    // failure shows where they differ. Files outside this list are not compared.
    std::string all;
    for (const char* name : {"MOVE.DAT", "OBJTINDEX.DAT", "INDEX.DAT", "OBJECTSUM.DAT", "REMAINDER.DAT", "OBJECT.LST"})
      all += std::string(name) + ":" + Read(name) + "\n";
    return all;
  }

  double Balance() const {
    // The string from Read lives until the end of the full expression, so the pointer into it
    // stays valid while the record is decoded. REMAINDER.DAT must already hold a whole record,
    // since its length is not looked at here.
    return ToDouble(DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(Read("REMAINDER.DAT").data())).balance);
  }

  // The transactions added by the last run.
  // (Each goes in at its date: the books' transactions stay in their order
  // around them.)
  std::vector<MoveRecord> Added() const {
    // Walks the new list once with a cursor into before_. A record equal to the next expected one
    // advances the cursor, any other counts as added: with A B before and A X B now, kept ends at
    // 2 and X is returned. When an added record equals its neighbour in the books, the first of
    // the two is taken for the old one, which gives the same values.
    const std::vector<MoveRecord> now = Moves();
    std::vector<MoveRecord> added;
    size_t kept = 0;
    for (const MoveRecord& r : now) {
      if (kept < before_.size() && before_[kept] == r) ++kept;
      else added.push_back(r);
    }
    // If a record of the books is changed or gone, the cursor stays on it and the records after it
    // land in the added list. EXPECT is used because a gtest ASSERT cannot stand in a function
    // that returns a value.
    EXPECT_EQ(kept, before_.size()) << "a transaction of the books went missing or moved";
    return added;
  }

  BooksSpec plan_;
  std::vector<MoveRecord> before_;
};

// One expected transaction. Amounts carry the sign the books store, negative for an expense, and
// descriptions are written without the padding that fills the stored field.
struct Expected {
  int year, month, day;
  const char* description;  // reading order
  int category;
  double amount;
};

// Compares position by position, so the expected rows must be listed in the order of MOVE.DAT,
// which is by date and not necessarily that of the statement.
void ExpectAdded(const std::vector<MoveRecord>& added, const std::vector<Expected>& expected) {
  // A wrong count ends this helper before the loop can index past the shorter list. It does not
  // end the calling test, which goes on with its own checks.
  ASSERT_EQ(added.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const MoveRecord& r = added[i];
    const Expected& e = expected[i];
    EXPECT_EQ(r.year, e.year) << i;
    EXPECT_EQ(r.month, e.month) << i;
    EXPECT_EQ(r.day, e.day) << i;
    // The stored text is in screen order and padded on the left; LogicalText gives back reading
    // order without the padding, so the expectation can be written as a person would read it.
    EXPECT_EQ(LogicalText(DescriptionText(r)), e.description) << i;
    EXPECT_EQ(r.descriptionLength, kDescriptionLength) << i;  // right-aligned as the screen stores it
    EXPECT_EQ(r.category, e.category) << i;
    // Most decimal amounts have no exact Real48 value. Rounding the expected amount the same way
    // lets the two be compared for equality, with no tolerance.
    EXPECT_EQ(ToDouble(r.amount), RoundToReal48(e.amount)) << i;
  }
}

TEST_F(ImportRun, AWindows1255StatementWithRules) {
  Put("leumi.csv", Windows1255(kLeumiStatement));
  Put("rules.txt", kRules);
  const double balance = Balance();
  // The first line of the statement holds the account number and no headings, so --skip 1 is
  // needed for the heading line to be found. The columns themselves are recognised without being
  // named.
  const ToolRun run = Import("--skip 1 --rules rules.txt leumi.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectAdded(Added(), {
                           {2024, 3, 16, "שופרסל דיל רמת גן", 17, -342.70},
                           {2024, 3, 18, "פז 1234 כביש 4", 23, -250.00},
                           {2024, 3, 20, "רמי לוי", 17, -1204.35},
                           {2024, 3, 31, "משכורת מרץ", 1, 14520.00},
                           {2024, 4, 1, "עמלת פעולה", 55, -7.90},
                       });
  // Stored as the screen shows it: the number stays in reading order.
  EXPECT_EQ(DescriptionText(Added()[1]), PadLeft("4 שיבכ 1234 זפ"_cp, kDescriptionLength));
  // OBJTINDEX.DAT in step, the balance moved, June's sums stored now that
  // it is past, all equal to a recount.
  EXPECT_EQ(Read("OBJTINDEX.DAT"), CategoryIndexBytes(Moves()));
  // The five amounts come to +12715.05, and each of them moves the balance because they are dated
  // after the point up to which it was entered. The sum is formed in doubles while the file holds
  // a Real48, hence the tolerance of half a cent.
  EXPECT_NEAR(Balance(), balance - 342.70 - 250.00 - 1204.35 + 14520.00 - 7.90, 0.005);
  // Comparing with an empty list, instead of testing empty(), makes a failure print the faults
  // that were found.
  EXPECT_EQ(BooksFaults(Dir(), kImportDate), std::vector<std::string>{});
  EXPECT_NE(run.out.find("Statement leumi.csv (Windows-1255): 5 transaction lines"), std::string::npos) << run.out;
  // Expenses are summed without their sign: 342.70 + 250.00 + 1204.35 + 7.90 = 1804.95. The salary
  // is the one income line.
  EXPECT_NE(run.out.find("5 to add: expenses 1804.95, income 14520.00"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("added 5 transactions"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("balance now "), std::string::npos) << run.out;
}

TEST_F(ImportRun, AUtf8CardStatementWithDebitAndCreditThroughAProfile) {
  Put("card.csv", kCardStatement);
  Put("card.profile", kCardProfile);
  const ToolRun run = Import("--profile card.profile card.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  // A figure in the debit column is booked negative and one in the credit column positive. In the
  // last row the doubled quotes inside a quoted field stand for single ones.
  ExpectAdded(Added(), {
                           {2024, 3, 21, "ARCAFFE תל אביב", 60, -48.00},
                           {2024, 3, 25, "העברה מחשבון 12-345-678901", 60, -2000.00},
                           {2024, 3, 27, "זיכוי - החזר ביגוד", 60, 129.90},
                           {2024, 4, 2, "סופר \"יוחננוף\"", 60, -312.45},
                       });
  EXPECT_NE(run.err.find("line 3: the description is cut to 27 characters: העברה מחשבון 12-345-678901"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(BooksFaults(Dir(), kImportDate), std::vector<std::string>{});
  // The command line wins over the profile.
  Put("card2.csv", "Date;Merchant;Debit;Credit\n2024-04-03;מונית;55.00;\n");
  ASSERT_EQ(Import("--profile card.profile --default-category 25 card2.csv").status, 0);
  // The new line is dated 3 April, later than anything booked so far, so in a file kept in date
  // order it is the last record.
  EXPECT_EQ(Moves().back().category, 25);
}

// Repeating an import is a normal outcome and not an error: the status stays 0, the lines are
// reported as skipped and the data files keep their bytes.
TEST_F(ImportRun, TheSameStatementTwiceAddsNothingAndRepeatedLinesAreSkipped) {
  Put("leumi.csv", Windows1255(kLeumiStatement));
  Put("rules.txt", kRules);
  ASSERT_EQ(Import("--skip 1 --rules rules.txt leumi.csv").status, 0);
  const std::string after = DataFiles();
  const ToolRun again = Import("--skip 1 --rules rules.txt leumi.csv");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(DataFiles(), after);
  EXPECT_NE(again.out.find("0 to add: expenses 0.00, income 0.00; skipped 5 already in the books\n"),
            std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("nothing new to add"), std::string::npos);
}

// Repeats are settled by counting. The importer compares how often a line occurs in the statement
// with how often the books already have it, and adds the difference: 2 - 0 = 2 on the first run, 2
// - 2 = 0 on the second, 3 - 2 = 1 for the longer statement.
TEST_F(ImportRun, LinesTheStatementHasTwiceAreBothBookedAndASecondImportAddsNothing) {
  // Two bus rides of one day are two purchases.
  Put("twice.csv", "date,description,amount\n2024-04-02,אגד,-5.90\n2024-04-02,אגד,-5.90\n2024-04-02,קפה,-12.00\n");
  const ToolRun first = Import("--default-category 22 twice.csv");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Added().size(), 3u);
  const std::string after = DataFiles();
  const ToolRun second = Import("--default-category 22 twice.csv");
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(DataFiles(), after);
  EXPECT_NE(second.out.find("skipped 3 already in the books"), std::string::npos) << second.out;
  // A statement that has the ride three times adds the third only.
  Put("thrice.csv", "date,description,amount\n2024-04-02,אגד,-5.90\n2024-04-02,אגד,-5.90\n2024-04-02,אגד,-5.90\n");
  // The rides booked above now belong to the books, so the starting point is moved forward;
  // otherwise Added() would return four records here instead of one.
  before_ = Moves();
  ASSERT_EQ(Import("--default-category 22 thrice.csv").status, 0);
  EXPECT_EQ(Added().size(), 1u);
  // Status 2 is the answer to a wrong command line, as in BadCommandLines, and not the 1 given for
  // a refused statement. There is no option that switches the counting of repeats off.
  EXPECT_EQ(Import("--default-category 22 --allow-repeats twice.csv").status, 2);
}

TEST_F(ImportRun, AnEntryTypedByHandIsListedAsAPossibleDouble) {
  // The last transaction of the books serves as the typed entry. The statement repeats its amount
  // two days later under another description, close enough to be suspected but not equal enough to
  // be skipped.
  const MoveRecord typed = before_.back();
  const std::string amount = AmountText(ToDouble(typed.amount));
  char date[16];
  // Adding 2 to the day does not carry into the next month, which works because the books end in
  // the middle of March.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", typed.year, typed.month, typed.day + 2);
  Put("card.csv", std::string("date,description,amount\n") + date + ",חנות אחרת," + amount + "\n");
  const ToolRun run = Import("--default-category 22 card.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Added().size(), 1u);  // listed, not left out
  EXPECT_NE(run.err.find("line 2: a possible double of " + DateText(typed.year, typed.month, typed.day) + " \"" +
                         LogicalText(DescriptionText(typed)) + "\" " + amount + " already in the books"),
            std::string::npos)
      << run.err;
}

// A card statement as card companies give it: purchases positive, a totals
// row with a date and one without, a purchase abroad charged in shekels.
constexpr std::string_view kCardWithTotals =
    "תאריך רכישה,שם בית עסק,סכום עסקה,מטבע מקור,סכום חיוב\n"
    "20-03-2024,שופרסל,\"₪100.00\",ILS,\"₪100.00\"\n"
    "25-03-2024,AMAZON,$ 50.00,USD,\"₪186.40\"\n"
    "01-04-2024,מונית,63.00,ILS,63.00\n"
    "30-04-2024,סה\"כ,,,\"₪349.40\"\n"
    ",,,,349.40\n";

// The amounts must come from the charge column: the purchase abroad reads $ 50.00 but is booked as
// 186.40 shekels. Positive charges turn into expenses with no option given. If a totals row
// slipped through, 349.40 would be booked a second time on top of its own parts.
TEST_F(ImportRun, TotalsRowsAreLeftOutAndChargesOfACardAreExpenses) {
  Put("card.csv", kCardWithTotals);
  const ToolRun run = Import("--default-category 40 card.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectAdded(Added(), {
                           {2024, 3, 20, "שופרסל", 40, -100.00},
                           {2024, 3, 25, "AMAZON", 40, -186.40},
                           {2024, 4, 1, "מונית", 40, -63.00},
                       });
  // A row left out is printed with its empty cells dropped and the others joined by bars, so the
  // user can judge whether it really was a total.
  EXPECT_NE(run.out.find("left out, line 5 (a totals row): 30-04-2024 | סה\"כ | ₪349.40"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("left out, line 6 (a totals row): 349.40"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("3 to add: expenses 349.40, income 0.00"), std::string::npos) << run.out;

  // Other totals rows, as statements write them.
  const struct {
    // The rows have a valid date and a charge, so it is the description that gives them away: a
    // Hebrew total, an English one, and none at all.
    const char* row;
  } totals[] = {{"02-04-2024,סך הכל לחיוב,,,500.00"}, {"02-04-2024,Total,,,500.00"}, {"02-04-2024,,,,500.00"}};
  int pizza = 20;  // another price each time, so that none is in the books yet
  for (const auto& t : totals) {
    const std::string price = std::to_string(pizza++) + ".00";
    Put("t.csv", "תאריך רכישה,שם בית עסק,סכום עסקה,מטבע מקור,סכום חיוב\n02-04-2024,פיצה," + price + ",ILS," + price +
                     "\n" + t.row + "\n");
    // The rounds share one set of books, so before_ is moved forward each time and exactly one
    // purchase must appear per round.
    before_ = Moves();
    const ToolRun r = Import("--default-category 40 t.csv");
    EXPECT_EQ(r.status, 0) << t.row << r.err;
    EXPECT_EQ(Added().size(), 1u) << t.row;
    EXPECT_NE(r.out.find("(a totals row)"), std::string::npos) << t.row;
  }
}

TEST_F(ImportRun, AForeignAmountIsRefusedUnlessTheStatementGivesItInShekels) {
  const struct {
    const char* name;
    std::string statement;
    const char* message;
  } cases[] = {
      {"a dollar sign", "date,description,amount\n2024-04-01,קפה,-5\n2024-04-02,AMAZON,$ 1000.00\n",
       "line 3: the amount is in USD ($ 1000.00) and the statement gives no amount charged in shekels; to import "
       "the rest without it, give a rule \"if AMAZON\" with \"  skip\" under it"},
      {"a euro sign", "date,description,amount\n2024-04-02,Hotel,-80.00 €\n", "line 2: the amount is in EUR"},
      {"a currency column", "date,description,amount,currency\n2024-04-02,Hotel,-80.00,USD\n",
       "line 2: the amount is in USD (-80.00)"},
      {"a charge in dollars", "תאריך רכישה,שם בית עסק,סכום חיוב,מטבע לחיוב\n2024-04-02,Hotel,80.00,USD\n",
       "line 2: the amount charged is in USD (80.00), not in shekels"},
  };
  const std::string books = DataFiles();
  for (const auto& c : cases) {
    Put("foreign.csv", c.statement);
    const ToolRun run = Import("--default-category 40 foreign.csv");
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ":\n" << run.err;
    EXPECT_EQ(DataFiles(), books) << c.name;
  }
  // The skip rule lets the rest in.
  Put("foreign.csv", cases[0].statement);
  // Skip rules take effect before the currency is judged, so the line that caused the refusal no
  // longer counts and the other one is booked.
  Put("rules.txt", "if AMAZON\n  skip\ncategory 40\n");
  const ToolRun run = Import("--rules rules.txt foreign.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectAdded(Added(), {{2024, 4, 1, "קפה", 40, -5.00}});
  EXPECT_NE(run.out.find("left out, line 3 (a skip rule): 2024-04-02 | AMAZON | $ 1000.00"), std::string::npos)
      << run.out;
}

// This is a warning and not a refusal, because a statement may truly hold nothing but income. The
// run still ends with status 0, and giving --expenses-positive settles the question and silences
// it.
TEST_F(ImportRun, AStatementThatBooksOnlyIncomeIsWarnedOf) {
  Put("card.csv", "date,description,amount\n2024-04-01,מונית,63.00\n2024-04-02,פיצה,20.00\n");
  const ToolRun run = Import("--dry-run --default-category 40 card.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("every line of the statement would be booked as income; if its charges are positive (a card "
                         "statement), give --expenses-positive"),
            std::string::npos)
      << run.err;
  const ToolRun told = Import("--dry-run --default-category 40 --expenses-positive card.csv");
  EXPECT_EQ(told.err.find("would be booked as income"), std::string::npos) << told.err;
}

TEST_F(ImportRun, EveryRefusalWritesNothing) {
  const std::string header = "date,description,amount\n";
  // Several cases put a good line ahead of the bad one, which would show up in the books if lines
  // were written as they are read. In the code page case the column is counted in characters of
  // the description: four letters, a space and the digit come before the euro sign at 7.
  const struct {
    const char* name;
    std::string statement;
    const char* args;
    const char* message;
  } cases[] = {
      {"before the first month", header + "2024-04-01,a,-1\n2022-04-30,b,-1\n", "--default-category 60",
       "line 3: 2022-04-30 is before the books' first month 2022-05"},
      {"after today", header + "2024-04-04,a,-1\n", "--default-category 60",
       "line 2: 2024-04-04 is after today's date 2024-04-03"},
      {"a date that is no date", header + "2024-04-01,a,-1\n31/02/2024,b,-1\n", "--default-category 60",
       "line 3: \"31/02/2024\" is not a day of the calendar"},
      {"an amount that is no amount", header + "2024-04-01,a,12.3.4\n", "--default-category 60",
       "line 2: \"12.3.4\" is not an amount"},
      {"no amount", header + "2024-04-01,a,\n", "--default-category 60", "line 2: the amount is empty"},
      {"a character code page 862 lacks", header + "2024-04-01,מחיר 5€,-5\n", "--default-category 60",
       "line 2: the description character U+20AC '€' (column 7) is not in code page 862"},
      {"a quote left open", header + "2024-04-01,\"a,-5\n", "--default-category 60",
       "line 2: a quoted field is not closed"},
      {"no rule and no default", header + "2024-04-01,קפה,-5\n2024-04-01,דלק,-5\n", "",
       "line 2: no rule gives a category to \"קפה\""},
      {"columns unknown", "x,y,z\n2024-04-01,a,-5\n", "--default-category 60",
       "the columns of the statement are not known"},
      {"a column not there", header + "2024-04-01,a,-5\n", "--amount-column Sum --date-column date --description-column 2",
       "no column is headed \"Sum\""},
  };
  // One snapshot serves the whole table, since each case must leave the files as they were. A case
  // that did write would make the ones after it fail as well.
  const std::string books = DataFiles();
  for (const auto& c : cases) {
    Put("refused.csv", c.statement);
    // The arguments may be empty, as in the case without a default category; the leading space
    // this leaves does no harm.
    const ToolRun run = Import(std::string(c.args) + " refused.csv");
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ":\n" << run.err;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << c.name << ":\n" << run.err;
    EXPECT_EQ(DataFiles(), books) << c.name;
  }
}

// Follows one import in and out again. The three lines are deliberately out of date order and fall
// on both sides of the point where the balance was entered, so they need different treatment.
TEST_F(ImportRun, LinesOfPastMonthsGoInAtTheirDateAndTheImportCanBeTakenBack) {
  // The bytes of these files before the import, against which the undo is compared at the end.
  std::map<std::string, std::string> kept;
  for (const char* name : {"MOVE.DAT", "OBJTINDEX.DAT", "REMAINDER.DAT"}) kept[name] = Read(name);
  const double balance = Balance();
  const uint16_t entered =
      DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(Read("REMAINDER.DAT").data())).recordCount;
  // The balance was entered after the first half: a line of 2022 is in it.
  Put("late.csv", "date,description,amount\n2024-02-20,card,-30.00\n2022-07-10,old,-7.00\n2024-04-01,new,-5.00\n");
  const ToolRun run = Import("--default-category 60 late.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<MoveRecord> moves = Moves();
  ASSERT_EQ(moves.size(), before_.size() + 3);
  // std::tie compares year, then month, then day. Equal dates are allowed, as several transactions
  // may share a day.
  for (size_t i = 1; i < moves.size(); ++i)
    EXPECT_LE(std::tie(moves[i - 1].year, moves[i - 1].month, moves[i - 1].day),
              std::tie(moves[i].year, moves[i].month, moves[i].day))
        << "MOVE.DAT out of date order at " << i;
  // Only 30.00 + 5.00 is taken off. The 7.00 of July 2022 was already part of the balance when it
  // was entered, and subtracting it would count it twice.
  EXPECT_DOUBLE_EQ(Balance(), RoundToReal48(balance - 35.0));
  // recordCount says how many transactions at the head of MOVE.DAT the entered balance covers. The
  // line of 2022 goes in among them, so the count must rise by one or the last covered transaction
  // would slip out and be counted again.
  EXPECT_EQ(DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(Read("REMAINDER.DAT").data())).recordCount,
            entered + 1);
  // The position of this heading is the start of both searches below, so they look at the list of
  // lines left out of the balance and not at the report above it, where the dates appear too.
  const size_t outside = run.out.find("not added to the balance");
  ASSERT_NE(outside, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2022-07-10", outside), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("2024-02-20", outside), std::string::npos) << run.out;
  EXPECT_EQ(BooksFaults(Dir(), kImportDate), std::vector<std::string>{});

  // Taken back: the books as before, and only once.
  const ToolRun undo = Import("--undo-last");
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_NE(undo.out.find("3 transactions removed"), std::string::npos) << undo.out;
  // Undo must restore the exact bytes and not merely equivalent books, the balance and its record
  // count included.
  for (const auto& [name, bytes] : kept) EXPECT_EQ(Read(name), bytes) << name;
  EXPECT_EQ(BooksFaults(Dir(), kImportDate), std::vector<std::string>{});
  // Taking an import back uses up what was remembered of it, so a second call finds nothing and
  // changes nothing.
  const ToolRun again = Import("--undo-last");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("there is no import to take back"), std::string::npos) << again.err;
}

TEST_F(ImportRun, AnImportIsNotTakenBackOnceTheBooksChanged) {
  Put("one.csv", "date,description,amount\n2024-03-20,card,-30.00\n");
  // Each change is a function, run between the import and the undo. The three of them touch in
  // turn the number of records, the content of one and the balance, each of which the undo checks
  // with a message of its own.
  const struct {
    const char* name;
    std::function<void()> change;
    const char* message;
  } cases[] = {
      {"a transaction added", [this] {
         // Appends a copy of the last record. The books had 400 transactions, the import made them
         // 401 and this makes 402.
         std::string moves = Read("MOVE.DAT");
         moves += moves.substr(moves.size() - kMoveRecordSize);
         Put("MOVE.DAT", moves);
       }, "MOVE.DAT holds 402 transactions, 401 after the import"},
      {"a transaction changed", [this] {
         std::string moves = Read("MOVE.DAT");
         // Flips a single bit in the record at index 10. The file keeps its length, so a check of
         // the count alone would miss the change.
         moves[10 * kMoveRecordSize + 35] ^= 1;
         Put("MOVE.DAT", moves);
       }, "transactions were changed"},
      {"the balance entered", [this] {
         RemainderRecord r;
         r.balance = ToReal48(12.0);
         r.recordCount = 401;
         Put("REMAINDER.DAT", BalanceFileBytes(r));
       }, "the balance was changed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The books are made anew for each case; otherwise the damage of the previous one would still
    // be there and trip the wrong check.
    MakeSmallBooks(plan_);
    date_ = kImportDate;
    ASSERT_EQ(Import("--default-category 60 one.csv").status, 0);
    c.change();
    // Taken after the change, because a refused undo must leave the books as the user has them
    // now, change included.
    const std::string books = DataFiles();
    const ToolRun undo = Import("--undo-last");
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find(c.message), std::string::npos) << undo.err;
    EXPECT_NE(undo.err.find("nothing was taken back"), std::string::npos) << undo.err;
    EXPECT_EQ(DataFiles(), books);
  }
}

TEST_F(ImportRun, AFullMoveFileIsRefused) {
  // MOVE.DAT two short of the most it holds, every record one of June.
  std::vector<MoveRecord> moves = before_;
  while (moves.size() < static_cast<size_t>(kMaxTransactions) - 1) moves.push_back(before_.back());
  // The file is filled up to 65534 records with copies of the newest one, which keeps it in date
  // order. The category index is rebuilt from the same list so that the two files agree.
  Put("MOVE.DAT", MoveFileBytes(moves));
  Put("OBJTINDEX.DAT", CategoryIndexBytes(moves));
  const std::string books = DataFiles();
  // 65534 + 2 = 65536 passes the limit of 65535, and the import is refused as a whole; the first
  // line is not booked for the sake of the one free place.
  Put("two.csv", "date,description,amount\n2024-04-01,א,-1\n2024-04-02,ב,-2\n");
  const ToolRun run = Import("--default-category 60 two.csv");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("MOVE.DAT is full: it holds 65534 transactions and 2 more would pass the most it can hold, "
                         "65535"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(DataFiles(), books);
  // One more still fits.
  Put("one.csv", "date,description,amount\n2024-04-01,א,-1\n");
  // 65534 + 1 lands exactly on the limit, which still counts as fitting.
  EXPECT_EQ(Import("--default-category 60 one.csv").status, 0);
  EXPECT_EQ(Moves().size(), static_cast<size_t>(kMaxTransactions));
}

TEST_F(ImportRun, RefusedWhileAnotherProgramHoldsTheBooks) {
  Put("leumi.csv", Windows1255(kLeumiStatement));
  Put("rules.txt", kRules);
  Put("index.csv", "2024-03,0.4\n");
  // Another holder takes the books and keeps them until ReleaseBooks is given the same number. A
  // result of 0 means the hold failed, and then the refusals below would prove nothing.
  const int holder = HoldBooks();
  ASSERT_NE(holder, 0);
  const std::string books = DataFiles();
  // Both ways of writing are tried, a statement and the monthly index, as they change different
  // files but must respect the same hold.
  for (const char* args : {"--skip 1 --rules rules.txt leumi.csv", "--index index.csv"}) {
    const ToolRun run = Import(args);
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_NE(run.err.find(" are open in another ZORVIK program (or another import); nothing was written: leave "
                           "it and try again"),
              std::string::npos)
        << args << ": " << run.err;
    // An empty output shows that the hold is checked before any report is printed, so the user
    // does not read a list of additions that did not happen.
    EXPECT_TRUE(run.out.empty()) << args;
    EXPECT_EQ(DataFiles(), books) << args;
  }
  // A dry run only reads: it may look meanwhile.
  const ToolRun dry = Import("--dry-run --skip 1 --rules rules.txt leumi.csv");
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(DataFiles(), books);
  // Once the holder has gone (ended or died), the import goes in.
  ReleaseBooks(holder);
  // The very command refused above now succeeds, so the refusal left nothing behind that stands in
  // the way.
  const ToolRun run = Import("--skip 1 --rules rules.txt leumi.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Added().size(), 5u);
}

TEST_F(ImportRun, ADryRunShowsWhatWouldBeAddedAndWritesNothing) {
  Put("leumi.csv", Windows1255(kLeumiStatement));
  Put("rules.txt", kRules);
  const std::string books = DataFiles();
  const ToolRun run = Import("--dry-run --skip 1 --rules rules.txt leumi.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(DataFiles(), books);
  // Date, category number and name, description, amount, in reading order.
  std::string name = LogicalText(NameText(DecodeObjectName(reinterpret_cast<const uint8_t*>(Read("OBJECT.LST").data()) +
                                                           23 * kObjectNameSize)));
  // The width is counted in code page 862, where a letter is one byte. In UTF-8 a Hebrew letter
  // takes two, and counting those would leave the name short of its padding and the expected line
  // out of step.
  for (size_t n = StoredText(name).cp862.size(); n < 10; ++n) name += ' ';  // ten characters
  EXPECT_NE(run.out.find("  2024-03-18   23 " + name + "  פז 1234 כביש 4                  -250.00\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("dry run: nothing written"), std::string::npos);
}

TEST_F(ImportRun, TheProgramShowsTheNewTransactionsAndSumsEqualToARecount) {
  Put("leumi.csv", Windows1255(kLeumiStatement));
  Put("rules.txt", kRules);
  ASSERT_EQ(Import("--skip 1 --rules rules.txt leumi.csv").status, 0);
  // The transaction screen on 3 July: the newest page holds them.
  int status = -1;
  // The program is driven by keys and its screen dumped as text. The last keys leave it, so status
  // also shows that it ended normally.
  const std::string list = Program("F1 dump Esc Esc \"F\"", &status);
  EXPECT_EQ(status, 0);
  // The screen holds text in display order. Each description goes through StoredText and back to
  // UTF-8 to take on that order before it is searched for.
  for (const char* text : {"שופרסל דיל רמת גן", "פז 1234 כביש 4", "רמי לוי", "משכורת מרץ", "עמלת פעולה"})
    EXPECT_NE(list.find(cp862::ToUtf8(StoredText(text).cp862)), std::string::npos) << text << "\n" << list;
  // The table by months (linking off): March 2024, stored by the import
  // now that it is past, as a recount of MOVE.DAT.
  const std::string table = Program("F10 F1 Esc F2 F2 dump Esc Esc Esc \"F\"", &status);
  EXPECT_EQ(status, 0);
  // The expected sums are worked out afresh from MOVE.DAT, so the table is checked against the
  // transactions and not against the stored sums it may have been drawn from.
  const MonthRecount march = RecountMonth(Moves(), 2024, 3);
  char expense[16], income[16];
  std::snprintf(expense, sizeof expense, "%10.2f", -ToDouble(march.expense));
  std::snprintf(income, sizeof income, "%10.2f", ToDouble(march.income));
  // The table runs from right to left, so in the dumped line the month stands last, with the
  // expense and then the income to its left. The expense is shown without its minus sign, hence
  // the negation above.
  const std::string row = std::string(income) + "│" + expense + "│ 3/24";
  EXPECT_NE(table.find(row), std::string::npos) << row << "\n" << table;
  EXPECT_EQ(BooksFaults(Dir(), kImportDate), std::vector<std::string>{});
}

TEST_F(ImportRun, TheMonthlyIndex) {
  const std::string index = Read("INDEX.DAT");
  // INDEX.DAT is read afresh on each call, so the same lambda shows the state before and after a
  // run. Records are counted from the first month of the books, May 2022 = 0; February 2024 is 12
  // + 9 = 21.
  auto change = [&](int m) {
    return ToDouble(DecodeIndexRecord(reinterpret_cast<const uint8_t*>(Read("INDEX.DAT").data()) + m * kIndexRecordSize)
                        .indexChange);
  };
  // Every month before the books' last has its index entered: February 2024
  // (month 21) holds a value, March (22) none yet.
  const double feb = change(21);
  // Both assumptions about the generated books are checked first. If February were empty or March
  // filled, the checks for an entered and a new month would not test what they claim.
  ASSERT_NE(feb, 0.0);
  ASSERT_EQ(change(22), 0.0);
  char line[64];
  // Four decimals must be enough for the value to be recognised as the one already stored; a
  // stricter comparison would report a conflict with itself.
  std::snprintf(line, sizeof line, "%.4f", feb);
  // The two lines use different spellings of a month, 02/2024 and 2024-03, and one value has a
  // percent sign. One file may mix them.
  Put("index.csv", std::string("חודש,שינוי באחוזים\n02/2024,") + line + "\n2024-03,0.4%\n");
  const ToolRun run = Import("--index index.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(change(22), RoundToReal48(0.4));
  EXPECT_EQ(change(21), feb);
  EXPECT_NE(run.out.find("(already entered)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 monthly index change written to INDEX.DAT"), std::string::npos) << run.out;

  // Another value for a month that has one: only with --replace.
  Put("index2.csv", "2024-03,0.5\n");
  const std::string books = DataFiles();
  // A differing value is refused by default, since it would silently overwrite something the user
  // entered. The message quotes the old value so that the two can be compared.
  const ToolRun refused = Import("--index index2.csv");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("line 1: 2024-03 already has the change 0.4000 % (--replace replaces it)"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(DataFiles(), books);
  EXPECT_EQ(Import("--index index2.csv --replace --dry-run").status, 0);
  EXPECT_EQ(DataFiles(), books);
  EXPECT_EQ(Import("--index index2.csv --replace").status, 0);
  EXPECT_EQ(change(22), RoundToReal48(0.5));

  const struct {
    const char* text;
    const char* message;
  } bad[] = {
      {"2024-05,0.1\n", "line 1: 2024-05 lies outside the books' months 2022-05 to today's 2024-04"},
      {"2024-04,-100\n", "line 1: a monthly change lies above -100 % and below 1000 %"},
      {"2024-04,0.1\n2024-04,0.2\n", "line 2: 2024-04 is given twice"},
      {"2024-04,abc\n", "line 1: \"abc\" is not a change in percent"},
      {"month,percent\n2025/7/x,0.1\n", "line 2: \"2025/7/x\" is not a month"},
  };
  const std::string now = DataFiles();
  for (const auto& c : bad) {
    Put("bad.csv", c.text);
    const ToolRun r = Import("--index bad.csv");
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << r.err;
    EXPECT_EQ(DataFiles(), now) << c.text;
  }
  // Changes are written into existing records, so the file keeps its length through the whole
  // test.
  EXPECT_EQ(index.size(), Read("INDEX.DAT").size());
}

// A table may give index levels, monthly changes or both, and a level taken for a change would be
// far off. The parts below build on each other: later ones rely on what earlier ones stored for
// March and April.
TEST_F(ImportRun, TheBureausIndexTablesGiveMonthlyChangesNotLevels) {
  auto change = [&](int m) {
    return ToDouble(DecodeIndexRecord(reinterpret_cast<const uint8_t*>(Read("INDEX.DAT").data()) + m * kIndexRecordSize)
                        .indexChange);
  };
  // Title lines, Hebrew month names, the level before the change: the
  // change column is taken by its heading.
  Put("cpi.csv",
      "מדד המחירים לצרכן\n"
      "הלשכה המרכזית לסטטיסטיקה\n"
      "תקופה,מדד,שינוי באחוזים\n"
      "מרץ 2024,105.2,0.3\n"
      "אפריל 2024,104.7,-0.5\n");
  const ToolRun run = Import("--index cpi.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(change(22), RoundToReal48(0.3));
  // Working from the levels would give 104.7 / 105.2 - 1, about -0.475 %, so -0.5 shows that the
  // change column was used.
  EXPECT_EQ(change(23), RoundToReal48(-0.5));

  // Levels only: the changes come from consecutive months, none for the
  // first row, none where the series starts on a new base, and a month
  // with no change at all is not stored (the books take 0 for "not
  // entered").
  Put("levels.csv",
      "מדד המחירים לצרכן - רמות\n"
      "חודש,מדד\n"
      "ינואר 2024,105.00\n"
      "פברואר 2024,105.42\n"
      "בסיס: ממוצע 2024 = 100.0\n"
      "מרץ 2024,100.00\n"
      "אפריל 2024,100.00\n");
  const ToolRun levels = Import("--index levels.csv --replace");
  ASSERT_EQ(levels.status, 0) << levels.err;
  // 105.42 / 105.00 = 1.004, a change of 0.4 %. It replaces the value February had before, which
  // is why the run needs --replace.
  EXPECT_EQ(change(21), RoundToReal48(0.4));
  EXPECT_EQ(change(22), RoundToReal48(0.3));  // kept: not computed
  EXPECT_EQ(change(23), RoundToReal48(-0.5));  // kept: not stored
  for (const char* line : {"line 3: 2024-01: no change computed (the first level of the file)",
                           "  2024-02    0.4000 %  (was ", "line 6: 2024-03: no change computed (the series is rebased here)",
                           "  2024-04    0.0000 %  not stored: the books take 0 for a month not entered"})
    EXPECT_NE(levels.out.find(line), std::string::npos) << line << "\n" << levels.out;
  // Levels on a base of their own, in a column.
  Put("based.csv", "month,index,base\n2024-02,110.0,2020\n2024-03,100.0,2024\n2024-04,100.2,2024\n");
  // Between February and March the base column goes from 2020 to 2024, so 110.0 and 100.0 cannot
  // be compared and March keeps its 0.3. April shares its base with March: 100.2 / 100.0 gives 0.2
  // %.
  ASSERT_EQ(Import("--index based.csv --replace").status, 0);
  EXPECT_EQ(change(23), RoundToReal48(0.2));
  EXPECT_EQ(change(22), RoundToReal48(0.3));

  // With no headings a level cannot pass for a change; --skip passes over a
  // preamble.
  const std::string books = DataFiles();
  // 105.2 lies inside the range allowed for a change, so the range check alone would let it pass.
  // It needs a refusal of its own.
  Put("bare.csv", "2024-03,105.2\n");
  const ToolRun bare = Import("--index bare.csv --replace");
  EXPECT_EQ(bare.status, 1);
  EXPECT_NE(bare.err.find("line 1: 105.2000 is an index level, not a monthly change in percent"), std::string::npos)
      << bare.err;
  EXPECT_EQ(DataFiles(), books);
  // The 999 would be refused if it were read; passing over the first line leaves April alone.
  Put("preamble.csv", "2024-03,999\n2024-04,0.25\n");
  ASSERT_EQ(Import("--index preamble.csv --skip 1 --replace").status, 0);
  EXPECT_EQ(change(23), RoundToReal48(0.25));
}

TEST_F(ImportRun, BadCommandLines) {
  // The files named here do not exist, yet the messages speak of the arguments: the command line
  // is judged before a file is opened. Status 2 sets these apart from refusals of a statement,
  // which give 1.
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"", "no statement given"},
      {"a.csv b.csv", "one statement at a time (a.csv and b.csv)"},
      {"--index i.csv s.csv", "--index takes the place of a statement"},
      {"--encoding latin1 s.csv", "--encoding takes auto, utf-8 or windows-1255, not latin1"},
      {"--default-category 101 s.csv", "--default-category takes a category from 1 to 100, not 101"},
      {"--separator x s.csv", "--separator takes , ; | or tab, not x"},
      {"--rules", "--rules needs a value"},
      {"--dry-run=yes s.csv", "--dry-run takes no value"},
      {"--bogus s.csv", "unknown argument --bogus"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Import(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
  }
  Put("rules.txt", "category 5\n  category 7\n");
  Put("s.csv", "date,description,amount\n");
  const ToolRun rules = Import("--rules rules.txt s.csv");
  // A faulty rules file counts as a mistake in how the tool was called, so it gives 2 and not 1.
  // The second line is indented but has no "if" above it to belong to.
  EXPECT_EQ(rules.status, 2);
  EXPECT_NE(rules.err.find("rules line 2: an indented \"category\" belongs under an \"if\""), std::string::npos)
      << rules.err;
}

// Statements as banks and card companies give them, with no options: the
// profile is found by the headings, the household's standing rules lie in
// its configuration folder.
class BankDownloads : public ImportRun {
 protected:
  // The books come from ImportRun; added is a configuration folder with rules that apply without
  // being named. They send whatever no other rule takes to category 40, which is why that number
  // is expected throughout these tests.
  void SetUp() override {
    ImportRun::SetUp();
    std::filesystem::create_directories(Path("config/zorvik"));
    Put("config/zorvik/import.rules", "if העברה לחו\"ל\n  skip\ncategory 40\n");
  }
  // Writes the script to make.py and runs it, leaving the files it makes beside the books. The
  // return value tells only success or failure, so the interpreter's own message is printed here.
  bool Python(const std::string& script) {
    Put("make.py", script);
    const ToolRun run = Shell("/usr/bin/python3 make.py");
    if (run.status != 0) std::fprintf(stderr, "%s\n", run.err.c_str());
    return run.status == 0;
  }
};

// One card statement in every form: title rows (a merged title cell), the
// header, a purchase abroad charged in shekels, a totals row.
constexpr const char* kCardRowsPython = R"(
import datetime
rows = [
  ["פירוט עסקאות לכרטיס 1234"],
  [],
  ["תאריך רכישה", "שם בית עסק", "סכום עסקה", "מטבע מקור", "סכום חיוב", "מטבע לחיוב", "מספר שובר", "פירוט נוסף"],
  [datetime.date(2024, 3, 20), "שופרסל", 100.0, "₪", 100.0, "₪", "1001", ""],
  [datetime.date(2024, 3, 25), "AMAZON", 50.0, "$", 186.4, "₪", "1002", ""],
  [datetime.date(2024, 4, 1), "ריהוט כהן", 1200.0, "₪", 349.39999999999998, "₪", "1003", "תשלום 2 מתוך 12"],
  [None, "סה\"כ", None, None, 635.8, "₪", None, None],
]
)";

// The third purchase cost 1,200.00 but 349.40 is what was charged this month, and its note about
// payment 2 of 12 becomes "2/12" after the name. The workbooks store 349.39999999999998, which
// must come out as 349.40.
const std::vector<Expected> kCardBooked = {
    {2024, 3, 20, "שופרסל", 40, -100.00},
    {2024, 3, 25, "AMAZON", 40, -186.40},
    {2024, 4, 1, "ריהוט כהן 2/12", 40, -349.40},
};

// The format a statement arrives in must not matter. The same rows are imported from each kind of
// file into identical books, and the resulting MOVE.DAT files must agree byte for byte.
TEST_F(BankDownloads, WorkbooksOfEachKindAndTheSameStatementAsCsvGiveTheSameBooks) {
  // The workbooks are written by these two Python libraries; where they are missing the test is
  // skipped and not failed.
  if (Shell("/usr/bin/python3 -c 'import openpyxl, xlwt'").status != 0) GTEST_SKIP() << "python3-openpyxl or python3-xlwt missing";
  ASSERT_TRUE(Python(std::string(kCardRowsPython) + R"(
import openpyxl, xlwt
from openpyxl.utils.datetime import CALENDAR_MAC_1904
for name, epoch in (("card.xlsx", None), ("card1904.xlsx", CALENDAR_MAC_1904)):
    wb = openpyxl.Workbook()
    if epoch: wb.epoch = epoch
    ws = wb.active
    ws.title = "עסקאות"
    for r in rows: ws.append(r)
    ws.merge_cells("A1:H1")
    for row in ws.iter_rows(min_row=4, max_col=1):
        for c in row:
            if c.value: c.number_format = "dd/mm/yyyy"
    wb.save(name)
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Sheet1")
date = xlwt.easyxf(num_format_str="DD/MM/YYYY")
for i, r in enumerate(rows):
    for j, v in enumerate(r):
        if v is None or v == "": continue
        if isinstance(v, datetime.date): ws.write(i, j, v, date)
        else: ws.write(i, j, v)
wb.save("card.xls")
)"));
  Put("card.csv",
      "פירוט עסקאות לכרטיס 1234\n\n"
      "תאריך רכישה,שם בית עסק,סכום עסקה,מטבע מקור,סכום חיוב,מטבע לחיוב,מספר שובר,פירוט נוסף\n"
      "20/03/2024,שופרסל,100.00,₪,100.00,₪,1001,\n"
      "25/03/2024,AMAZON,50.00,$,186.40,₪,1002,\n"
      "01/04/2024,ריהוט כהן,\"1,200.00\",₪,349.40,₪,1003,תשלום 2 מתוך 12\n"
      ",סה\"כ,,,635.80,₪,,\n");
  // An HTML table named .xls, in Windows-1255 with no <meta charset>.
  Put("card-html.xls",
      Windows1255("<html><body><table>"
                  "<tr><td colspan=8>פירוט עסקאות לכרטיס 1234</td></tr>"
                  "<tr><th>תאריך רכישה</th><th>שם בית עסק</th><th>סכום עסקה</th><th>מטבע מקור</th><th>סכום חיוב</th>"
                  "<th>מטבע לחיוב</th><th>מספר שובר</th><th>פירוט נוסף</th></tr>"
                  "<tr><td>20/03/2024</td><td>שופרסל</td><td>100.00</td><td>₪</td><td>100.00</td><td>₪</td><td>1001</td><td></td></tr>"
                  "<tr><td>25/03/2024</td><td>AMAZON</td><td>50.00</td><td>$</td><td>186.40</td><td>₪</td><td>1002</td><td></td></tr>"
                  "<tr><td>01/04/2024</td><td>ריהוט   כהן</td><td>1,200.00</td><td>₪</td><td>349.40</td><td>₪</td><td>1003</td>"
                  "<td>תשלום 2 מתוך 12</td></tr>"
                  "<tr><td></td><td>סה\"כ</td><td></td><td></td><td>635.80</td><td></td><td></td><td></td></tr>"
                  "</table></body></html>"));
  // Each statement goes into the books as they are now.
  std::map<std::string, std::string> start;
  // Remembers the files of the books so that each round can start from the same state. Statements
  // and the script are left out by their extensions, and the configuration folder is passed over
  // because it is not a regular file.
  for (const auto& entry : std::filesystem::directory_iterator(Dir()))
    if (entry.is_regular_file() && entry.path().extension() != ".csv" && entry.path().extension() != ".xls" &&
        entry.path().extension() != ".xlsx" && entry.path().extension() != ".py")
      start[entry.path().filename()] = Read(entry.path().filename());
  // The CSV comes first and is the yardstick for the others. The two .xlsx files hold the same
  // days counted from different starting dates, and the last one is an HTML page despite its
  // extension.
  const std::vector<std::string> files = {"card.csv", "card.xlsx", "card1904.xlsx", "card.xls", "card-html.xls"};
  std::vector<std::string> moveFiles;
  for (const std::string& file : files) {
    const ToolRun run = Import(file);
    ASSERT_EQ(run.status, 0) << file << "\n" << run.err;
    EXPECT_NE(run.out.find("profile card-purchase-date"), std::string::npos) << file << "\n" << run.out;
    EXPECT_NE(run.out.find("(a totals row)"), std::string::npos) << file << "\n" << run.out;
    // before_ still dates from SetUp, which is right here because the books are put back at the
    // end of each round.
    ExpectAdded(Added(), kCardBooked);
    moveFiles.push_back(Read("MOVE.DAT"));
    EXPECT_EQ(BooksFaults(Dir(), kImportDate), std::vector<std::string>{}) << file;
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
      if (entry.is_regular_file() && start.count(entry.path().filename()) == 0 &&
          entry.path().filename().string().find('.') != std::string::npos &&
          std::string("ZORVIK.OK") == entry.path().filename().string())
        std::filesystem::remove(entry.path());
    // Writes the remembered files back. Without this the next format would find its lines already
    // booked and add nothing.
    for (const auto& [name, bytes] : start) Put(name, bytes);
  }
  for (size_t i = 1; i < moveFiles.size(); ++i) EXPECT_EQ(moveFiles[i], moveFiles[0]) << files[i];
}

TEST_F(BankDownloads, EveryShippedProfileImportsAStatementOfItsShape) {
  // Each row pairs a profile with a small statement and the one transaction it must yield. Where
  // there are two dates the choice matters: bank-value-date books 2 April and not the value date
  // of the 3rd, while card-charge-date books the charge of 2 April and not the purchase of 15
  // January.
  const struct {
    const char* profile;
    std::string statement;
    Expected booked;
  } cases[] = {
      {"bank-debit-credit", "תאריך,תיאור הפעולה,אסמכתא,חובה,זכות,יתרה\n02/04/2024,שיק,77,250.00,,1000.00\n",
       {2024, 4, 2, "שיק", 40, -250.00}},
      {"bank-value-date", "תאריך,תאריך ערך,תיאור,אסמכתא,בחובה,בזכות,היתרה בש\"ח\n02/04/2024,03/04/2024,משכורת,5,,9000.00,9500.00\n",
       {2024, 4, 2, "משכורת", 40, 9000.00}},
      {"bank-signed", "תאריך,יום ערך,תיאור התנועה,₪ זכות/חובה,₪ יתרה,אסמכתא\n02/04/2024,02/04/2024,חשמל,-310.20,4000.00,9\n",
       {2024, 4, 2, "חשמל", 40, -310.20}},
      {"bank-movement-type", "\tתאריך\tסוג תנועה\tזכות\tחובה\tיתרה\n\t02.04.2024\tעמלה\t\t7.90\t100.00\n",
       {2024, 4, 2, "עמלה", 40, -7.90}},
      {"card-purchase-date", "תאריך רכישה,שם בית עסק,סכום עסקה,מטבע מקור,סכום חיוב,מטבע לחיוב,מספר שובר,פירוט נוסף\n"
                             "01/04/2024,פיצה,45.00,₪,45.00,₪,1,\n",
       {2024, 4, 1, "פיצה", 40, -45.00}},
      {"card-charge-date",
       "תאריך עסקה,שם בית העסק,קטגוריה,4 ספרות אחרונות של כרטיס האשראי,סוג עסקה,סכום חיוב,מטבע חיוב,סכום עסקה מקורי,"
       "מטבע עסקה מקורי,תאריך חיוב,הערות\n"
       "15-01-2024,מחשבים בע\"מ,מחשבים,1234,תשלומים,300.00,₪,3600.00,₪,02-04-2024,תשלום 3 מתוך 12\n",
       {2024, 4, 2, "מחשבים בע\"מ 3/12", 40, -300.00}},
      {"card-amounts", "תאריך העסקה,שם בית העסק,סכום העסקה,סכום החיוב,סוג העסקה,פירוט נוסף\n"
                       "01/04/2024,SPOTIFY,$ 11.99,\"₪44.50\",רגילה,\n",
       {2024, 4, 1, "SPOTIFY", 40, -44.50}},
  };
  for (const auto& c : cases) {
    Put("s.csv", c.statement);
    // The cases pile up in the same books, so the starting point is taken again for each one.
    before_ = Moves();
    const ToolRun run = Import("s.csv");
    ASSERT_EQ(run.status, 0) << c.profile << "\n" << run.err;
    // The closing parenthesis is part of the search, so a profile whose name merely begins with
    // the expected one does not pass.
    EXPECT_NE(run.out.find(std::string("profile ") + c.profile + ")"), std::string::npos) << c.profile << run.out;
    ExpectAdded(Added(), {c.booked});
  }
}

TEST_F(BankDownloads, ProfilesAreChosenListedAndAddedByTheUser) {
  // Headings no profile holds: the message names them.
  Put("odd.csv", "יום,פרטים נוספים,כמה\n02/04/2024,קפה,-5\n");
  // With no matching profile the tool does not guess at columns. It lists the headings it found,
  // which are what the user needs to write a profile.
  const ToolRun none = Import("odd.csv");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("the columns of the statement are not known (the headings found: \"יום\", \"פרטים נוספים\", "
                          "\"כמה\"): name them"),
            std::string::npos)
      << none.err;
  // The user's own profile, by its headings; two that fit ask for --profile.
  std::filesystem::create_directories(Path("config/zorvik/profiles"));
  // A profile goes by its file name without the extension. The heading lines decide which
  // statements it fits, and the column lines say what to read from them.
  Put("config/zorvik/profiles/my-bank.profile",
      "about my bank\nheading יום\nheading פרטים נוספים\nheading כמה\ndate-column יום\ndescription-column פרטים נוספים\n"
      "amount-column כמה\n");
  const ToolRun mine = Import("odd.csv");
  ASSERT_EQ(mine.status, 0) << mine.err;
  ExpectAdded(Added(), {{2024, 4, 2, "קפה", 40, -5.00}});
  Put("config/zorvik/profiles/other.profile", "heading יום\nheading כמה\ndate-column יום\n");
  Put("config/zorvik/profiles/third.profile", "heading כמה\nheading יום\nheading פרטים נוספים\n");
  // Three user profiles now match. "other" names two of the headings and drops out behind the two
  // that name three; my-bank and third are level, though third lists its headings in another
  // order, so the user has to choose.
  const ToolRun two = Import("--dry-run odd.csv");
  EXPECT_EQ(two.status, 1);
  EXPECT_NE(two.err.find("odd.csv fits the profiles my-bank, third: choose one with --profile NAME"), std::string::npos)
      << two.err;
  // Naming the profile ends the tie, and the name alone is enough, with no path or extension.
  EXPECT_EQ(Import("--dry-run --profile my-bank odd.csv").status, 0);
  const ToolRun list = Import("--list-profiles");
  EXPECT_EQ(list.status, 0);
  for (const char* text : {"  card-charge-date: credit card", "  my-bank: my bank\n    headings: \"יום\" \"פרטים נוספים\" \"כמה\""})
    EXPECT_NE(list.out.find(text), std::string::npos) << text << "\n" << list.out;
}

TEST_F(BankDownloads, UnsafeOrBrokenWorkbooksAreRefusedWithAMessage) {
  // The two workbooks below are assembled by hand as zip archives, which needs nothing but
  // Python's standard zipfile module.
  if (Shell("/usr/bin/python3 -c 'import zipfile'").status != 0) GTEST_SKIP();
  // A zip bomb: a sheet that unpacks to 100 MB of zeros.
  ASSERT_TRUE(Python(R"(
import zipfile
with zipfile.ZipFile("bomb.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("xl/workbook.xml", '<workbook><sheets><sheet name="a" r:id="rId1" xmlns:r="r"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr("xl/worksheets/sheet1.xml", "<worksheet>" + " " * (100 << 20) + "</worksheet>")
with zipfile.ZipFile("entity.xlsx", "w") as z:
    z.writestr("xl/workbook.xml", '<!DOCTYPE w [<!ENTITY x SYSTEM "file:///etc/passwd">]><workbook>&x;</workbook>')
)"));
  const std::string books = DataFiles();
  // The sheet of spaces is 100 << 20 = 104,857,600 bytes when unpacked, over the limit of 64 MB,
  // though the archive itself stays small. The second workbook declares a document type and is
  // refused for that, whatever the entity refers to.
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"bomb.xlsx", "bomb.xlsx: the workbook unpacks to more than 64 MB: it is no statement (refused unread)"},
      {"entity.xlsx", "entity.xlsx: the workbook's workbook declares a document type: refused"},
      {"broken.xlsx", "broken.xlsx: the file is not a readable .xlsx workbook"},
      {"broken.xls", "broken.xls: the file is not a readable .xls workbook"},
  };
  // Both broken files begin like their real formats and go on with junk. They are thus taken for
  // workbooks and must fail while being read, with a message that names the format.
  Put("broken.xlsx", std::string("PK\x03\x04", 4) + "garbage");
  Put("broken.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, 'x'));
  for (const auto& c : cases) {
    const ToolRun run = Import(c.file);
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.file << "\n" << run.err;
    EXPECT_EQ(DataFiles(), books);
  }
  // A refusal names the sheet and the row.
  if (Shell("/usr/bin/python3 -c 'import openpyxl'").status != 0) return;
  ASSERT_TRUE(Python(R"(
import openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "תנועות"
ws.append(["תאריך", "תיאור הפעולה", "אסמכתא", "חובה", "זכות", "יתרה"])
ws.append(["02/04/2024", "שיק", "1", "12.3.4", None, 5])
wb.save("bad.xlsx")
)"));
  const ToolRun bad = Import("bad.xlsx");
  EXPECT_EQ(bad.status, 1);
  // In a workbook the place of a mistake is given by sheet name and row, which is what the user
  // sees in a spreadsheet program. Row 1 holds the headings.
  EXPECT_NE(bad.err.find("sheet תנועות row 2: \"12.3.4\" is not an amount"), std::string::npos) << bad.err;
}

TEST(SpreadsheetDates, SerialsOfBothSystems) {
  // In the 1900 system serial 60 is a day that did not exist, so it yields no date and later
  // serials run one ahead of the calendar. The 1904 system starts at 0 and lies 1462 behind: 45382
  // - 1462 = 43920, both 31 March 2024. A fraction is the time of day and is dropped.
  const struct {
    double serial;
    bool date1904;
    int year, month, day;  // 0: none
  } cases[] = {
      {1, false, 1900, 1, 1},       {59, false, 1900, 2, 28}, {60, false, 0, 0, 0},  // the phantom 29 February
      {61, false, 1900, 3, 1},      {45382, false, 2024, 3, 31}, {45382.75, false, 2024, 3, 31},
      {0, true, 1904, 1, 1},        {43920, true, 2024, 3, 31},  {0, false, 0, 0, 0},
      {-1, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(SerialDate(c.serial, c.date1904, y, m, d), c.year != 0) << c.serial;
    // For a serial without a date only the return value is checked; the three output numbers are
    // not looked at.
    if (c.year == 0) continue;
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.serial << " " << c.date1904;
  }
}

// Stands directly on ToolsTest, because these tests make their own books and have no use for the
// ones ImportRun prepares.
class RoundTrip : public ToolsTest {};

TEST_F(RoundTrip, ExportImportIntoEmptyBooksAndExportAgainGiveTheSameCsv) {
  HouseholdSpec plan;
  plan.transactions = 3000;
  MakeHousehold(plan);
  ASSERT_EQ(Export("-o first.csv").status, 0);
  const std::string first = Read("first.csv");
  const size_t count = Moves().size();

  // Books with the same month table, index and names, no transactions.
  for (const char* name : {"MOVE.DAT", "OBJTINDEX.DAT", "OBJECTSUM.DAT", "REMAINDER.DAT", "INDEX.DAT", "OBJECT.LST"})
    std::remove(Path(name).c_str());
  // The same plan is used again, so months, index and category names match those of the exported
  // books and only the transactions have to come from the CSV.
  MakeEmptyBooks(plan);
  // No options are needed: the importer recognises the headings of the export and takes dates,
  // categories and amounts from their columns.
  const ToolRun run = Import("first.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("zorvik-export CSV first.csv (UTF-8): 3000 transaction lines"), std::string::npos);
  EXPECT_EQ(Moves().size(), count);
  EXPECT_EQ(BooksFaults(Dir(), date_), std::vector<std::string>{});
  ASSERT_EQ(Export("-o second.csv").status, 0);
  // Equality of the two texts covers order, descriptions and amounts at once, so a loss in either
  // direction would show.
  EXPECT_EQ(Read("second.csv"), first);
  // The same file again adds nothing.
  const std::string imported = Read("MOVE.DAT");
  // The first file holds what the books now hold, so each line is found there and MOVE.DAT stays
  // as it is.
  const ToolRun again = Import("first.csv");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Read("MOVE.DAT"), imported);
}

TEST_F(RoundTrip, AmountsTypedWithThreeDecimalsGoThroughUnchanged) {
  HouseholdSpec plan;
  plan.transactions = 0;
  MakeEmptyBooks(plan);
  std::string csv = CsvLine(BooksCsvHeader(false));
  // Each row fills either the expense or the income column. The amounts include halves of a cent
  // and thousandths, which an export rounded to two decimals would lose.
  const struct {
    const char *expense, *income;
  } amounts[] = {{"12.345", ""}, {"", "0.005"}, {"1234.567", ""}, {"7.10", ""}, {"", "100.00"}};
  int position = 0;
  for (const auto& a : amounts) {
    // The day is built with a fixed leading zero, which is right for up to nine rows. The fields
    // follow the header: date, position, category, its name, description, expense, income.
    csv += CsvLine({"2025-06-0" + std::to_string(position + 1), std::to_string(position), "3", "", "שורה",
                    a.expense, a.income});
    ++position;
  }
  // Category 3's name as the books have it.
  Put("mine.csv", csv);
  const ToolRun run = Import("mine.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(Moves().size(), 5u);
  // The expense column holds 12.345 without a sign, and the importer makes it negative.
  EXPECT_EQ(Moves()[0].amount, ToReal48(-12.345));
  EXPECT_EQ(Moves()[1].amount, ToReal48(0.005));
  const std::string moves = Read("MOVE.DAT");
  ASSERT_EQ(Export("-o again.csv").status, 0);
  std::vector<CsvRecord> rows;
  std::string error;
  ASSERT_TRUE(ParseCsv(Read("again.csv"), ',', rows, error)) << error;
  ASSERT_EQ(rows.size(), 6u);
  for (size_t i = 0; i < 5; ++i) {
    // Compared as text, so the form counts too: 7.10 keeps its final zero, and a third decimal
    // appears where the amount has one.
    EXPECT_EQ(rows[i + 1].fields[5], amounts[i].expense) << i;
    EXPECT_EQ(rows[i + 1].fields[6], amounts[i].income) << i;
  }
  // Back into empty books: MOVE.DAT as it was.
  for (const char* name : {"MOVE.DAT", "OBJTINDEX.DAT", "OBJECTSUM.DAT", "REMAINDER.DAT", "INDEX.DAT", "OBJECT.LST"})
    std::remove(Path(name).c_str());
  MakeEmptyBooks(plan);
  ASSERT_EQ(Import("again.csv").status, 0);
  // The second import must lead to the same bytes, which shows that nothing was lost between the
  // stored amounts and their text.
  EXPECT_EQ(Read("MOVE.DAT"), moves);

  // The journal declares the commodity its amounts use.
  ASSERT_EQ(Export("--format hledger -o books.journal").status, 0);
  // This comes last so that the checks above have already run on a machine without hledger.
  if (Shell("hledger --version").status != 0) GTEST_SKIP() << "hledger is not installed";
  // The -s option makes hledger strict, so a commodity or account used without being declared is
  // an error.
  const ToolRun check = Shell("hledger -f books.journal check -s");
  EXPECT_EQ(check.status, 0) << check.err;
}

}  // namespace
