// SPDX-License-Identifier: GPL-3.0-or-later
// The deferred transactions (main menu F4) and standing orders (F5)
// screens: adding, changing, stopping and deleting through their boxes,
// what they refuse, what enters the books at once, and their printouts.
#include <filesystem>
#include <string>
#include <vector>

#include "app/plans/deferred_screen.h"
#include "app/plans/plan_entering.h"
#include "app/plans/standing_screen.h"
#include "catrep_fixture.h"
#include "core/amounts/text_helpers.h"
#include "core/store/month_sums.h"
#include "core/store/plan_files.h"
#include "platform/cp862.h"
#include "screen/io_error.h"
#include "screen/window_stack.h"

namespace {

// These texts are stored reversed, in the left-to-right order of the screen's cells, so that Shows
// can find them in a snapshot row as they stand.
constexpr std::string_view kDeferredTitle = "תויוחד תועונת"_cp;
constexpr std::string_view kOrdersTitle = "עבק תוארוה"_cp;
constexpr std::string_view kBadDate = "יוגש ךיראת"_cp;
constexpr std::string_view kAfterBooks = "םירפסה לש ןורחאה שדוחה ירחא ךיראתה"_cp;
constexpr std::string_view kEnteredTitle = ":םירפסל וסנכנ"_cp;

// The tests share small books whose today is 15 March 2024: the index starts in January 2024 and
// MOVE.DAT holds two transactions, of 5 January and 12 March. The expected record counts and the
// choice of dates that are due or still to come rest on these values, so changing them here
// changes what the tests prove.
class PlansTest : public CatrepTest {
 protected:
  void SetUp() override {
    CatrepTest::SetUp();
    UseDate(2024, 3, 15);
    WriteIndex(2024, 1);
    WriteNames({{5, "food"}, {4, "rent"}});
    WriteMoves({Tx(2024, 1, 5, 5, -10), Tx(2024, 3, 12, 5, -20)});
    CatchUpMonthSums();
    ResetProgramState(ProgramStateReset::StartUp);
  }
  // Searches row by row over the 25 by 80 screen, so a text that wraps onto a second row is not
  // found.
  static bool Shows(const ScreenSnapshot& s, std::string_view text) {
    for (int row = 1; row <= 25; ++row)
      if (SnapshotText(s, row, 1, 80).find(text) != std::string::npos) return true;
    return false;
  }
  // A row of the list, screen row 5.. (columns 2..77).
  static std::string ListRow(const ScreenSnapshot& s, int i) { return SnapshotText(s, 5 + i, 2, 76); }
};

// ---- deferred transactions ----

TEST_F(PlansTest, APurchaseInThreePaymentsMakesThreeRowsOneAMonth) {
  // Date 20/04/24, a description, category 5, expense 100, 3 payments.
  Keys("Ins \"200424\" \"tv\" Enter \"5\" Enter \"100\" Enter Enter \"3\" Enter Enter dump Esc");
  // The screen runs on the queued keys until the last Esc leaves it. KeysRanOut being false shows
  // that the script was long enough, and a StackDepth of 0 that no window stayed open.
  DeferredScreen();
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(StackDepth, 0);
  const std::vector<DeferredRecord> records = ReadDeferredFile();
  ASSERT_EQ(records.size(), 3u);
  // 100 does not divide by three in whole cents: 3 x 33.33 is 99.99, and the cent left over goes
  // to the first payment. The amounts are negative because 100 was typed as an expense.
  const double amounts[] = {-33.34, -33.33, -33.33};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(DateOf(records[k]), (PlanDate{2024, 4 + k, 20}));
    EXPECT_EQ(records[k].amount, ToReal48(amounts[k]));
    EXPECT_EQ(records[k].category, 5);
    const std::string text = DescriptionText(records[k]);
    // The 27 characters are 23 for the text, padding included, and 4 for the payment's mark, such
    // as " 1/3".
    EXPECT_EQ(text.size(), 27u);
    EXPECT_EQ(text.substr(23), " " + std::to_string(k + 1) + "/3");
    EXPECT_FALSE(IsEntered(records[k]));
  }
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(Shows(Dumps()[0], kDeferredTitle));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ListRow(Dumps()[0], k), DeferredRow(records[k]));
  EXPECT_NE(ListRow(Dumps()[0], 0).find("20/4/2024"), std::string::npos);
  EXPECT_NE(ListRow(Dumps()[0], 0).find("33.34"), std::string::npos);
  // The totals line: nothing in March, 33.34 in April, 33.33 in May and June.
  const std::string totals = DeferredTotalsLine(records, {2024, 3, 15});
  EXPECT_EQ(totals.size(), 76u);
  for (const char* due : {"0.00  3/24", "-33.34  4/24", "-33.33  5/24", "-33.33  6/24"})
    EXPECT_NE(totals.find(due), std::string::npos) << due;
  EXPECT_LT(totals.find("6/24"), totals.find("3/24"));  // today's month on the right
  EXPECT_FALSE(FileExistsHere("ZORVIK.JNL"));
  EXPECT_EQ(ReadFileBytes("MOVE.DAT").size(), 2u * kMoveRecordSize);  // nothing entered yet
}

