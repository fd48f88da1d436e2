// SPDX-License-Identifier: GPL-3.0-or-later
// Deferred transactions and standing orders: their files, their calendar,
// and their entering the books at their dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/amounts/text_helpers.h"
#include "core/store/enter_plans.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/plan_files.h"
#include "core/store/plan_schedule.h"
#include "core/store/refresh_data.h"
#include "store_fixture.h"
#include "support/books_builder.h"

namespace {

// Drives deferred transactions and standing orders from plain record encoding up to entering the
// books. The fixture writes MOVE.DAT and the files derived from it, and its builders make records
// that are valid until a test changes a field. The early tests check layout, calendar, payment and
// index arithmetic on their own. The later ones write STANDING.DAT and DEFER.DAT, set today's
// date, run EnterDuePlans and compare the files byte for byte. Books come first in those tests,
// then the date, then the plans, so the entering meets month sums that are already stored.
class PlanTest : public StoreTest {
 protected:
  // Books from January 2024 with the transactions (and OBJTINDEX.DAT in
  // step), month sums stored as a start-up leaves them.
  void Books(const std::vector<MoveRecord>& moves, const std::vector<double>& index = {}) {
    MakeBooks(2024, 1, moves, index);
    std::string categories;
    // One category byte for each transaction, in the order of MOVE.DAT. The byte's position is its
    // only link to the transaction, so an insertion in the middle of MOVE.DAT must shift both
    // files alike.
    for (const MoveRecord& r : moves) categories += static_cast<char>(r.category);
    WriteFileBytes("OBJTINDEX.DAT", categories);
    CatchUpMonthSums();
  }
  // A monthly order of category 4 with no last month set, so it goes on until a test gives it one.
  // Category 4 tells its occurrences from the deferred records, which get category 2.
  static StandingOrder Order(uint16_t number, int day, double amount, int firstYear, int firstMonth) {
    StandingOrder o;
    o.number = number;
    o.day = static_cast<uint8_t>(day);
    o.every = 1;
    o.firstYear = static_cast<uint16_t>(firstYear);
    o.firstMonth = static_cast<uint8_t>(firstMonth);
    SetDescription(o, PadLeft("order " + std::to_string(number), kDescriptionLength));
    o.category = 4;
    o.amount = ToReal48(amount);
    return o;
  }
  static DeferredRecord Deferred(int year, int month, int day, double amount, std::string_view text) {
    DeferredRecord r;
    r.year = static_cast<uint16_t>(year);
    r.month = static_cast<uint8_t>(month);
    r.day = static_cast<uint8_t>(day);
    SetDescription(r, PadLeft(text, kDescriptionLength));
    r.category = 2;
    r.amount = ToReal48(amount);
    return r;
  }
  // Day first and without leading zeros, so 5 January 2024 reads 5/1/2024. The list keeps file
  // order, which lets one comparison check both the dates and the places of insertion.
  static std::vector<std::string> Dates(const std::vector<MoveRecord>& moves) {
    std::vector<std::string> out;
    for (const MoveRecord& r : moves)
      out.push_back(std::to_string(r.day) + "/" + std::to_string(r.month) + "/" + std::to_string(r.year));
    return out;
  }
};

TEST_F(PlanTest, RecordsKeepEveryFieldAtItsOffset) {
  DeferredRecord d = Deferred(2025, 11, 30, -1234.5, "abc");
  d.payment = 2;
  d.payments = 3;
  d.flags = kArrivesByStatement;
  // The bytes of this value and of the position differ from one another, so a swapped byte order
  // shows: 0x0102 must be stored as 2 then 1, and 0x00010203 must begin with 3.
  d.order = 0x0102;
  d.position = 0x00010203;
  uint8_t bytes[kDeferredRecordSize];
  EncodeDeferredRecord(d, bytes);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 2025);
  EXPECT_EQ(bytes[2], 11);
  EXPECT_EQ(bytes[3], 30);
  // The description is a length byte followed by its 27 characters in bytes 5 to 31, which puts
  // the category at 32 and the amount at 33 to 38.
  EXPECT_EQ(bytes[4], kDescriptionLength);
  EXPECT_EQ(bytes[32], 2);
  EXPECT_EQ(LoadReal48(bytes + 33), ToReal48(-1234.5));
  EXPECT_EQ(bytes[39], 2);
  EXPECT_EQ(bytes[40], 3);
  EXPECT_EQ(bytes[41], kArrivesByStatement);
  EXPECT_EQ(bytes[42], 2);
  EXPECT_EQ(bytes[43], 1);
  EXPECT_EQ(bytes[44], 3);
  EXPECT_EQ(bytes[46], 1);
  EXPECT_EQ(DecodeDeferredRecord(bytes), d);

