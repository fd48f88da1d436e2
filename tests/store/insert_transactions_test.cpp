// SPDX-License-Identifier: GPL-3.0-or-later
// Transactions inserted at their own date, and taken out again: MOVE.DAT in
// date order, the balance moved only by what came after its entry, and the
// derived files exactly what the data refresh makes of the same MOVE.DAT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/insert_transactions.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "platform/files.h"
#include "store/store_fixture.h"
#include "support/books_builder.h"

namespace {

// Runs inserts and removals on small books and checks the result from two sides. Books writes the
// files and lets RefreshData build the derived ones; a test then changes MOVE.DAT through
// InsertTransactionsAtDate or RemoveTransactionsAt and compares the outcome with values worked out
// by hand. ExpectWhatTheRefreshMakes rebuilds the derived files from the same MOVE.DAT and
// requires equal content. It runs the refresh on the test's own files, so checks of what the
// insert itself left on disk come before it.
class InsertTransactionsTest : public StoreTest {
 protected:
  // Books from September 2023, today 15 March 2024: months 0..5 stored.
  void Books(const std::vector<MoveRecord>& moves, bool balance, uint16_t recordCount, double amount = 1000.0) {
    MakeBooks(2023, 9, moves);
    CreateCategoryFile();
    if (balance) WriteBalanceFile(amount, recordCount);
    ASSERT_TRUE(RefreshData());
  }

  // The derived files as the data refresh makes them from the same MOVE.DAT
  // (on a copy: the files are put back afterwards).
  void ExpectWhatTheRefreshMakes() {
    const std::string index = ReadFileBytes("INDEX.DAT");
    const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
    const std::string categories = ReadFileBytes("OBJTINDEX.DAT");
    // Books without a balance have no such file; the empty string then skips the comparison at the
    // end.
    const std::string balance = FileExistsHere("REMAINDER.DAT") ? ReadFileBytes("REMAINDER.DAT") : "";
    ASSERT_TRUE(RefreshData());
    const std::string refreshed = ReadFileBytes("INDEX.DAT");
    ASSERT_EQ(index.size(), refreshed.size());
    for (int m = 0; m < kIndexRecordCount; ++m) {
      IndexRecord a = books_builder::IndexRecordOf(index, m);
      IndexRecord b = books_builder::IndexRecordOf(refreshed, m);
      // Month 0's year field also carries the day the books were created. Both sides are reduced
      // to the calendar year, so only that year counts in the comparison.
      if (m == 0) {
        a.year = static_cast<uint16_t>(BaseYearOf(a.year));
        b.year = static_cast<uint16_t>(BaseYearOf(b.year));
      }
      EXPECT_EQ(a, b) << "INDEX.DAT month " << m << " (lastRecord " << a.lastRecord << " against " << b.lastRecord
                      << ")";
    }
    EXPECT_EQ(sums, ReadFileBytes("OBJECTSUM.DAT")) << "OBJECTSUM.DAT";
    EXPECT_EQ(categories, ReadFileBytes("OBJTINDEX.DAT")) << "OBJTINDEX.DAT";
    if (!balance.empty()) {
      EXPECT_EQ(balance, ReadFileBytes("REMAINDER.DAT"));
    }
  }