// With the index starting in January 2024, the 241st month is January 2044, so 1 February 2044 is
// the first day past the limit.
TEST_F(PlansTest, DatesTheBooksCannotHoldAreRefused) {
  struct Case {
    const char* date;
    std::string_view message;
  } const cases[] = {
      {"300224", kBadDate},     // 30 February
      {"310424", kBadDate},     // 31 April
      {"010244", kAfterBooks},  // after the 241 months from January 2024
  };
  for (const Case& c : cases) {
    Keys(std::string("Ins \"") + c.date + "\" \"x\" Enter \"5\" Enter \"7\" Enter Enter Enter Enter dump Esc Esc Esc");
    DeferredScreen();
    EXPECT_FALSE(KeysRanOut()) << c.date;
    ASSERT_EQ(Dumps().size(), 1u) << c.date;
    EXPECT_TRUE(Shows(Dumps()[0], c.message)) << c.date;
    // A refused date must leave no record behind, which also lets the next round start from an
    // empty list.
    EXPECT_TRUE(ReadDeferredFile().empty()) << c.date;
    EXPECT_EQ(StackDepth, 0);
  }
}

TEST_F(PlansTest, ADateOfTodayOrEarlierEntersAtOnce) {
  // 10 March, before the transaction of 12 March: it goes in before it.
  Keys("Ins \"100324\" \"x\" Enter \"5\" Enter \"45\" Enter Enter Enter Enter dump Space dump Esc");
  DeferredScreen();
  EXPECT_FALSE(KeysRanOut());
  // The first dump is taken while the message is up; Space goes past it, and the second shows the
  // list.
  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_TRUE(Shows(Dumps()[0], kEnteredTitle));
  const std::vector<MoveRecord> moves = books_builder::MovesOf(ReadFileBytes("MOVE.DAT"));
  ASSERT_EQ(moves.size(), 3u);
  // Record 0 is still the one of 5 January. The new one takes index 1 and pushes that of 12 March
  // to index 2.
  EXPECT_EQ(moves[1].day, 10);
  EXPECT_EQ(moves[1].amount, ToReal48(-45));
  EXPECT_EQ(moves[2].day, 12);
  // Entered: no longer listed, recorded with its position.
  EXPECT_FALSE(Shows(Dumps()[1], "10/3/2024"));
  const std::vector<DeferredRecord> records = ReadDeferredFile();
  ASSERT_EQ(records.size(), 1u);
  // The position counts from 0, so 1 is the record checked above as moves[1].
  EXPECT_EQ(records[0].position, 1);
}

