// SPDX-License-Identifier: GPL-3.0-or-later
// Entering new transactions on the transaction screen: the description in
// Hebrew, the category by number or from the list, expense and income, the
// save on Enter and the files it writes.
#include <gtest/gtest.h>

#include "app/trans_fixture.h"
#include "app/transactions/transaction_list.h"
#include "app/transactions/transaction_row_edit.h"
#include "platform/bios_keys.h"
#include "platform/files.h"
#include "screen/line_editor.h"
#include "screen/io_error.h"

namespace {

using books_builder::Tx;

class TransEntryTest : public TransTest {};

TEST_F(TransEntryTest, DescriptionCategoryAndExpenseThenEnterAppendsTheRecord) {
  Books({Tx(2024, 3, 1, 7, -5, "T0"), Tx(2024, 3, 2, 3, 60, "T1")});
  const std::string before = ReadFileBytes("MOVE.DAT");
  RunScreen(R"("abc" Enter "5" Enter "120.5" Enter dump Esc)");
  EXPECT_FALSE(KeysRanOut());

  // The new 39-byte record: today's date, the 27 characters of the field,
  // category 5 and -120.5 as a Real48.
  const std::string expected = std::string("\xE8\x07\x03\x0F\x1B", 5) + TypedDescription("abc") + "\x05" +
                               std::string("\x87\x00\x00\x00\x00\xF1", 6);
  const std::string after = ReadFileBytes("MOVE.DAT");
  ASSERT_EQ(after.size(), before.size() + 39);
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(after.substr(before.size()), expected);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), std::string("\x07\x03\x05"));
  EXPECT_FALSE(FileExistsHere("REMAINDER.DAT"));  // no balance entered: none made

  // The list is drawn again at the newest page: the new transaction on the
  // third row, the new-entry row cleared with today's date.
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& s = Dumps()[0];
  EXPECT_EQ(SnapshotText(s, 7, 14, 10), "    120.50");
  EXPECT_EQ(SnapshotText(s, 7, 3, 10), std::string(10, ' '));
  EXPECT_EQ(SnapshotText(s, 7, 26, 11), " " + Names()[5]);
  EXPECT_EQ(SnapshotText(s, 7, 39, 27), TypedDescription("abc"));
  EXPECT_EQ(SnapshotText(s, 7, 68, 10), " 15/3/2024");
  EXPECT_EQ(SnapshotText(s, 6, 3, 10), "     60.00");  // an income stands in the income cell
  EXPECT_EQ(SnapshotText(s, 8, 68, 10), "  /  /    ");  // no transaction on this row
  EXPECT_EQ(SnapshotText(s, 21, 3, 10), "      0.00");
  EXPECT_EQ(SnapshotText(s, 21, 39, 27), std::string(27, ' '));
  EXPECT_EQ(SnapshotText(s, 21, 68, 10), " 15/3/2024");
  EXPECT_EQ(TransactionState.CurrentRow, kNewEntryRow);
}

TEST_F(TransEntryTest, ExpenseIsAlwaysNegativeAndIncomeAsTyped) {
  const struct {
    const char* amountKeys;  // typed from the expense cell on
    double amount;
  } cases[] = {
      {R"("30" Enter)", -30},
      {R"("-30" Enter)", -30},
      {R"(Left "300" Enter)", 300},        // Left: on to the income cell
      {R"(Left "-30" Enter)", -30},        // a negative income is an expense
      {R"("12x" Enter "45" Enter)", -45},  // not a number: the cell is edited again
      {R"("40" Left Enter)", -40},         // the income cell left empty keeps the amount
      {R"("1,200.5" Enter)", -1200.5},     // thousands grouped with a comma
      {R"("1,5" Enter "2" Enter)", -2},    // a decimal comma is refused, never 15
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amountKeys);
    Books({});
    ResetTransactionScreenState();
    RunScreen(std::string(R"("d" Enter "5" Enter )") + c.amountKeys + " Esc");
    EXPECT_FALSE(KeysRanOut());
    const std::vector<MoveRecord> moves = Moves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(ToDouble(moves[0].amount), c.amount);
    EXPECT_EQ(moves[0].category, 5);
  }
}