  // Positions 0 to 5 in date order. November and January have no transactions, so inserts can also
  // fall into months that were empty.
  static std::vector<MoveRecord> Moves() {
    return {Tx(2023, 9, 3, 1, -10.0, "a"),  Tx(2023, 10, 5, 2, -20.0, "b"), Tx(2023, 10, 9, 3, 500.0, "c"),
            Tx(2023, 12, 1, 2, -30.0, "d"), Tx(2024, 2, 10, 4, -40.0, "e"), Tx(2024, 3, 2, 1, -5.0, "f")};
  }
};

TEST_F(InsertTransactionsTest, GoesInAtItsDateAndMovesTheBalanceOnlyAfterItsEntry) {
  struct Case {
    const char* name;
    std::vector<MoveRecord> insert;
    uint16_t recordCount;  // the balance entered when MOVE.DAT held this many
    std::vector<std::string> order;  // descriptions in MOVE.DAT afterwards
    // Positions in MOVE.DAT after the whole insert, listed in the order the transactions were
    // given, not in file order.
    std::vector<int> positions;
    std::vector<bool> moved;
    double balance;
    uint16_t recordCountAfter;
  };
  // A transaction moves the balance when its place among the old records is at or after
  // recordCount; otherwise recordCount grows by one, so that it still marks the same old record.
  // In the case of several months with recordCount 4, x goes in at old place 1 and makes the count
  // 5, while y (old place 4) and z (old place 6) move the balance: 1000 - 3 + 4 = 1001.
  const Case cases[] = {
      {"a past month, before the balance's entry",
       {Tx(2023, 10, 7, 5, -7.0, "x")}, 4, {"a", "b", "x", "c", "d", "e", "f"}, {2}, {false}, 1000.0, 5},
      {"a past month, after the balance's entry",
       {Tx(2023, 12, 20, 5, -7.0, "x")}, 3, {"a", "b", "c", "d", "x", "e", "f"}, {4}, {true}, 993.0, 3},
      {"at the balance's entry itself",
       {Tx(2023, 11, 1, 5, 8.0, "x")}, 3, {"a", "b", "c", "x", "d", "e", "f"}, {3}, {true}, 1008.0, 3},
      {"after the same day's records",
       {Tx(2023, 10, 5, 5, -1.0, "x")}, 6, {"a", "b", "x", "c", "d", "e", "f"}, {2}, {false}, 1000.0, 7},
      {"before the first record",
       {Tx(2023, 9, 1, 5, -1.0, "x")}, 6, {"x", "a", "b", "c", "d", "e", "f"}, {0}, {false}, 1000.0, 7},
      {"at the end (an append)",
       {Tx(2024, 3, 14, 5, -2.0, "x")}, 6, {"a", "b", "c", "d", "e", "f", "x"}, {6}, {true}, 998.0, 6},
      {"several months at once, given out of order",
       {Tx(2024, 1, 4, 6, -3.0, "y"), Tx(2023, 9, 20, 5, -1.0, "x"), Tx(2024, 3, 2, 7, 4.0, "z")}, 4,
       {"a", "x", "b", "c", "d", "y", "e", "f", "z"}, {5, 1, 8}, {true, false, true}, 1001.0, 5},
      {"two on one day keep their order",
       {Tx(2023, 12, 1, 5, -1.0, "x"), Tx(2023, 12, 1, 6, -2.0, "y")}, 0,
       {"a", "b", "c", "d", "x", "y", "e", "f"}, {4, 5}, {true, true}, 997.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds the books anew for each case, so no case sees the inserts of the one before.
    Books(Moves(), true, c.recordCount);
    const InsertOutcome out = InsertTransactionsAtDate(c.insert);
    ASSERT_EQ(out.status, InsertStatus::Done);
    EXPECT_FALSE(out.sumsPending);
    std::vector<std::string> order;
    for (const MoveRecord& r : MovesInFile()) order.push_back(DescriptionText(r));
    EXPECT_EQ(order, c.order);
    ASSERT_EQ(out.lines.size(), c.insert.size());
    for (size_t i = 0; i < c.insert.size(); ++i) {
      EXPECT_EQ(out.lines[i].position, c.positions[i]) << i;
      EXPECT_EQ(out.lines[i].movedBalance, c.moved[i]) << i;
    }
    EXPECT_DOUBLE_EQ(ToDouble(BalanceInFile().balance), c.balance);
    EXPECT_EQ(BalanceInFile().recordCount, c.recordCountAfter);
    ExpectWhatTheRefreshMakes();
    // Neither working file may stay in the directory after a finished insert.
    EXPECT_FALSE(FileExistsHere("MOVE.$$N"));
    EXPECT_FALSE(FileExistsHere("ZORVIK.JNL"));
  }
}

TEST_F(InsertTransactionsTest, ALastRecordOfEveryLaterMonthMovesOn) {
  Books(Moves(), false, 0);
  // January has no transactions of its own, so its last record is carried on from December. Two
  // records added in October must still raise it by 2.
  const uint16_t before = IndexRecordInFile(4).lastRecord;  // January: after December's record
  ASSERT_TRUE(InsertTransactionsAtDate({Tx(2023, 10, 30, 5, -1.0, "x"), Tx(2023, 10, 31, 5, -1.0, "y")}).status ==
              InsertStatus::Done);
  EXPECT_EQ(IndexRecordInFile(4).lastRecord, before + 2);
  EXPECT_EQ(MonthLastRecord(4), before + 2);
  // October held -20 from b, and the two new records add -1 each. The 500 of c is income and stays
  // out of this total.
  EXPECT_DOUBLE_EQ(ToDouble(IndexRecordInFile(1).expenseTotal), -22.0);
  EXPECT_DOUBLE_EQ(ToDouble(ExpenseByMonth(1)), -22.0);
  EXPECT_DOUBLE_EQ(ToDouble(SumOfCategory(SumsInFile(1), 5).expense), -2.0);
  EXPECT_FALSE(FileExistsHere("REMAINDER.DAT"));
  ExpectWhatTheRefreshMakes();
}

TEST_F(InsertTransactionsTest, FirstTransactionsOfNewBooks) {
  WriteIndexFile(2023, 9, 1);
  // The insert needs the base month in the tables to number the months, and no Books call has
  // loaded it here.
  LoadIndexFile();
  const InsertOutcome out = InsertTransactionsAtDate({Tx(2023, 11, 2, 1, -3.0, "b"), Tx(2023, 10, 2, 1, -2.0, "a")});
  ASSERT_EQ(out.status, InsertStatus::Done);
  ASSERT_EQ(MovesInFile().size(), 2u);
  EXPECT_EQ(DescriptionText(MovesInFile()[0]), "a");
  // One category byte per transaction, both in category 1.
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), std::string("\x01\x01"));
  ExpectWhatTheRefreshMakes();
}

