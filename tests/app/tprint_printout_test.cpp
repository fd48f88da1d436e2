// SPDX-License-Identifier: GPL-3.0-or-later
// The transaction printout: the empty form, all transactions and one
// category's transactions over a range of months, the range dialog.
#include <gtest/gtest.h>

#include "app/categories/transaction_printout.h"
#include "app/trans_fixture.h"
#include "app/transactions/transaction_row.h"
#include "core/amounts/text_helpers.h"
#include "platform/printer.h"
#include "screen/printer_output.h"
#include "support/screen_texts.h"

namespace {

using books_builder::Tx;

std::string Line(std::string_view bytes) { return std::string(bytes) + "\r\n"; }

std::string PageHeader() {
  return Line("\x1BW0\x1BP\x0F") + Line(PageHeaderTitleLine(15, 3, 2024)) + Line(std::string(137, '\xC4')) +
         Line("\x1BW0\x12\x1BP");
}

const std::string kTop = Line("┌─ הסנכה ──┬─ האצוה ──┐┌─ תוכייש ──┐┌─────── העונת רואת ────────┐┌─ ךיראת ──┐"_cp);
const std::string kBottom = Line("└──────────┴──────────┘└───────────┘└───────────────────────────┘└──────────┘"_cp);
const std::string kFormFeed = Line("\x0C");

class TprintTest : public TransTest {
 protected:
  // Three transactions in January 2024, two in February, two in March
  // (today's month); the months of 2023 from the base month on have none.
  void SetUp() override {
    TransTest::SetUp();
    moves_ = {Tx(2024, 1, 4, 5, -10, "P0"), Tx(2024, 1, 9, 3, 20, "P1"),  Tx(2024, 1, 30, 5, -30, "P2"),
              Tx(2024, 2, 3, 5, -12.5, "abc"), Tx(2024, 2, 8, 7, -40, "P4"), Tx(2024, 3, 1, 5, 50, "P5"),
              Tx(2024, 3, 2, 3, -60, "P6")};
    Books(moves_);
  }