TEST_F(TransEntryTest, CategoryFromTheListWhenTheCellIsLeftEmpty) {
  Books({});
  // Enter on the empty category cell opens the category list; the third
  // entry is chosen, its name appears in the row and the expense cell is next.
  RunScreen(R"("d" Enter Enter Down Down Enter dump "9" Enter Esc)");
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(SnapshotText(Dumps()[0], 21, 27, 10), Names()[3]);
  const std::vector<MoveRecord> moves = Moves();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].category, 3);
  EXPECT_EQ(ToDouble(moves[0].amount), -9);
}

TEST_F(TransEntryTest, EscInTheCategoryListKeepsTheCategory) {
  Books({});
  // Back from the expense cell to the category cell, Enter opens the list,
  // Esc there leaves category 5 as it was.
  RunScreen(R"("d" Enter "5" Enter Right Enter Esc "9" Enter Esc)");
  EXPECT_FALSE(KeysRanOut());
  const std::vector<MoveRecord> moves = Moves();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].category, 5);
}

TEST_F(TransEntryTest, CategoryAbove100IsRefusedAndTypedAgain) {
  for (const char* typed : {"150", "101", "255", "-3"}) {
    SCOPED_TRACE(typed);
    Books({});
    ResetTransactionScreenState();
    RunScreen(std::string(R"("d" Enter ")") + typed + R"(" Enter "7" Enter "9" Enter Esc)");
    EXPECT_FALSE(KeysRanOut());
    const std::vector<MoveRecord> moves = Moves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].category, 7);
    EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x07");
  }
}

TEST_F(TransEntryTest, AltF1InAnAmountCellLeavesTheAmount) {
  Books({});
  // -40 typed, on to the income cell, Alt+F1 there (help page 3; no help
  // file here), then Enter saves: the amount is still -40.
  RunScreen(R"("d" Enter "5" Enter "40" Left Alt+F1 Enter Esc)");
  EXPECT_FALSE(KeysRanOut());
  const std::vector<MoveRecord> moves = Moves();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(ToDouble(moves[0].amount), -40);
}

TEST_F(TransEntryTest, TheBalanceMovesWithNewAndChangedTransactions) {
  std::vector<MoveRecord> moves = Numbered(50);
  // In date order up to today's, the 15th: a new entry goes at the end.
  for (size_t i = 0; i < moves.size(); ++i) moves[i].day = static_cast<uint8_t>(1 + i / 5);
  moves[10].amount = ToReal48(-30);
  Books(moves);
  WriteFileBytes("REMAINDER.DAT", books_builder::BalanceFileBytes(1000, 50));

  RunScreen(R"("d" Enter "5" Enter "200" Enter Esc)");
  EXPECT_EQ(ToDouble(books_builder::BalanceOf(ReadFileBytes("REMAINDER.DAT")).balance), 800);

  // The new transaction (position 50) is on the last list row: changed to -250.
  RunScreen(R"(Up Enter Enter Enter Esc "250" Enter Esc)");
  EXPECT_EQ(ToDouble(books_builder::BalanceOf(ReadFileBytes("REMAINDER.DAT")).balance), 750);
  EXPECT_EQ(ToDouble(Moves()[50].amount), -250);

  // Position 10 (saved before the balance was entered) from -30 to -40:
  // two pages back, row 12.
  RunScreen(R"(PgUp PgUp Up Up Up Up Up Up Up Up Up Enter Enter Enter Esc "40" Enter Esc)");
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ToDouble(Moves()[10].amount), -40);
  EXPECT_EQ(ToDouble(books_builder::BalanceOf(ReadFileBytes("REMAINDER.DAT")).balance), 750);
  EXPECT_EQ(Moves().size(), 51u);
}

}  // namespace