  StandingOrder o = Order(7, 31, 4500, 2024, 2);
  o.every = 3;
  o.lastYear = 2026;
  o.lastMonth = 12;
  o.flags = kIndexLinkedOrder;
  o.baseYear = 2023;
  o.baseMonth = 12;
  uint8_t order[kStandingRecordSize];
  EncodeStandingOrder(o, order);
  EXPECT_EQ(order[0], 7);
  EXPECT_EQ(order[2], 31);
  EXPECT_EQ(order[3], 3);
  EXPECT_EQ(order[4] | (order[5] << 8), 2024);
  EXPECT_EQ(order[9], 12);
  EXPECT_EQ(order[45], kIndexLinkedOrder);
  EXPECT_EQ(order[48], 12);
  // The round trip also covers the fields whose offsets are not checked one by one, such as the
  // first month and the base year.
  EXPECT_EQ(DecodeStandingOrder(order), o);
}

TEST_F(PlanTest, FilesRoundTripAndATornTailIsNoRecord) {
  const std::vector<DeferredRecord> records = {Deferred(2024, 4, 1, -10, "a"), Deferred(2024, 5, 1, 20, "b")};
  ASSERT_EQ(WriteDeferredFile(records), 0);
  EXPECT_EQ(ReadFileBytes("DEFER.DAT").size(), 2u * kDeferredRecordSize);
  // Seventeen bytes are fewer than one record holds, so the reader must drop them and still return
  // the two whole records before them.
  WriteFileBytes("DEFER.DAT", ReadFileBytes("DEFER.DAT") + std::string(17, 'x'));
  EXPECT_EQ(ReadDeferredFile(), records);
  // An empty list still creates the file, and reading it back gives no orders.
  ASSERT_EQ(WriteStandingFile({}), 0);
  EXPECT_TRUE(FileExistsHere("STANDING.DAT"));
  EXPECT_TRUE(ReadStandingFile().empty());
  EXPECT_FALSE(FileExistsHere("ZORVIK.JNL"));
}

TEST_F(PlanTest, ADayPastTheMonthsEndFallsOnItsLastDay) {
  struct Case {
    int day, year, month, expected;
  } const cases[] = {{31, 2025, 4, 30}, {31, 2025, 1, 31}, {29, 2025, 2, 28}, {30, 2025, 2, 28},
                     {31, 2024, 2, 29}, {29, 2024, 2, 29}, {15, 2025, 6, 15}, {31, 2025, 9, 30}};
  for (const Case& c : cases)
    EXPECT_EQ(DayInMonth(c.day, c.year, c.month), c.expected) << c.day << "/" << c.month << "/" << c.year;
}

TEST_F(PlanTest, AnOrderOccursEveryPeriodBetweenItsFirstAndLastMonth) {
  StandingOrder o = Order(1, 10, -50, 2024, 11);
  // Every second month from November 2024 gives November, January, March and May. July 2025 would
  // fit the period too, but it lies past the last month.
  o.every = 2;
  o.lastYear = 2025;
  o.lastMonth = 5;
  struct Case {
    int year, month;
    bool occurs;
  } const cases[] = {{2024, 10, false}, {2024, 11, true}, {2024, 12, false}, {2025, 1, true},
                     {2025, 3, true},   {2025, 5, true},  {2025, 6, false},  {2025, 7, false}};
  for (const Case& c : cases) EXPECT_EQ(OrderOccursIn(o, c.year, c.month), c.occurs) << c.month << "/" << c.year;
  PlanDate next;
  // The search starts the day after the November occurrence, so it must skip December and land on
  // 10 January. Started on 11 May 2025, it has passed the final occurrence and reports none.
  ASSERT_TRUE(NextOccurrence(o, {2024, 11, 11}, next));
  EXPECT_EQ(next, (PlanDate{2025, 1, 10}));
  EXPECT_FALSE(NextOccurrence(o, {2025, 5, 11}, next));
}

