// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-import on generated books: statements in Windows-1255 and UTF-8,
// rules, duplicates, every refusal (nothing written), the monthly index, the
// round trip through zorvik-export's CSV, and the books as the program
// shows them afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/amounts/text_helpers.h"
#include "platform/cp862.h"
#include "support/books_generator.h"
#include "tools/common/visual_text.h"
#include "tools_fixture.h"

namespace {

// The books run from May 2022 to 15 March 2024; the statements come on
// 3 April.
constexpr const char* kImportDate = "2024-04-03";

// UTF-8 Hebrew and ASCII as Windows-1255 bytes.
std::string Windows1255(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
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

constexpr std::string_view kCardProfile =
    "# Card statement\n"
    "separator ;\n"
    "encoding utf-8\n"
    "date-column Date\n"
    "description-column Merchant\n"
    "debit-column Debit\n"
    "credit-column Credit\n"
    "default-category 60\n";

class ImportRun : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    plan_.transactions = 400;
    MakeSmallBooks(plan_);
    date_ = kImportDate;
    before_ = Moves();
  }

  // The data files, to see that a refused run wrote nothing.
  std::string DataFiles() const {
    std::string all;
    for (const char* name : {"MOVE.DAT", "OBJTINDEX.DAT", "INDEX.DAT", "OBJECTSUM.DAT", "REMAINDER.DAT", "OBJECT.LST"})
      all += std::string(name) + ":" + Read(name) + "\n";
    return all;
  }

  double Balance() const {
    return ToDouble(DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(Read("REMAINDER.DAT").data())).balance);
  }

  // The transactions added by the last run.
  std::vector<MoveRecord> Added() const {
    const std::vector<MoveRecord> now = Moves();
    return std::vector<MoveRecord>(now.begin() + static_cast<long>(before_.size()), now.end());
  }

  BooksSpec plan_;
  std::vector<MoveRecord> before_;
};

struct Expected {
  int year, month, day;
  const char* description;  // reading order
  int category;
  double amount;
};

void ExpectAdded(const std::vector<MoveRecord>& added, const std::vector<Expected>& expected) {
  ASSERT_EQ(added.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const MoveRecord& r = added[i];
    const Expected& e = expected[i];
    EXPECT_EQ(r.year, e.year) << i;
    EXPECT_EQ(r.month, e.month) << i;
    EXPECT_EQ(r.day, e.day) << i;
    EXPECT_EQ(LogicalText(DescriptionText(r)), e.description) << i;
    EXPECT_EQ(r.descriptionLength, kDescriptionLength) << i;  // right-aligned as the screen stores it
    EXPECT_EQ(r.category, e.category) << i;
    EXPECT_EQ(ToDouble(r.amount), RoundToReal48(e.amount)) << i;
  }
}