  // The lines printed between the table's top and bottom lines.
  std::vector<std::string> TableRows() const {
    const std::string out = PrinterBytes();
    std::vector<std::string> rows;
    const size_t top = out.find(kTop);
    const size_t bottom = out.find(kBottom);
    if (top == std::string::npos || bottom == std::string::npos) return rows;
    for (size_t at = top + kTop.size(); at < bottom;) {
      const size_t end = out.find("\r\n", at);
      rows.push_back(out.substr(at, end - at));
      at = end + 2;
    }
    return rows;
  }
  std::vector<std::string> RowsOf(std::initializer_list<int> positions) const {
    std::vector<std::string> rows;
    for (int p : positions) rows.push_back(PrintedTransactionRow(moves_[p]));
    return rows;
  }
  std::vector<MoveRecord> moves_;
};

TEST_F(TprintTest, EmptyFormIs42LinesBetweenTheTableLines) {
  Keys("");
  PrintTransactions(TransactionPrintout::EmptyForm);
  EXPECT_FALSE(KeysRanOut());  // no range dialog
  std::string expected = PageHeader() + Line("\x1B" "E") + Line("\x1B" "F") + kTop;
  for (int i = 0; i < 21; ++i) {
    expected += Line("│          │          ││           ││                           ││          │"_cp);
    expected += Line("│ ________ │ ________ ││ _________ ││ _________________________ ││  /  /    │"_cp);
  }
  expected += kBottom + kFormFeed;
  EXPECT_EQ(PrinterBytes(), expected);
  EXPECT_EQ(TableRows().size(), 42u);
}

TEST_F(TprintTest, AltPOnTheTransactionScreenPrintsAllTransactionsOfTheRange) {
  RunScreen(R"(Alt+P "0224" "0224" Esc)");
  EXPECT_FALSE(KeysRanOut());
  const std::string title = PadLeft(screen_texts::kIndexLinked, 14) + PadLeft("תיללכה תועונתה תמישר"_cp, 66);
  // February's two transactions, as the rows of the table, byte for byte.
  const std::string row3("│          │     12.50││       לכוא││                        abc││  3/2/2024│"_cp);
  const std::string row4("│          │     40.00││      תוצוח││                         P4││  8/2/2024│"_cp);
  EXPECT_EQ(PrinterBytes(), PageHeader() + Line("\x1B" "E") + Line(title) + Line("\x1B" "F") + kTop + Line(row3) +
                                Line(row4) + kBottom + kFormFeed);
}

// Stopped after its first row (S waits in the buffer; Esc in the pause
// prompt), the printout returns at once: the Up typed after the Esc reaches
// the list and moves the bar from the new-entry row to the last list row.
TEST_F(TprintTest, AKeyTypedAfterStoppingThePrintoutReachesTheList) {
  RunScreen(R"(Alt+P "0224" { "0224" "S" } { Esc Up } Esc)");
  const std::string row3("│          │     12.50││       לכוא││                        abc││  3/2/2024│"_cp);
  EXPECT_TRUE(PrinterBytes().ends_with(kTop + Line(row3) + kFormFeed));
  EXPECT_EQ(TransactionState.CurrentRow, 20);
}

TEST_F(TprintTest, TheRangeOfMonthsChoosesThePositions) {
  const struct {
    const char* keys;
    std::vector<int> positions;
  } cases[] = {
      {R"("0123" "0324")", {0, 1, 2, 3, 4, 5, 6}},  // from the base month: position 0 on
      {R"("0224" "0224")", {3, 4}},                 // one past the end of January
      {R"("0324" "0324")", {5, 6}},                 // today's month: to the end of the file
      {R"("0124" "0124")", {0, 1, 2}},              // the months before have none: from 0
      {R"("0123" "1223")", {}},                     // no transaction up to December 2023
      {R"("0424" "0324" "0224" "0224")", {3, 4}},   // a from-month to come is asked again
      {R"("0224" "0424" "0224")", {3, 4}},          // so is a to-month to come
      {R"("1222" "0224" "0224" "0224")", {3, 4}},   // a from-month before the base month
      {R"("0224" "1222" "0224")", {3, 4}},          // a to-month before the base month
      {R"("0024" "0224" "0224" "0224")", {3, 4}},   // month 00 is no month
      {R"(Up "0224" Up Up "0224" "0224")", {3, 4}}, // Up goes back a field
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetPrinter();
    std::remove(PathOf("LPT1.PRN").c_str());
    Keys(c.keys);
    PrintTransactions(TransactionPrintout::AllTransactions);
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(KeysLeft(), 0u);
    std::vector<std::string> expected;
    for (int p : c.positions) expected.push_back(PrintedTransactionRow(moves_[p]));
    EXPECT_EQ(TableRows(), expected);
  }
}

TEST_F(TprintTest, TransactionsSavedAfterTodaysMonthWasCountedArePrinted) {
  Real48 expense, income;
  CurrentMonthSums(2024, 3, expense, income);  // a summary counted March: its last is 6
  ASSERT_EQ(MonthLastRecord(14), 6);
  RunScreen(R"("d" Enter "5" Enter "9" Enter Alt+P "0324" "0324" Esc)");
  EXPECT_FALSE(KeysRanOut());
  const std::vector<MoveRecord> now = Moves();
  ASSERT_EQ(now.size(), 8u);
  EXPECT_EQ(TableRows(), (std::vector<std::string>{PrintedTransactionRow(now[5]), PrintedTransactionRow(now[6]),
                                                    PrintedTransactionRow(now[7])}));
}

TEST_F(TprintTest, EscInTheRangeDialogPrintsNothing) {
  Keys(R"("0224" Esc)");
  PrintTransactions(TransactionPrintout::AllTransactions);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(PrinterBytes(), "");
}

TEST_F(TprintTest, OneCategorysTransactionsWithItsNameInTheTitle) {
  CurrentCategory = 5;
  Keys(R"("0124" "0324")");
  PrintTransactions(TransactionPrintout::CategoryTransactions);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(TableRows(), RowsOf({0, 2, 3, 5}));
  const std::string title =
      PadLeft(screen_texts::kIndexLinked, 14) + PadLeft(Names()[5] + std::string(" תויוכייש יפל תועונתה תמישר"_cp), 66);
  EXPECT_NE(PrinterBytes().find(Line("\x1B" "E") + Line(title) + Line("\x1B" "F")), std::string::npos);
}

TEST_F(TprintTest, IndexLinkedAmountsOnPaper) {
  // January's index rose 2 %, February's 1 %: January amounts x 1.0302.
  WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2023, 1, {{12, 2.0}, {13, 1.0}}));
  LoadIndexFile();
  CatchUpMonthSums();
  ForgetLinkFactor();
  Keys(R"("0124" "0124")");
  PrintTransactions(TransactionPrintout::AllTransactions);
  const std::vector<std::string> rows = TableRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(12, 10), "     10.30");  // -10 x 1.0302, in the expense cell
  EXPECT_EQ(rows[1].substr(1, 10), "     20.60");
}