TEST_F(PlanTest, PaymentsDivideToTheAgoraWithTheRemainderOnTheFirst) {
  // Worked in whole agorot: 100.00 by 3 is 33.33 each with 0.01 over, so the first payment is
  // 33.34. With 0.05 by 6 each share is 0 and the first payment takes all five. A negative total
  // divides the same way with its sign kept.
  struct Case {
    double total;
    int n;
    std::vector<double> payments;
  } const cases[] = {{100.0, 3, {33.34, 33.33, 33.33}},
                     {-100.0, 3, {-33.34, -33.33, -33.33}},
                     {10.0, 4, {2.5, 2.5, 2.5, 2.5}},
                     {0.05, 6, {0.05, 0, 0, 0, 0, 0}},
                     {999.99, 1, {999.99}}};
  for (const Case& c : cases) {
    const std::vector<Real48> got = SplitPayments(ToReal48(c.total), c.n);
    ASSERT_EQ(got.size(), c.payments.size());
    double sum = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], ToReal48(c.payments[i])) << c.total << " / " << c.n << " payment " << i + 1;
      sum += ToDouble(got[i]);
    }
    // Each payment must match its Real48 exactly, but the sum gets a tolerance because most agora
    // amounts have no exact binary form.
    EXPECT_NEAR(sum, c.total, 1e-9);
  }
}

TEST_F(PlanTest, APaymentsSuffixFitsTheDescription) {
  EXPECT_EQ(PaymentDescription(PadLeft("abc", 27), 2, 3), PadLeft("abc 2/3", 27));
  // Too long: the text keeps the end next to the suffix.
  const std::string longText = "0123456789abcdefghijklmnopq";  // 27
  // The suffix with its space takes 6 of the 27 characters, leaving 21 for the text, so the first
  // six, 012345, are dropped.
  EXPECT_EQ(PaymentDescription(longText, 12, 12), "6789abcdefghijklmnopq 12/12");
  // Payments from the 31st: the short months take their last day.
  const std::vector<DeferredRecord> made = MakePayments({2025, 1, 31}, "tv", 3, ToReal48(-100), 3, 0);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(DateOf(made[1]), (PlanDate{2025, 2, 28}));
  // March returns to the 31st: each date is worked out from the first payment's day, not from the
  // shortened February date before it.
  EXPECT_EQ(DateOf(made[2]), (PlanDate{2025, 3, 31}));
  EXPECT_EQ(DescriptionText(made[2]), PadLeft("tv 3/3", 27));
  EXPECT_EQ(made[0].amount, ToReal48(-33.34));
  EXPECT_EQ(made[2].payment, 3);
  EXPECT_EQ(made[2].payments, 3);
}

TEST_F(PlanTest, ALinkedOrderTakesTheKnownIndex) {
  // Index changes entered for February (2 %) and March (1 %) 2024.
  Books({Tx(2024, 1, 5, 1, -10)}, {0, 2.0, 1.0});
  StandingOrder o = Order(1, 1, -1000, 2024, 2);
  o.flags = kIndexLinkedOrder;
  // The amount already contains January's index, so only changes from February on are applied to
  // it.
  o.baseYear = 2024;
  o.baseMonth = 1;
  // The changes compound: 1000 by 1.02 is 1020, and by 1.01 again is 1030.20. indexMonth is the
  // table position of the last change applied, counted from the base month of the books (January
  // is 0), or -1 when none was.
  struct Case {
    int year, month;
    double amount;
    int indexMonth;
  } const cases[] = {
      {2024, 2, -1000.0, -1},   // January's index is the base: nothing after it before February
      {2024, 3, -1020.0, 1},    // February's change is known in March
      {2024, 4, -1030.2, 2},    // February and March
      {2024, 6, -1030.2, 2},    // April's index not entered yet: still March's
  };
  for (const Case& c : cases) {
    // A start value that no case expects, so a call that left indexMonth unset would fail the
    // comparison.
    int indexMonth = -5;
    EXPECT_EQ(OccurrenceAmount(o, c.year, c.month, indexMonth), ToReal48(c.amount)) << c.month;
    EXPECT_EQ(indexMonth, c.indexMonth) << c.month;
  }
}