TEST_F(InsertTransactionsTest, ARecordOutOfDateOrderStaysWhereItIs) {
  // A date mistyped a year ahead once: later entries were typed after it.
  std::vector<MoveRecord> moves = Moves();
  // Lands at position 4, between d and e. A search that stopped at the first later date would put
  // x in front of this record; the expected place is 6, after e and before f.
  moves.insert(moves.begin() + 4, Tx(2025, 1, 1, 3, -9.0, "late"));
  Books(moves, false, 0);
  ASSERT_EQ(InsertTransactionsAtDate({Tx(2024, 3, 1, 5, -1.0, "x")}).status, InsertStatus::Done);
  std::vector<std::string> order;
  for (const MoveRecord& r : MovesInFile()) order.push_back(DescriptionText(r));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "late", "e", "x", "f"}));
  ExpectWhatTheRefreshMakes();
}

TEST_F(InsertTransactionsTest, NothingChangesWhenItCannotBeDone) {
  struct Case {
    const char* name;
    void (*fault)();
    InsertStatus status;
  };
  const Case cases[] = {
      {"no room for the new copy", [] { InjectDiskFree('C', 100); }, InsertStatus::NoRoom},
      {"the new copy cannot be written", [] { InjectFileFault(FileStep::Write, 1, 101); }, InsertStatus::WriteFailed},
      {"MOVE.DAT cannot be read", [] { InjectFileFault(FileStep::Read, 1, 100); }, InsertStatus::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a count of 2, x would fall exactly at the balance's entry and move it, so an insert
    // carried out in part would show in REMAINDER.DAT too.
    Books(Moves(), true, 2);
    const std::vector<std::string> names = {"MOVE.DAT", "OBJTINDEX.DAT", "REMAINDER.DAT", "INDEX.DAT", "OBJECTSUM.DAT"};
    std::vector<std::string> before;
    for (const std::string& n : names) before.push_back(ReadFileBytes(n));
    // The fault is set only after the books are built and their bytes taken, since that work reads
    // and writes files as well. ResetFiles lifts it before the files are read again for the
    // comparison.
    c.fault();
    const InsertOutcome out = InsertTransactionsAtDate({Tx(2023, 10, 7, 5, -7.0, "x")});
    ResetFiles();
    EXPECT_EQ(out.status, c.status);
    EXPECT_NE(out.code, 0);
    EXPECT_TRUE(out.lines.empty());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ReadFileBytes(names[i]), before[i]) << names[i];
    EXPECT_FALSE(FileExistsHere("MOVE.$$N"));
    EXPECT_FALSE(FileExistsHere("ZORVIK.JNL"));
  }
}

TEST_F(InsertTransactionsTest, RefusesMoreThanTheFileHolds) {
  Books(Moves(), false, 0);
  const std::string moves = ReadFileBytes("MOVE.DAT");
  // Six records are already in the file, so this makes kMaxTransactions + 1, one too many.
  std::vector<MoveRecord> many(kMaxTransactions - 5, Tx(2023, 11, 1, 1, -1.0));
  EXPECT_EQ(InsertTransactionsAtDate(many).status, InsertStatus::TooMany);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moves);
}

TEST_F(InsertTransactionsTest, RemovingTakesBackAnInsert) {
  Books(Moves(), true, 3);
  const std::string index = ReadFileBytes("INDEX.DAT");
  const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
  const std::string moves = ReadFileBytes("MOVE.DAT");
  const std::string balance = ReadFileBytes("REMAINDER.DAT");
  // The insert changes both fields of the balance: x, before the entry, raises the count from 3 to
  // 4, and y, after it, takes the amount from 1000 to 992. The removal is handed this record to
  // put back.
  const RemainderRecord old = BalanceInFile();
  const InsertOutcome in =
      InsertTransactionsAtDate({Tx(2023, 10, 7, 5, -7.0, "x"), Tx(2024, 2, 11, 5, -8.0, "y")});
  ASSERT_EQ(in.status, InsertStatus::Done);
  // Both positions, 2 and 6, refer to the file as the insert left it. The second is not lowered
  // for the removal of the first: taken one after the other, position 6 would hit f instead of y.
  const InsertOutcome out = RemoveTransactionsAt({in.lines[0].position, in.lines[1].position}, &old);
  ASSERT_EQ(out.status, InsertStatus::Done);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moves);
  EXPECT_EQ(ReadFileBytes("REMAINDER.DAT"), balance);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sums);
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  ExpectWhatTheRefreshMakes();
  // The file is back to six records, so position 99 does not exist; the call must fail and leave
  // MOVE.DAT as it is.
  EXPECT_EQ(RemoveTransactionsAt({99}, nullptr).status, InsertStatus::Unreadable);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moves);
}

}  // namespace
