// SPDX-License-Identifier: GPL-3.0-or-later
// The list of the transaction screen: the page of 16, paging and its
// bounds, the cursor bar, F3, index-linked amounts.
#include <gtest/gtest.h>

#include "app/trans_fixture.h"
#include "app/transactions/transaction_list.h"
#include "core/amounts/text_helpers.h"
#include "screen/colours.h"
#include "support/screen_texts.h"

namespace {

using books_builder::Tx;

class TransListTest : public TransTest {
 protected:
  // The descriptions of the 16 list rows of a dump ("" for a blank row).
  static std::vector<std::string> Page(const ScreenSnapshot& s) {
    std::vector<std::string> out;
    for (int row = 5; row <= 20; ++row) out.push_back(RowDescription(s, row));
    return out;
  }
  static std::vector<std::string> Expected(int first, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < 16; ++i) out.push_back(i < count ? "T" + std::to_string(first + i) : "");
    return out;
  }
  static constexpr uint8_t kBarAttr = MarkForegrounds[7] + 16 * MarkBackgrounds[7];
};

TEST_F(TransListTest, FrameTitleHeaderAndLegend) {
  Books(Numbered(3));
  RunScreen("dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& s = Dumps()[0];
  EXPECT_EQ(SnapshotText(s, 1, 3, 9), screen_texts::kIndexLinked);
  EXPECT_NE(SnapshotText(s, 2, 2, 78).find("תויפסכה תועונתה תמישר"_cp), std::string::npos);
  EXPECT_EQ(SnapshotText(s, 4, 2, 76),
            "┌─ הסנכה ──┬─ האצוה ──┐┌─ תוכייש ──┐┌─────── העונת רואת ────────┐┌─ ךיראת ──"_cp);
  EXPECT_EQ(SnapshotText(s, 22, 2, 76),
            "└──────────┴──────────┘└───────────┘└───────────────────────────┘└──────────"_cp);
  // Each legend line right-aligned in the 76 columns.
  EXPECT_EQ(SnapshotText(s, 23, 2, 76),
            PadLeft(std::string(" ךסמ לוגליג - PgDn PgUp   תודומע ןיב רבעמ - "_cp) + "\x1B\x18\x19\x1A" +
                        std::string("   תועונתה תספדה - ALT+P    "_cp),
                    76));
  EXPECT_EQ(SnapshotText(s, 24, 2, 76),
            PadLeft("     האיצי - ESC     הדומעל הסינכ - ENTER   ךיראתמ - F3  םירבסה - ALT+F1   "_cp, 76));
  EXPECT_NE(SnapshotText(s, 23, 2, 76).find(" - \x1B\x18\x19\x1A   "), std::string::npos);
  // The two legend lines are marked.
  EXPECT_EQ(headless_test::SnapshotAttr(s, 23, 10) & 0x0F, MarkForegrounds[6]);
  EXPECT_EQ(headless_test::SnapshotAttr(s, 24, 10) & 0x0F, MarkForegrounds[6]);
}

TEST_F(TransListTest, FiveTransactionsFillTheTopRowsAndPagingStays) {
  Books(Numbered(5));
  RunScreen("dump PgUp dump PgDn dump Esc");
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 3u);
  for (const ScreenSnapshot& s : Dumps()) EXPECT_EQ(Page(s), Expected(0, 5));
  EXPECT_EQ(TransactionState.ListTop, 0);
}

TEST_F(TransListTest, FortyTransactionsPageBackAndForth) {
  Books(Numbered(40));
  RunScreen("dump PgUp dump PgUp dump PgUp dump PgDn dump Esc");
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 5u);
  EXPECT_EQ(Page(Dumps()[0]), Expected(24, 16));
  EXPECT_EQ(Page(Dumps()[1]), Expected(8, 16));
  EXPECT_EQ(Page(Dumps()[2]), Expected(0, 16));
  EXPECT_EQ(Page(Dumps()[3]), Expected(0, 16));  // no page before the first
  EXPECT_EQ(Page(Dumps()[4]), Expected(16, 16));
}