TEST_F(PlansTest, DelAsksFirstAndEnterChangesTheRow) {
  const DeferredRecord a = MakePayments({2024, 5, 1}, "a", 5, ToReal48(-10), 1, 0)[0];
  const DeferredRecord b = MakePayments({2024, 4, 1}, "b", 5, ToReal48(-20), 1, 0)[0];
  // Written with the later date first, so the order seen on the screen cannot come from the order
  // in the file.
  ASSERT_EQ(WriteDeferredFile({a, b}), 0);
  // The list is in date order: b first. No to the question keeps it; yes
  // deletes it.
  Keys("Del \"K\" dump Del \"F\" dump Esc");
  DeferredScreen();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 2u);
  // "K" answered no, so b still heads the list; after "F", yes, a moves up into its place.
  EXPECT_EQ(ListRow(Dumps()[0], 0), DeferredRow(b));
  EXPECT_EQ(ListRow(Dumps()[1], 0), DeferredRow(a));
  ASSERT_EQ(ReadDeferredFile().size(), 1u);
  EXPECT_EQ(ReadDeferredFile()[0], a);
  // Enter: the box with the row's values (the date's three parts, the
  // description and the category kept with Enter); a new amount typed.
  Keys("Enter Enter Enter Enter Enter Enter \"12.5\" Enter Enter Enter Esc");
  DeferredScreen();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(ReadDeferredFile().size(), 1u);
  // 12.5 was typed without a sign and is stored as -12.5: the row stays an expense.
  EXPECT_EQ(ReadDeferredFile()[0].amount, ToReal48(-12.5));
  EXPECT_EQ(DateOf(ReadDeferredFile()[0]), (PlanDate{2024, 5, 1}));
}

TEST_F(PlansTest, AltPPrintsTheRowsAndTheMonthsTotals) {
  const std::vector<DeferredRecord> made = MakePayments({2024, 4, 2}, "x", 5, ToReal48(-90), 3, 0);
  ASSERT_EQ(WriteDeferredFile(made), 0);
  Keys("Alt+P Esc");
  DeferredScreen();
  EXPECT_FALSE(KeysRanOut());
  const std::vector<std::string> lines = PrinterLines();
  int rows = 0;
  // Asking for "/2024" as well keeps the totals line out of the count, since it writes its months
  // as 4/24.
  for (const std::string& line : lines)
    if (line.find("30.00") != std::string::npos && line.find("/2024") != std::string::npos) ++rows;
  EXPECT_EQ(rows, 3);
  bool totals = false;
  for (const std::string& line : lines) totals = totals || line.find("-30.00  4/24") != std::string::npos;
  EXPECT_TRUE(totals);
}

TEST_F(PlansTest, AFileThatCannotBeReadIsReportedAndLeftAlone) {
  for (const char* name : {"DEFER.DAT", "STANDING.DAT"}) {
    SCOPED_TRACE(name);
    // A folder where the file should be: it cannot be opened.
    ASSERT_TRUE(std::filesystem::create_directory(PathOf(name)));
    Keys("dump Esc");
    if (std::string(name) == "DEFER.DAT") DeferredScreen(); else StandingOrdersScreen();
    EXPECT_FALSE(KeysRanOut());
    ASSERT_EQ(Dumps().size(), 1u);
    EXPECT_TRUE(Shows(Dumps()[0], IOErrorMessage(5)));
    EXPECT_EQ(StackDepth, 0);
    // The folder must still be there: neither the screen nor its way out may put a new file in its
    // place.
    EXPECT_TRUE(std::filesystem::is_directory(PathOf(name)));
    EXPECT_EQ(EnterDuePlans().code, 5);
    // Removed so that in the second round STANDING.DAT alone is unreadable and error 5 can only
    // come from it.
    std::filesystem::remove(PathOf(name));
  }
}

// ---- standing orders ----

