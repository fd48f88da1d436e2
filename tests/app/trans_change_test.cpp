// SPDX-License-Identifier: GPL-3.0-or-later
// Changing listed transactions: cell by cell, only the record changed is
// written; Esc drops a change; the sums of a past month are stored again;
// a change is only ever written over its own transaction and a new
// transaction is only ever appended.
#include <gtest/gtest.h>

#include "app/trans_fixture.h"
#include "platform/files.h"
#include "screen/colours.h"
#include "screen/io_error.h"

namespace {

using books_builder::Tx;

class TransChangeTest : public TransTest {
 protected:
  // Records of MOVE.DAT that differ from `before`, by position.
  std::vector<int> ChangedPositions(const std::vector<MoveRecord>& before) const {
    const std::vector<MoveRecord> now = Moves();
    std::vector<int> out;
    for (size_t i = 0; i < std::max(now.size(), before.size()); ++i)
      if (i >= now.size() || i >= before.size() || !(now[i] == before[i])) out.push_back(static_cast<int>(i));
    return out;
  }
  static constexpr uint8_t kBarAttr = MarkForegrounds[7] + 16 * MarkBackgrounds[7];
};

TEST_F(TransChangeTest, CellByCellChangeWritesOnlyThatRecordAndRestoresItsMonth) {
  // February 2024 is a past month (base January 2023: month 13).
  const std::vector<MoveRecord> before = Numbered(5, 2024, 2);
  Books(before);
  const std::string sumsBefore = ReadFileBytes("OBJECTSUM.DAT");
  EXPECT_EQ(ToDouble(books_builder::IndexRecordOf(ReadFileBytes("INDEX.DAT"), 13).expenseTotal), -15);

  // Row 7 shows position 2 ("T2", category 3, -3). Enter starts the change;
  // a letter typed at the right end of the description, Enter; category 5,
  // Enter (on to the expense cell); 77, Enter saves.
  std::string keys;
  for (int i = 0; i < 14; ++i) keys += "Up ";
  RunScreen(keys + R"(Enter "a" Enter "5" Enter "77" Enter dump Esc)");
  EXPECT_FALSE(KeysRanOut());

  EXPECT_EQ(ChangedPositions(before), std::vector<int>{2});
  const MoveRecord changed = Moves()[2];
  EXPECT_EQ(changed.year, 2024);  // the date of a transaction never changes
  EXPECT_EQ(changed.month, 2);
  EXPECT_EQ(changed.day, 3);
  std::string description(25, ' ');
  description += 'T';
  description += static_cast<char>(HebrewKeyMap('a'));
  EXPECT_EQ(DescriptionText(changed), description);
  EXPECT_EQ(changed.category, 5);
  EXPECT_EQ(ToDouble(changed.amount), -77);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), std::string("\x01\x02\x05\x04\x05"));

  // February's sums are stored again: -15 + 3 - 77.
  EXPECT_EQ(ToDouble(books_builder::IndexRecordOf(ReadFileBytes("INDEX.DAT"), 13).expenseTotal), -89);
  EXPECT_EQ(ToDouble(ExpenseByMonth(13)), -89);
  EXPECT_NE(ReadFileBytes("OBJECTSUM.DAT"), sumsBefore);

  // Saved: the newest page, the bar back on the new-entry row.
  EXPECT_EQ(TransactionState.CurrentRow, kNewEntryRow);
  EXPECT_EQ(SnapshotText(Dumps()[0], 7, 14, 10), "     77.00");
}

TEST_F(TransChangeTest, EscWhileChangingDropsTheChangeAndKeepsTheBar) {
  const std::vector<MoveRecord> before = Numbered(20, 2024, 2);
  Books(before);
  RunScreen(R"(Up Enter "zz" Esc dump Esc)");
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ChangedPositions(before), std::vector<int>{});
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& s = Dumps()[0];
  // The bar stands on the row again, which shows what was typed.
  EXPECT_EQ(headless_test::SnapshotAttr(s, 20, 3), kBarAttr);
  const std::string z(1, static_cast<char>(HebrewKeyMap('z')));
  EXPECT_EQ(SnapshotText(s, 20, 64, 2), z + z);
  EXPECT_FALSE(TransactionState.EditingExisting);
  EXPECT_EQ(TransactionState.CurrentRow, 20);
}

TEST_F(TransChangeTest, UpAndDownWithinThePageSaveTheChange) {
  const std::vector<MoveRecord> before = Numbered(20, 2024, 3);
  Books(before);
  // Row 19 (position 18): the category changed to 2, then Down saves it.
  RunScreen(R"(Up Up Enter Enter "2" Down Esc)");
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ChangedPositions(before), std::vector<int>{18});
  EXPECT_EQ(Moves()[18].category, 2);
  EXPECT_EQ(TransactionState.CurrentRow, 20);
}

