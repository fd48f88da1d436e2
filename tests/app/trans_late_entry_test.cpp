// SPDX-License-Identifier: GPL-3.0-or-later
// A new transaction typed after its day: Right from the description reaches
// the date of the new-entry row. The save keeps MOVE.DAT in date order and
// the derived files as the data refresh makes them; the list marks the row
// as entered late; a date to come, an impossible day and a date before the
// books are refused.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/trans_fixture.h"
#include "core/amounts/real48.h"
#include "core/amounts/text_helpers.h"
#include "core/store/refresh_data.h"
#include "platform/files.h"

namespace {

using books_builder::Tx;

// "late", "wrong date", "the date has not come yet", "the date is before
// the start of the books", and the balance left as it was.
const std::string kLate = std::string("רוחיאב"_cp);
const std::string kBadDate = std::string("יוגש ךיראת"_cp);
const std::string kFuture = std::string("עיגה אל דוע ךיראתה"_cp);
const std::string kBeforeBooks = std::string("םירפסה תליחת ינפל ךיראתה"_cp);
const std::string kBalanceKept = std::string("ישארה טירפתב F8 הנוקיתל ;התנוש אלו העונתה ךיראת ירחא המשרנ הרתיה"_cp);

class TransLateEntryTest : public TransTest {
 protected:
  // Today is 15 March 2024; the books start in January 2023.
  static std::vector<MoveRecord> ThreeMonths() {
    return {Tx(2024, 1, 5, 3, -10, "a"), Tx(2024, 2, 20, 5, -20, "b"), Tx(2024, 3, 14, 7, 300, "c")};
  }

  bool DumpShows(const std::string& text, int row = 10) const {
    for (const ScreenSnapshot& s : Dumps())
      if (SnapshotText(s, row, 1, 80).find(text) != std::string::npos) return true;
    return false;
  }

  static void ExpectDateOrder(const std::vector<MoveRecord>& moves) {
    for (size_t i = 1; i < moves.size(); ++i) {
      const MoveRecord& a = moves[i - 1];
      const MoveRecord& b = moves[i];
      EXPECT_LE(std::tie(a.year, a.month, a.day), std::tie(b.year, b.month, b.day)) << "at position " << i;
    }
  }