TEST_F(ImportRun, AWindows1255StatementWithRules) {
  Put("leumi.csv", Windows1255(kLeumiStatement));
  Put("rules.txt", kRules);
  const double balance = Balance();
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
  EXPECT_NEAR(Balance(), balance - 342.70 - 250.00 - 1204.35 + 14520.00 - 7.90, 0.005);
  EXPECT_EQ(BooksFaults(Dir(), kImportDate), std::vector<std::string>{});
  EXPECT_NE(run.out.find("Statement leumi.csv (Windows-1255): 5 transaction lines"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("5 to add: expenses 1804.95, income 14520.00"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("added 5 transactions"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("balance now "), std::string::npos) << run.out;
}

TEST_F(ImportRun, AUtf8CardStatementWithDebitAndCreditThroughAProfile) {
  Put("card.csv", kCardStatement);
  Put("card.profile", kCardProfile);
  const ToolRun run = Import("--profile card.profile card.csv");
  ASSERT_EQ(run.status, 0) << run.err;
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
  EXPECT_EQ(Moves().back().category, 25);
}

TEST_F(ImportRun, TheSameStatementTwiceAddsNothingAndRepeatedLinesAreSkipped) {
  Put("leumi.csv", Windows1255(kLeumiStatement));
  Put("rules.txt", kRules);
  ASSERT_EQ(Import("--skip 1 --rules rules.txt leumi.csv").status, 0);
  const std::string after = DataFiles();
  const ToolRun again = Import("--skip 1 --rules rules.txt leumi.csv");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(DataFiles(), after);
  EXPECT_NE(again.out.find("0 to add: expenses 0.00, income 0.00; skipped 5 already in the books, 0 repeated"),
            std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("nothing new to add"), std::string::npos);

  // Two equal lines: the second is taken for a slip unless told otherwise.
  const std::string twice = "date,description,amount\n2024-04-02,קפה,-12.00\n2024-04-02,קפה,-12.00\n";
  Put("twice.csv", twice);
  before_ = Moves();
  const ToolRun skipped = Import("--default-category 22 twice.csv");
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(Added().size(), 1u);
  EXPECT_NE(skipped.out.find("skipped, line 3 (repeated in the file): 2024-04-02 קפה -12.00"), std::string::npos)
      << skipped.out;
  Put("twice2.csv", "date,description,amount\n2024-04-03,קפה,-12.00\n2024-04-03,קפה,-12.00\n");
  before_ = Moves();
  EXPECT_EQ(Import("--default-category 22 --allow-repeats twice2.csv").status, 0);
  EXPECT_EQ(Added().size(), 2u);
  // ... and once they are in, the file imports as nothing new.
  before_ = Moves();
  EXPECT_EQ(Import("--default-category 22 --allow-repeats twice2.csv").status, 0);
  EXPECT_EQ(Added().size(), 0u);
}

TEST_F(ImportRun, EveryRefusalWritesNothing) {
  const std::string header = "date,description,amount\n";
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
      {"before the last transaction's month", header + "2024-02-20,a,-1\n", "--default-category 60",
       "line 2: 2024-02-20 lies in a month before the books' last transaction (2024-03)"},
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
  const std::string books = DataFiles();
  for (const auto& c : cases) {
    Put("refused.csv", c.statement);
    const ToolRun run = Import(std::string(c.args) + " refused.csv");
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ":\n" << run.err;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << c.name << ":\n" << run.err;
    EXPECT_EQ(DataFiles(), books) << c.name;
  }
}

TEST_F(ImportRun, AFullMoveFileIsRefused) {
  // MOVE.DAT two short of the most it holds, every record one of June.
  std::vector<MoveRecord> moves = before_;
  while (moves.size() < static_cast<size_t>(kMaxTransactions) - 1) moves.push_back(before_.back());
  Put("MOVE.DAT", MoveFileBytes(moves));
  Put("OBJTINDEX.DAT", CategoryIndexBytes(moves));
  const std::string books = DataFiles();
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
  EXPECT_EQ(Import("--default-category 60 one.csv").status, 0);
  EXPECT_EQ(Moves().size(), static_cast<size_t>(kMaxTransactions));
}

TEST_F(ImportRun, RefusedWhileAnotherProgramHoldsTheBooks) {
  Put("leumi.csv", Windows1255(kLeumiStatement));
  Put("rules.txt", kRules);
  Put("index.csv", "2024-03,0.4\n");
  const int holder = HoldBooks();
  ASSERT_NE(holder, 0);
  const std::string books = DataFiles();
  for (const char* args : {"--skip 1 --rules rules.txt leumi.csv", "--index index.csv"}) {
    const ToolRun run = Import(args);
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_NE(run.err.find(" are open in another ZORVIK program (or another import); nothing was written: leave "
                           "it and try again"),
              std::string::npos)
        << args << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << args;
    EXPECT_EQ(DataFiles(), books) << args;
  }
  // A dry run only reads: it may look meanwhile.
  const ToolRun dry = Import("--dry-run --skip 1 --rules rules.txt leumi.csv");
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(DataFiles(), books);
  // Once the holder has gone (ended or died), the import goes in.
  ReleaseBooks(holder);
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
  const std::string list = Program("F1 dump Esc Esc \"F\"", &status);
  EXPECT_EQ(status, 0);
  for (const char* text : {"שופרסל דיל רמת גן", "פז 1234 כביש 4", "רמי לוי", "משכורת מרץ", "עמלת פעולה"})
    EXPECT_NE(list.find(cp862::ToUtf8(StoredText(text).cp862)), std::string::npos) << text << "\n" << list;
  // The table by months (linking off): March 2024, stored by the import
  // now that it is past, as a recount of MOVE.DAT.
  const std::string table = Program("F10 F1 Esc F2 F2 dump Esc Esc Esc \"F\"", &status);
  EXPECT_EQ(status, 0);
  const MonthRecount march = RecountMonth(Moves(), 2024, 3);
  char expense[16], income[16];
  std::snprintf(expense, sizeof expense, "%10.2f", -ToDouble(march.expense));
  std::snprintf(income, sizeof income, "%10.2f", ToDouble(march.income));
  const std::string row = std::string(income) + "│" + expense + "│ 3/24";
  EXPECT_NE(table.find(row), std::string::npos) << row << "\n" << table;
  EXPECT_EQ(BooksFaults(Dir(), kImportDate), std::vector<std::string>{});
}

TEST_F(ImportRun, TheMonthlyIndex) {
  const std::string index = Read("INDEX.DAT");
  auto change = [&](int m) {
    return ToDouble(DecodeIndexRecord(reinterpret_cast<const uint8_t*>(Read("INDEX.DAT").data()) + m * kIndexRecordSize)
                        .indexChange);
  };
  // Every month before the books' last has its index entered: February 2024
  // (month 21) holds a value, March (22) none yet.
  const double feb = change(21);
  ASSERT_NE(feb, 0.0);
  ASSERT_EQ(change(22), 0.0);
  char line[64];
  std::snprintf(line, sizeof line, "%.4f", feb);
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
  EXPECT_EQ(index.size(), Read("INDEX.DAT").size());
}

TEST_F(ImportRun, BadCommandLines) {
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
  EXPECT_EQ(rules.status, 2);
  EXPECT_NE(rules.err.find("rules line 2: an indented \"category\" belongs under an \"if\""), std::string::npos)
      << rules.err;
}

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
  MakeEmptyBooks(plan);
  const ToolRun run = Import("first.csv");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("zorvik-export CSV first.csv (UTF-8): 3000 transaction lines"), std::string::npos);
  EXPECT_EQ(Moves().size(), count);
  EXPECT_EQ(BooksFaults(Dir(), date_), std::vector<std::string>{});
  ASSERT_EQ(Export("-o second.csv").status, 0);
  EXPECT_EQ(Read("second.csv"), first);
  // The same file again adds nothing.
  const std::string imported = Read("MOVE.DAT");
  const ToolRun again = Import("first.csv");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Read("MOVE.DAT"), imported);
}

}  // namespace