// The amount cell is ten characters wide and the amount field takes ten
// digits, so 9999999999 can be typed: with its decimals it would push the
// category, description and date out of their columns on the screen and on
// paper. A figure too wide drops its decimals; one wider still (reached
// through index linking) fills the cell with stars instead of a cut figure.
TEST_F(TprintTest, AmountsTooWideForTheirCellKeepTheRowInItsColumns) {
  struct Case {
    double amount;
    std::string_view expenseCell;
    std::string_view incomeCell;
  };
  const Case cases[] = {
      {-1234567.89, "1234567.89", "          "},  // exactly ten: as it is
      {-12345678.9, "  12345679", "          "},  // rounded to whole units
      {-9999999999, "9999999999", "          "},
      {25000000000, "          ", "**********"},
  };
  for (const Case& c : cases) {
    const MoveRecord r = Tx(2024, 1, 4, 5, c.amount, "P0");
    const std::string row = TransactionRowText(r);
    ASSERT_EQ(row.size(), 76u) << c.amount;
    EXPECT_EQ(row.substr(12, 10), c.expenseCell) << c.amount;
    EXPECT_EQ(row.substr(1, 10), c.incomeCell) << c.amount;
    EXPECT_EQ(row.substr(66, 10), "  4/1/2024") << c.amount;  // the date stays in its column
    EXPECT_EQ(PrintedTransactionRow(r).size(), 77u) << c.amount;
  }
}

TEST_F(TprintTest, StoppingWithSAndEscEjectsTheSheet) {
  // S is typed ahead with the last month; it waits in the buffer while the
  // first row goes out, and the pause prompt then takes Esc.
  Keys(R"("0123" { "0324S" } Esc)");
  PrintTransactions(TransactionPrintout::AllTransactions);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(TableRows().size(), 0u);  // no bottom line: stopped
  const std::string out = PrinterBytes();
  EXPECT_EQ(out.substr(out.size() - kFormFeed.size()), kFormFeed);
  EXPECT_EQ(out.find(kBottom), std::string::npos);
  EXPECT_NE(out.find(Line(PrintedTransactionRow(moves_[0]))), std::string::npos);
  EXPECT_EQ(out.find(Line(PrintedTransactionRow(moves_[6]))), std::string::npos);
}

TEST_F(TprintTest, PrinterNotReadyAndEscPrintsNothing) {
  ForcePrinterStatus(0x10);
  Keys(R"(Esc)");
  PrintTransactions(TransactionPrintout::EmptyForm);
  ForcePrinterStatus(-1);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(PrinterBytes(), "");
}

}  // namespace