namespace {

class TransEntryKeysTest : public TransTest {};

TEST_F(TransEntryKeysTest, AltPWithAnEmptyAmountCellPrintsAndKeepsTheAmount) {
  Books({Tx(2024, 3, 1, 5, -7, "T0")});
  // -40 in the expense cell, on to the income cell, Alt+P there: the range
  // dialog (Esc leaves it), then Enter saves -40.
  RunScreen(R"("d" Enter "5" Enter "40" Left Alt+P "0324" Esc Enter Esc)");
  EXPECT_FALSE(KeysRanOut());
  const std::vector<MoveRecord> moves = Moves();
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(ToDouble(moves[1].amount), -40);
  EXPECT_EQ(PrinterBytes(), "");
}

TEST_F(TransEntryKeysTest, AnEmptyCategoryCellOpensTheListUnlessLeftByMoving) {
  // Every key that leaves the empty category cell without a number opens
  // the category list (Alt+F1 gives no number either), except the arrows,
  // PgUp, PgDn and Esc. The key itself comes back once the list is closed.
  const struct {
    const char* key;
    uint8_t code;
    bool opensList;
  } cases[] = {
      {"Enter", kKeyLeft, true},  // Enter goes on to the expense cell
      {"Alt+F1", kKeyAltF1, true},
      {"Alt+P", kKeyAltP, true},
      {"F3", 61, true},
      {"F10", 68, true},
      {"Up", kKeyUp, false},
      {"Down", kKeyDown, false},
      {"Left", kKeyLeft, false},
      {"Right", kKeyRight, false},
      {"PgUp", kKeyPgUp, false},
      {"PgDn", kKeyPgDn, false},
      {"Esc", kKeyEsc, false},
  };
  const std::string listTitle = cp862::ToUtf8("תויוכיישה תמישר"_cp);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Books({});
    ResetTransactionScreenState();
    TransactionState.EditRecord.category = 5;
    TransactionState.RecordChanged = true;
    TransactionState.CurrentColumn = kCategoryCell;
    TransactionList(kNewestPage);
    LastKey = 0;
    Keys(std::string(c.key) + " dump Esc");
    EXPECT_EQ(EditTransactionCell(), c.code);
    if (c.opensList) {
      EXPECT_EQ(Dumps().size(), 1u);
      if (!Dumps().empty()) {
        EXPECT_NE(headless_test::SnapshotRowUtf8(Dumps()[0], 2).find(listTitle), std::string::npos);
      }
      EXPECT_EQ(LastKey, kKeyEsc);  // the list was left with Esc
    } else {
      EXPECT_EQ(LastKey, 0);  // no list ran
    }
    EXPECT_EQ(TransactionState.EditRecord.category, 5);  // Esc in the list keeps it
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
    TransactionState.ListWindowOpen = false;
  }
}

TEST_F(TransEntryKeysTest, AFullFileRefusesTheNewTransactionAndKeepsIt) {
  std::string full;
  const std::string one = books_builder::RecordBytes(Tx(2024, 3, 1, 5, -1, "x"));
  for (int i = 0; i < kMaxTransactions; ++i) full += one;
  Books({});
  WriteFileBytes("MOVE.DAT", full);
  WriteFileBytes("OBJTINDEX.DAT", std::string(kMaxTransactions, '\x05'));
  RunScreen(R"("abc" Enter "5" Enter "9" Enter dump Esc)");
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ReadFileBytes("MOVE.DAT").size(), full.size());
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT").size(), static_cast<size_t>(kMaxTransactions));
  // The typed transaction stays in the new-entry row.
  EXPECT_EQ(SnapshotText(Dumps()[0], 21, 39, 27), TypedDescription("abc"));
  EXPECT_EQ(SnapshotText(Dumps()[0], 21, 14, 10), "      9.00");
}

TEST_F(TransEntryKeysTest, AReadErrorWhileDrawingIsReportedOverTheList) {
  Books({Tx(2024, 3, 1, 5, -7, "T0")});
  InjectFileFault(FileStep::Read, 1, 100);
  // The report waits for Esc over the drawn list; then the screen runs on.
  RunScreen(R"(dump Esc Esc)");
  InjectFileFault(FileStep::Read, 0, 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find(cp862::ToUtf8(IOErrorMessage(100))), std::string::npos);
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find(cp862::ToUtf8("תויפסכה תועונתה תמישר"_cp)), std::string::npos);
}

}  // namespace