TEST_F(PlansTest, AnOrderOnThe31stFallsOnTheMonthsLastDay) {
  // rent: category 4, expense 3100, day 31, every month, from 04/24.
  Keys("Ins \"rent\" Enter \"4\" Enter \"3100\" Enter Enter \"31\" Enter Enter \"0424\" Enter Enter Enter "
       "Enter Enter dump Esc");
  StandingOrdersScreen();
  EXPECT_FALSE(KeysRanOut());
  const std::vector<StandingOrder> orders = ReadStandingFile();
  ASSERT_EQ(orders.size(), 1u);
  // The day is kept as typed, not cut to the first month's length, so longer months can still use
  // the 31st.
  EXPECT_EQ(orders[0].day, 31);
  EXPECT_EQ(orders[0].firstYear, 2024);
  EXPECT_EQ(orders[0].firstMonth, 4);
  // A last year of 0 means that the order has no end.
  EXPECT_EQ(orders[0].lastYear, 0);
  EXPECT_EQ(orders[0].amount, ToReal48(-3100));
  EXPECT_EQ(orders[0].number, 1);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(Shows(Dumps()[0], kOrdersTitle));
  const std::string row = ListRow(Dumps()[0], 0);
  // April has 30 days, so the next date is the 30th, while the row's last three columns still show
  // the order's own day, 31.
  EXPECT_EQ(row.substr(0, 10), " 30/4/2024");
  EXPECT_EQ(row.substr(73), " 31");
  EXPECT_NE(row.find("3100.00"), std::string::npos);
  EXPECT_TRUE(ReadDeferredFile().empty());  // nothing due yet
}

TEST_F(PlansTest, StoppingKeepsWhatEnteredAndEndsTheRest) {
  StandingOrder o;
  o.number = 3;
  o.day = 1;
  o.every = 1;
  o.firstYear = 2024;
  o.firstMonth = 2;
  SetDescription(o, PadLeft("rent", 27));
  o.category = 4;
  o.amount = ToReal48(-3000);
  ASSERT_EQ(WriteStandingFile({o}), 0);
  ShowPlanEntering(EnterDuePlans());  // 1 February and 1 March
  // The two transactions of SetUp and the two payments due by 15 March.
  EXPECT_EQ(books_builder::MovesOf(ReadFileBytes("MOVE.DAT")).size(), 4u);
  Keys("F3 \"F\" dump Esc");
  StandingOrdersScreen();
  EXPECT_FALSE(KeysRanOut());
  const std::vector<StandingOrder> orders = ReadStandingFile();
  ASSERT_EQ(orders.size(), 1u);
  // Stopping sets the last month to March 2024, that of the latest payment entered.
  EXPECT_EQ(orders[0].lastYear, 2024);
  EXPECT_EQ(orders[0].lastMonth, 3);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(ListRow(Dumps()[0], 0).substr(0, 10), std::string(10, ' '));  // no next date
  // By 2 June an order still running would owe the payments of 1 April, 1 May and 1 June.
  UseDate(2024, 6, 2);
  EXPECT_TRUE(EnterDuePlans().entered.empty());
  EXPECT_EQ(books_builder::MovesOf(ReadFileBytes("MOVE.DAT")).size(), 4u);
}

TEST_F(PlansTest, ALinkedOrderShowsItsMarkAndTheMessageNamesTheIndex) {
  WriteIndex(2024, 1, {0, 2.0});  // February's change, entered
  StandingOrder o;
  // Due on 14 March, the day before today, so exactly one payment enters.
  o.number = 1;
  o.day = 14;
  o.every = 1;
  o.firstYear = 2024;
  o.firstMonth = 3;
  SetDescription(o, PadLeft("rent", 27));
  o.category = 4;
  o.amount = ToReal48(-1000);
  o.flags = kIndexLinkedOrder;
  o.baseYear = 2024;
  o.baseMonth = 1;
  // The mark stands right after the ten columns of the date.
  EXPECT_EQ(StandingRow(o, {}, {2024, 3, 1}).substr(10, 3), "│+│"_cp);
  ASSERT_EQ(WriteStandingFile({o}), 0);
  const PlanEntering entering = EnterDuePlans();
  ASSERT_EQ(entering.entered.size(), 1u);
  // February's change of 2.0 percent over the base month, January: 1000 x 1.02 = 1020.
  EXPECT_EQ(entering.entered[0].record.amount, ToReal48(-1020));
  // Index months count from 0 at January 2024, so 1 is February, which the message writes as
  // 2/2024.
  EXPECT_EQ(entering.entered[0].indexMonth, 1);
  EXPECT_NE(EnteredLine(entering.entered[0]).find("2/2024"), std::string::npos);
}

}  // namespace