  // The derived files stay what the data refresh makes of the same MOVE.DAT.
  void ExpectWhatTheRefreshMakes() {
    const std::string index = ReadFileBytes("INDEX.DAT");
    const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
    const std::string categories = ReadFileBytes("OBJTINDEX.DAT");
    ASSERT_TRUE(RefreshData());
    const std::string refreshed = ReadFileBytes("INDEX.DAT");
    ASSERT_EQ(index.size(), refreshed.size());
    for (int m = 0; m < kIndexRecordCount; ++m) {
      IndexRecord a = books_builder::IndexRecordOf(index, m);
      IndexRecord b = books_builder::IndexRecordOf(refreshed, m);
      if (m == 0) {
        a.year = static_cast<uint16_t>(BaseYearOf(a.year));
        b.year = static_cast<uint16_t>(BaseYearOf(b.year));
      }
      EXPECT_EQ(a, b) << "INDEX.DAT month " << m;
    }
    EXPECT_EQ(sums, ReadFileBytes("OBJECTSUM.DAT"));
    EXPECT_EQ(categories, ReadFileBytes("OBJTINDEX.DAT"));
  }
};

TEST_F(TransLateEntryTest, LateExpenseGoesInAtItsDateAndIsMarked) {
  const struct {
    const char* dateKeys;  // typed into the date cell
    int month, day;
    int position;          // where it goes in MOVE.DAT
    uint16_t balanceAt;    // REMAINDER.DAT entered with this many transactions
    bool balanceKept;      // the balance already held the date: not moved
  } cases[] = {
      {"100224", 2, 10, 1, 3, true},   // a past month, its sums stored; balance entered after it
      {"120324", 3, 12, 2, 0, false},  // this month, before the newest; balance entered before it
      {"290224", 2, 29, 2, 0, false},  // a leap day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dateKeys);
    DumpDelays(true);  // a fresh front end that also dumps at each pause
    Books(ThreeMonths());
    WriteFileBytes("REMAINDER.DAT", books_builder::BalanceFileBytes(1000.0, c.balanceAt));
    ResetTransactionScreenState();
    RunScreen(std::string(R"("d" Right ")") + c.dateKeys + R"(" Enter "5" Enter "40" Enter dump Esc)");
    EXPECT_FALSE(KeysRanOut());

    const std::vector<MoveRecord> moves = Moves();
    ASSERT_EQ(moves.size(), 4u);
    ExpectDateOrder(moves);
    const MoveRecord& late = moves[c.position];
    EXPECT_EQ(std::tie(late.year, late.month, late.day), std::make_tuple(uint16_t{2024}, uint8_t(c.month), uint8_t(c.day)));
    EXPECT_EQ(ToDouble(late.amount), -40.0);
    EXPECT_EQ(late.category, 5);
    ExpectWhatTheRefreshMakes();

    const RemainderRecord balance = books_builder::BalanceOf(ReadFileBytes("REMAINDER.DAT"));
    EXPECT_EQ(ToDouble(balance.balance), c.balanceKept ? 1000.0 : 960.0);
    EXPECT_EQ(balance.recordCount, c.balanceKept ? 4 : 0);
    EXPECT_EQ(DumpShows(kBalanceKept), c.balanceKept);

    // The newest page shows the four transactions on rows 5..8; only the
    // late one carries the mark, in its free income cell.
    ASSERT_FALSE(Dumps().empty());
    const ScreenSnapshot& s = Dumps().back();
    for (int row = 5; row <= 8; ++row) {
      const bool marked = SnapshotText(s, row, 3, 10) == PadLeft(kLate, 10);
      EXPECT_EQ(marked, row == 5 + c.position) << "row " << row;
    }
    EXPECT_EQ(SnapshotText(s, 5 + c.position, 14, 10), "     40.00");
    EXPECT_EQ(SnapshotText(s, 21, 68, 10), " 15/3/2024");  // the new-entry row is back at today
  }
}

// A date refused is told and typed again; the transaction is saved only with
// the date finally accepted.
TEST_F(TransLateEntryTest, RefusedDatesAreToldAndTypedAgain) {
  const struct {
    const char* dateKeys;
    const std::string& message;
  } cases[] = {
      {"160324", kFuture},       // tomorrow
      {"010424", kFuture},       // next month
      {"310423", kBadDate},      // 31 April
      {"300223", kBadDate},      // 30 February
      {"290223", kBadDate},      // no leap day in 2023
      {"131323", kBadDate},      // month 13
      {"311222", kBeforeBooks},  // the month before the books' first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dateKeys);
    DumpDelays(true);  // a fresh front end that also dumps at each pause
    Books(ThreeMonths());
    ResetTransactionScreenState();
    RunScreen(std::string(R"("d" Right ")") + c.dateKeys + R"(" "050324" Enter "5" Enter "7" Enter Esc)");
    EXPECT_FALSE(KeysRanOut());
    EXPECT_TRUE(DumpShows(c.message));

    const std::vector<MoveRecord> moves = Moves();
    ASSERT_EQ(moves.size(), 4u);
    ExpectDateOrder(moves);
    EXPECT_EQ(std::tie(moves[2].month, moves[2].day), std::make_tuple(uint8_t{3}, uint8_t{5}));
    EXPECT_EQ(ToDouble(moves[2].amount), -7.0);
  }
}

// Esc in the date cell closes the screen with the date as it was; a
// listed transaction has no date cell: Right stays on its description.
TEST_F(TransLateEntryTest, EscKeepsTheDateAndListedRowsKeepTheirs) {
  Books(ThreeMonths());
  ResetTransactionScreenState();
  RunScreen(R"("d" Right "10" Esc)");
  EXPECT_EQ(TransactionState.EditRecord.day, 15);
  EXPECT_EQ(TransactionState.EditRecord.month, 3);

  // Up to the newest listed transaction, Enter to change it, Right, then
  // Enter on to the category and the amount: its date stays 14/3/2024.
  ResetTransactionScreenState();
  RunScreen(R"(Up Enter Right "1003" Enter "3" Enter "9" Enter Esc)");
  const std::vector<MoveRecord> moves = Moves();
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(std::tie(moves[2].month, moves[2].day), std::make_tuple(uint8_t{3}, uint8_t{14}));
}

}  // namespace