TEST_F(TransListTest, UpOnTheFirstRowAndDownOnTheNewEntryRowScroll) {
  Books(Numbered(40));
  std::string keys;
  for (int i = 0; i < 16; ++i) keys += "Up ";  // from the new-entry row to row 5
  keys += "dump Up dump Down Down dump ";
  for (int i = 0; i < 15; ++i) keys += "Down ";  // back to the new-entry row
  keys += "Down dump Esc";
  RunScreen(keys);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 4u);
  EXPECT_EQ(Page(Dumps()[0]), Expected(24, 16));
  EXPECT_EQ(headless_test::SnapshotAttr(Dumps()[0], 5, 3), kBarAttr);
  // Up on row 5: 16 positions back, the bar stays on row 5.
  EXPECT_EQ(Page(Dumps()[1]), Expected(8, 16));
  EXPECT_EQ(headless_test::SnapshotAttr(Dumps()[1], 5, 3), kBarAttr);
  EXPECT_EQ(headless_test::SnapshotAttr(Dumps()[1], 5, 65), kBarAttr);
  EXPECT_NE(headless_test::SnapshotAttr(Dumps()[1], 5, 66), kBarAttr);
  EXPECT_NE(headless_test::SnapshotAttr(Dumps()[1], 6, 3), kBarAttr);
  // Two rows down: the bar moved, the row it left is unmarked.
  EXPECT_EQ(headless_test::SnapshotAttr(Dumps()[2], 7, 3), kBarAttr);
  EXPECT_EQ(headless_test::SnapshotAttr(Dumps()[2], 5, 3), headless_test::SnapshotAttr(Dumps()[2], 5, 66));
  // Down on the new-entry row: 16 positions forward.
  EXPECT_EQ(Page(Dumps()[3]), Expected(24, 16));
  EXPECT_EQ(TransactionState.CurrentRow, kNewEntryRow);
}

TEST_F(TransListTest, KeysAreComparedByCodeCapitalHIsUp) {
  Books(Numbered(20));
  RunScreen(R"(Up "H" "x" dump Esc)");
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(TransactionState.CurrentRow, 19);
  EXPECT_EQ(headless_test::SnapshotAttr(Dumps()[0], 19, 3), kBarAttr);
}

TEST_F(TransListTest, EnterOnARowWithoutATransactionStartsNoChange) {
  Books(Numbered(5));
  std::string keys;
  for (int i = 0; i < 11; ++i) keys += "Up ";  // row 10: no transaction
  RunScreen(keys + "Enter Esc");
  // Had a change started, Esc would only have dropped it and the screen
  // would be waiting for more keys.
  EXPECT_FALSE(KeysRanOut());
  EXPECT_FALSE(TransactionState.EditingExisting);
  EXPECT_EQ(TransactionState.CurrentRow, 10);
}

TEST_F(TransListTest, AmountsAreShownIndexLinkedToTheirOwnMonth) {
  // Base January 2024, today March: January's index rose 2 %, February's 1 %.
  Books({Tx(2024, 1, 5, 5, -100, "J"), Tx(2024, 2, 5, 5, 100, "F"), Tx(2024, 3, 5, 5, -100, "M")}, 2024, 1,
        {{0, 2.0}, {1, 1.0}});
  RunScreen("dump Esc");
  const ScreenSnapshot& s = Dumps()[0];
  EXPECT_EQ(SnapshotText(s, 5, 14, 10), "    103.02");
  EXPECT_EQ(SnapshotText(s, 6, 3, 10), "    101.00");
  EXPECT_EQ(SnapshotText(s, 7, 14, 10), "    100.00");

  SetIndexLinked(false);
  RunScreen("dump Esc");
  EXPECT_EQ(SnapshotText(Dumps()[0], 5, 14, 10), "    100.00");
  EXPECT_EQ(SnapshotText(Dumps()[0], 1, 3, 12), "דדמ דומצ אל "_cp);
}