TEST_F(PlanTest, AProgramNotStartedForFourMonthsEntersEachOccurrenceAtItsDate) {
  Books({Tx(2024, 1, 5, 1, -10), Tx(2024, 2, 10, 1, -20)});
  UseDate(2024, 6, 15);
  ASSERT_EQ(WriteStandingFile({Order(1, 31, -100, 2024, 2)}), 0);
  ASSERT_EQ(WriteDeferredFile({Deferred(2024, 4, 20, -300, "check"), Deferred(2024, 7, 1, -5, "later")}), 0);

  const PlanEntering entering = EnterDuePlans();
  EXPECT_EQ(entering.code, 0);
  EXPECT_FALSE(entering.full);
  // Four month-end occurrences, February to May, and the check of 20 April. June's occurrence
  // falls on the 30th, after today, and the July record is not due either.
  ASSERT_EQ(entering.entered.size(), 5u);
  EXPECT_EQ(Dates(MovesInFile()), (std::vector<std::string>{"5/1/2024", "10/2/2024", "29/2/2024", "31/3/2024",
                                                            "20/4/2024", "30/4/2024", "31/5/2024"}));
  // The category bytes follow the same insertions: two old transactions (1), two occurrences (4),
  // the check (2), then two more occurrences.
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), std::string("\x01\x01\x04\x04\x02\x04\x04"));
  // Recorded with their positions; the July one still pending.
  const std::vector<DeferredRecord> after = ReadDeferredFile();
  // DEFER.DAT was written with two records, yet five come back as entered, because each occurrence
  // of the order is recorded there as well.
  int entered = 0;
  for (const DeferredRecord& r : after) {
    if (!IsEntered(r)) {
      EXPECT_EQ(r.month, 7);
      continue;
    }
    ++entered;
    // The position counts from 0 and must hold for the finished file, after the other insertions.
    // The check, for instance, ends up at 4.
    EXPECT_EQ(MoveOf(r), MovesInFile().at(static_cast<size_t>(r.position)));
  }
  EXPECT_EQ(entered, 5);

  // A second start enters nothing and changes nothing.
  const std::string moves = ReadFileBytes("MOVE.DAT");
  const std::string deferred = ReadFileBytes("DEFER.DAT");
  EXPECT_TRUE(EnterDuePlans().entered.empty());
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moves);
  EXPECT_EQ(ReadFileBytes("DEFER.DAT"), deferred);
}

TEST_F(PlanTest, AfterEnteringTheDataRefreshStoresTheSameFigures) {
  Books({Tx(2024, 1, 5, 1, -10), Tx(2024, 2, 10, 3, 500), Tx(2024, 5, 2, 1, -7)});
  WriteBalanceFile(1000, 1);
  UseDate(2024, 5, 20);
  ASSERT_EQ(WriteStandingFile({Order(1, 15, -100, 2024, 1)}), 0);
  // The 15th of each month from January to May; today is 20 May, so May's is due as well.
  ASSERT_EQ(EnterDuePlans().entered.size(), 5u);
  CatchUpMonthSums();
  const std::string index = ReadFileBytes("INDEX.DAT");
  const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
  const std::string categories = ReadFileBytes("OBJTINDEX.DAT");
  ASSERT_TRUE(RefreshData());
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sums);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), categories);
  // Every occurrence lies after the balance's entry: it moved by each.
  EXPECT_DOUBLE_EQ(ToDouble(BalanceInFile().balance), 1000 - 5 * 100);
}

TEST_F(PlanTest, AMoveFileCopiedBackNeitherLosesNorDoublesOne) {
  Books({Tx(2024, 1, 5, 1, -10)});
  UseDate(2024, 3, 20);
  ASSERT_EQ(WriteStandingFile({Order(1, 1, -100, 2024, 2)}), 0);
  const std::string oldMoves = ReadFileBytes("MOVE.DAT");
  const std::string oldCategories = ReadFileBytes("OBJTINDEX.DAT");
  const std::string oldDeferred = ReadFileBytes("DEFER.DAT");
  ASSERT_EQ(EnterDuePlans().entered.size(), 2u);
  const std::string entered = ReadFileBytes("MOVE.DAT");
  const std::string enteredDeferred = ReadFileBytes("DEFER.DAT");

  // The MOVE.DAT of before (a restore, a copy): both enter again, once.
  WriteFileBytes("MOVE.DAT", oldMoves);
  WriteFileBytes("OBJTINDEX.DAT", oldCategories);
  // DEFER.DAT still marks both occurrences as entered, but the restored MOVE.DAT does not hold
  // them. The mark alone must therefore not keep them out.
  EXPECT_EQ(EnterDuePlans().entered.size(), 2u);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), entered);

  // The DEFER.DAT of before with the MOVE.DAT of after: nothing enters twice.
  WriteFileBytes("DEFER.DAT", oldDeferred);
  EXPECT_TRUE(EnterDuePlans().entered.empty());
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), entered);
  // The occurrences found in MOVE.DAT are recorded again, so DEFER.DAT regains the very bytes it
  // had after the entering.
  EXPECT_EQ(ReadFileBytes("DEFER.DAT"), enteredDeferred);
}