// Mend: moving the list while a listed transaction is being changed saves
// the change over that transaction first; the row the list then shows is
// not touched, even when Enter is pressed on it next.
TEST_F(TransChangeTest, MovingTheListSavesTheChangeToItsOwnTransaction) {
  std::string upTo5;
  for (int i = 0; i < 16; ++i) upTo5 += "Up ";
  const struct {
    const char* name;
    std::string keys;  // ends with the change typed into the expense cell, then the move
    int position;      // the transaction changed
  } cases[] = {
      {"PgUp", R"(Up Enter Enter Enter Esc "77" PgUp)", 39},
      {"PgDn", R"(PgUp Up Enter Enter Enter Esc "77" PgDn)", 23},
      {"F3", R"(Up Enter Enter Enter Esc "77" F3 "0123")", 39},
      {"Up on row 5", upTo5 + R"(Enter Enter Enter Esc "77" Up)", 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MoveRecord> before = Numbered(40, 2024, 3);
    Books(before);
    ResetTransactionScreenState();
    // After the move: Enter on the row the bar now stands on, Esc, Esc.
    RunScreen(c.keys + " Enter Esc Esc");
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(ChangedPositions(before), std::vector<int>{c.position});
    EXPECT_EQ(ToDouble(Moves()[c.position].amount), -77);
    EXPECT_FALSE(TransactionState.EditingExisting);
  }
}

// Mend: leaving the new-entry row after an amount cell no longer leaves
// the next Enter saving; on a listed row Enter starts a change instead, and
// the half-typed new transaction stays for the new-entry row.
TEST_F(TransChangeTest, ANewTransactionIsNeverWrittenOverAListedOne) {
  const std::vector<MoveRecord> before = Numbered(20, 2024, 2);
  Books(before);
  RunScreen(R"("abc" Enter "5" Enter "10" Up Enter Esc Esc)");
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ChangedPositions(before), std::vector<int>{});

  // Back on the screen: the new-entry row still holds it, and it is
  // appended when it is saved from there.
  RunScreen(R"(dump Down Enter Enter Esc Enter Esc)");
  EXPECT_FALSE(KeysRanOut());
  const ScreenSnapshot& s = Dumps()[0];
  EXPECT_EQ(SnapshotText(s, 21, 39, 27), TypedDescription("abc"));
  EXPECT_EQ(SnapshotText(s, 21, 14, 10), "     10.00");
  EXPECT_EQ(ChangedPositions(before), std::vector<int>{20});
  const MoveRecord added = Moves()[20];
  EXPECT_EQ(DescriptionText(added), TypedDescription("abc"));
  EXPECT_EQ(added.category, 5);
  EXPECT_EQ(ToDouble(added.amount), -10);
  EXPECT_EQ(added.month, 3);
  EXPECT_EQ(added.day, 15);
}

TEST_F(TransChangeTest, AHalfTypedNewTransactionIsSetAsideWhileAListedOneChanges) {
  const std::vector<MoveRecord> before = Numbered(20, 2024, 2);
  Books(before);
  // Half a new transaction, then up to row 20 and a change of its amount.
  RunScreen(R"("abc" Enter "5" Enter "10" Up Enter Enter Enter Esc "77" Enter dump Esc)");
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ChangedPositions(before), std::vector<int>{19});
  MoveRecord expected = before[19];
  expected.amount = ToReal48(-77);
  EXPECT_EQ(Moves()[19], expected);
  // The new-entry row has the half-typed transaction back.
  EXPECT_EQ(SnapshotText(Dumps()[0], 21, 39, 27), TypedDescription("abc"));
  EXPECT_EQ(SnapshotText(Dumps()[0], 21, 14, 10), "     10.00");
}

TEST_F(TransChangeTest, EscInTheNewEntryRowKeepsWhatWasTypedForTheNextVisit) {
  Books(Numbered(3));
  RunScreen(R"("abc" Esc)");
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(Moves().size(), 3u);
  RunScreen(R"(dump Esc)");
  EXPECT_EQ(SnapshotText(Dumps()[0], 21, 39, 27), TypedDescription("abc"));
  // Start-up clears it.
  ResetTransactionScreenState();
  RunScreen(R"(dump Esc)");
  EXPECT_EQ(SnapshotText(Dumps()[0], 21, 39, 27), std::string(27, ' '));
}

}  // namespace

namespace {

class TransChangeFaultTest : public TransTest {};

TEST_F(TransChangeFaultTest, AListedTransactionThatCannotBeReadIsNotChanged) {
  const std::string before = books_builder::MoveFileBytes(Numbered(20, 2024, 2));
  Books(Numbered(20, 2024, 2));
  // The list's read is the first; the read of the row to change fails. The
  // report waits for Esc, the change is not started: the bar waits on the
  // row again, and Esc leaves the screen.
  InjectFileFault(FileStep::Read, 2, 100);
  RunScreen(R"(Up Enter dump Esc Esc)");
  InjectFileFault(FileStep::Read, 0, 0);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find(cp862::ToUtf8(IOErrorMessage(100))), std::string::npos);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), before);
  EXPECT_FALSE(TransactionState.EditingExisting);
}

TEST_F(TransChangeFaultTest, AltF1ShowsHelpPage3) {
  Books(Numbered(3));
  std::string help;
  for (int page = 0; page < 5; ++page)
    for (int line = 1; line <= 21; ++line) help += "PAGE " + std::to_string(page) + " LINE " + std::to_string(line) + "\r\n";
  WriteFileBytes("HELP.DOC", help);
  RunScreen(R"(Alt+F1 dump Esc Up Alt+F1 dump Esc Esc)");
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 2u);
  for (const ScreenSnapshot& s : Dumps()) EXPECT_NE(headless_test::SnapshotUtf8(s).find("PAGE 3 LINE 1"), std::string::npos);
}

}  // namespace