TEST_F(TransListTest, MissingMoveFileIsCreatedEmpty) {
  Books({});
  std::remove(PathOf("MOVE.DAT").c_str());
  RunScreen("dump Esc");
  EXPECT_FALSE(KeysRanOut());  // no error report waited for a key
  EXPECT_TRUE(FileExistsHere("MOVE.DAT"));
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), "");
  EXPECT_EQ(Page(Dumps()[0]), Expected(0, 0));
}

// F3: the months of 2023 have no transactions; 20 in January, 20 in
// February and 20 in March 2024.
class TransStartMonthTest : public TransListTest {
 protected:
  void SetUp() override {
    TransListTest::SetUp();
    std::vector<MoveRecord> moves = Numbered(20, 2024, 1);
    for (const MoveRecord& r : Numbered(20, 2024, 2)) moves.push_back(r);
    for (const MoveRecord& r : Numbered(20, 2024, 3)) moves.push_back(r);
    for (int i = 0; i < 60; ++i) SetDescription(moves[i], "T" + std::to_string(i));
    Books(moves);
  }
};

TEST_F(TransStartMonthTest, APastMonthListsFromItsFirstTransaction) {
  const struct {
    const char* typed;
    int32_t top;
  } cases[] = {
      {"0224", 20},  // February 2024
      {"0124", 0},   // January 2024: its month before has none, it starts at 0
      {"0123", 0},   // the base month
      {"1123", 0},   // a month without transactions: where the next ones start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetTransactionScreenState();
    RunScreen(std::string(R"(F3 ")") + c.typed + R"(" dump Esc)");
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(TransactionState.ListTop, c.top);
    EXPECT_EQ(Page(Dumps()[0]), Expected(c.top, 16));
  }
}

TEST_F(TransStartMonthTest, TodaysMonthAMonthToComeAndAMonthBeforeTheBaseAreAskedAgain) {
  for (const char* typed : {"0324", "0424", "1222", "0122", "1324"}) {
    SCOPED_TRACE(typed);
    ResetTransactionScreenState();
    // The month is refused, the question stays; Esc leaves it, the list
    // stays where it was.
    RunScreen(std::string(R"(F3 ")") + typed + R"(" dump Esc dump Esc)");
    EXPECT_FALSE(KeysRanOut());
    ASSERT_EQ(Dumps().size(), 2u);
    EXPECT_NE(SnapshotText(Dumps()[0], 22, 40, 20).find(" ךיראתמ תועונתה תגצה"_cp.substr(0, 10)), std::string::npos);
    EXPECT_EQ(TransactionState.ListTop, 44);
    EXPECT_EQ(Page(Dumps()[1]), Expected(44, 16));
  }
}

}  // namespace

namespace {

class TransMonoTest : public TransTest {};

TEST_F(TransMonoTest, TheBarInvertsItsRowAndMovingItRestoresTheRowLeft) {
  SetMono(true);
  Books(Numbered(20));
  RunScreen("Up dump Up dump Enter Esc dump Esc");
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 3u);
  auto attr = [](const ScreenSnapshot& s, int row, int col) { return headless_test::SnapshotAttr(s, row, col); };
  const uint8_t plain = attr(Dumps()[0], 20, 66);
  EXPECT_EQ(attr(Dumps()[0], 20, 3), plain ^ 0x7F);
  EXPECT_EQ(attr(Dumps()[1], 20, 3), plain);
  EXPECT_EQ(attr(Dumps()[1], 19, 3), plain ^ 0x7F);
  // A change started and dropped: the bar is back on its row, once.
  EXPECT_EQ(attr(Dumps()[2], 19, 3), plain ^ 0x7F);
  EXPECT_EQ(attr(Dumps()[2], 19, 65), plain ^ 0x7F);
}

}  // namespace