TEST_F(PlanTest, AnOrderStoppedBetweenTwoStartsEntersNoMore) {
  Books({Tx(2024, 1, 5, 1, -10)});
  UseDate(2024, 2, 10);
  StandingOrder o = Order(1, 5, -100, 2024, 2);
  ASSERT_EQ(WriteStandingFile({o}), 0);
  ASSERT_EQ(EnterDuePlans().entered.size(), 1u);
  // The order now ends with the month it has already entered. Without this, the 5th of March,
  // April and May would all be due on 10 May.
  o.lastYear = 2024;
  o.lastMonth = 2;
  ASSERT_EQ(WriteStandingFile({o}), 0);
  UseDate(2024, 5, 10);
  EXPECT_TRUE(EnterDuePlans().entered.empty());
  EXPECT_EQ(MovesInFile().size(), 2u);
}

TEST_F(PlanTest, ADeferredTransactionGoesInAmongLaterOnes) {
  Books({Tx(2024, 1, 5, 1, -10), Tx(2024, 3, 10, 1, -20)});
  UseDate(2024, 3, 15);
  // Its date has passed and its fields are valid, so the flag is the only thing that keeps it out
  // of the books.
  DeferredRecord statement = Deferred(2024, 3, 1, -60, "statement");
  statement.flags = kArrivesByStatement;  // forecast only
  ASSERT_EQ(WriteDeferredFile({Deferred(2024, 2, 20, -300, "check"), statement}), 0);
  ASSERT_EQ(EnterDuePlans().entered.size(), 1u);
  EXPECT_EQ(Dates(MovesInFile()), (std::vector<std::string>{"5/1/2024", "20/2/2024", "10/3/2024"}));
  // No catch-up runs after the entering, so EnterDuePlans itself must have stored February's new
  // total in INDEX.DAT.
  EXPECT_DOUBLE_EQ(ToDouble(IndexRecordInFile(1).expenseTotal), -300);
}

TEST_F(PlanTest, DamagedRecordsNeverEnter) {
  Books({Tx(2024, 1, 5, 1, -10)});
  UseDate(2024, 3, 15);
  // Each record below would be due by 15 March if it were sound, so its one bad field is what must
  // stop it.
  DeferredRecord noCategory = Deferred(2024, 2, 1, -5, "a");
  noCategory.category = 0;
  DeferredRecord month13 = Deferred(2024, 2, 1, -5, "b");
  month13.month = 13;
  // A standing order's day is moved back to the month's end, but a deferred record with an
  // impossible date is refused, not moved to the 29th.
  DeferredRecord february30 = Deferred(2024, 2, 30, -5, "c");
  StandingOrder everyZero = Order(1, 5, -7, 2024, 1);
  everyZero.every = 0;
  StandingOrder category200 = Order(2, 5, -7, 2024, 1);
  category200.category = 200;
  ASSERT_EQ(WriteDeferredFile({noCategory, month13, february30}), 0);
  ASSERT_EQ(WriteStandingFile({everyZero, category200}), 0);
  const std::string deferred = ReadFileBytes("DEFER.DAT");
  const PlanEntering entering = EnterDuePlans();
  EXPECT_TRUE(entering.entered.empty());
  EXPECT_EQ(MovesInFile().size(), 1u);
  EXPECT_EQ(ReadFileBytes("DEFER.DAT"), deferred);  // kept as they were
}

TEST_F(PlanTest, AFullMoveFileLeavesThemPending) {
  // One place is left for two due records. The earlier one takes it, and the other is counted in
  // left and stays pending through a second start.
  std::vector<MoveRecord> moves(static_cast<size_t>(kMaxTransactions) - 1, Tx(2024, 1, 5, 1, -1));
  Books(moves);
  UseDate(2024, 2, 10);
  ASSERT_EQ(WriteDeferredFile({Deferred(2024, 2, 1, -5, "a"), Deferred(2024, 2, 2, -6, "b")}), 0);
  const PlanEntering entering = EnterDuePlans();
  EXPECT_TRUE(entering.full);
  EXPECT_EQ(entering.left, 1);
  ASSERT_EQ(entering.entered.size(), 1u);
  EXPECT_EQ(MovesInFile().size(), static_cast<size_t>(kMaxTransactions));
  const PlanEntering again = EnterDuePlans();
  EXPECT_TRUE(again.full);
  EXPECT_TRUE(again.entered.empty());
  EXPECT_FALSE(IsEntered(ReadDeferredFile().at(1)));
}

}  // namespace
