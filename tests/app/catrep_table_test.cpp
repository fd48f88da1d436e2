// SPDX-License-Identifier: GPL-3.0-or-later
// The table by categories: totals over a range of months (stored months
// revalued, today's month counted from MOVE.DAT), its cells, the range text,
// paging, the printout; and the category report menu around it.
#include <cstdio>
#include <string>
#include <vector>

#include "catrep_fixture.h"
#include "app/summaries/overall_summary.h"
#include "app/summaries/summary_cells.h"
#include "core/amounts/text_helpers.h"
#include "platform/printer.h"
#include "screen/print_session.h"
#include "screen/printer_output.h"
#include "support/screen_texts.h"

namespace {

// "In the future (see advanced versions)".
constexpr std::string_view kGraphAnnouncement = "(תומדקתמ תואסרג האר) ינדיתע"_cp;

constexpr int kFirstRowOnScreen = 5;  // table line 2: the page's first category

std::string Blanks(int n) { return std::string(n, ' '); }

// Cells of a category row (76 characters, from its start).
struct RowCells {
  std::string utilisation, balance, income, expense, name, number;
};
// Cells are cut at fixed offsets: four figures of ten columns with one column between them, then
// the name and the number. A row starts in screen column 2, so offset 42, the expense, is column
// 44 in a dump.
RowCells CellsOf(const std::string& row) {
  return {row.substr(9, 10), row.substr(20, 10), row.substr(31, 10),
          row.substr(42, 10), row.substr(53, 10), row.substr(63, 4)};
}

}  // namespace

class CatrepTable : public CatrepTest {
 protected:
  // Base month January 2024, today 15 March 2024. January's index change 5
  // and February's 10: January's amounts are worth 1.05 * 1.1 = 1.155 by
  // March, February's 1.1.
  void SetUp() override {
    CatrepTest::SetUp();
    WriteIndex(2024, 1, {5.0, 10.0});
    WriteNames({{1, "Food"}, {2, "Home"}, {3, "Gifts"}, {4, "Car"}, {5, "Unused"}, {6, "Work"}});
    // Stored sums are written for the two past months, record 0 for January. The March
    // transactions go into MOVE.DAT, from which today's month is counted. Month numbers count from
    // the base month, so 0 to 2 is January to March.
    WriteSums({
        {{1, -100.0, 0.0}, {2, -50.0, 200.0}},  // January
        {{1, -100.0, 0.0}, {3, 0.0, 40.0}},     // February
    });
    WriteMoves({Tx(2024, 3, 1, 1, -30.0), Tx(2024, 3, 2, 4, -150.0), Tx(2024, 3, 3, 2, 10.0),
                Tx(2024, 3, 4, 6, -50.0), Tx(2024, 3, 5, 6, 200.0)});
  }
};

struct FiguresCase {
  const char* name;
  int16_t from, to;
  int category;
  // The name is left empty in the cases, because the test compares that cell with the loaded
  // category name instead.
  RowCells cells;
};

class CatrepFigures : public CatrepTable, public ::testing::WithParamInterface<FiguresCase> {};

TEST_P(CatrepFigures, RowShowsTheTotalsOfTheRange) {
  const FiguresCase& c = GetParam();
  // CountCategoryTotals leaves its results in shared totals that CategoryTableRow reads, so it has
  // to run before the row is asked for.
  CountCategoryTotals(c.from, c.to);
  const RowCells got = CellsOf(CategoryTableRow(c.category));
  EXPECT_EQ(got.utilisation, c.cells.utilisation);
  EXPECT_EQ(got.balance, c.cells.balance);
  EXPECT_EQ(got.income, c.cells.income);
  EXPECT_EQ(got.expense, c.cells.expense);
  EXPECT_EQ(got.name, PadTo10(CategoryNameText(c.category)));
  EXPECT_EQ(got.number, c.cells.number);
}

// Expenses are stored as negative amounts and shown without their sign, while the balance keeps
// its sign. An expense or income of zero gives a blank cell. Utilisation is 100 * expense / income
// and is blank when there is no income to divide by; income without expense gives 0.00. February's
// 40 of category 3 is worth 40 * 1.1 = 44.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatrepFigures,
    ::testing::Values(
        // 100 * 1.155 + 100 * 1.1 + 30 (today's month at face value).
        FiguresCase{"RevaluedAndCurrent", 0, 2, 1,
                    {Blanks(10), "   -255.50", Blanks(10), "    255.50", "", "   1"}},
        // 50 * 1.155 against 200 * 1.155 + 10: 57.75 / 241 = 23.96 %.
        FiguresCase{"Utilisation", 0, 2, 2,
                    {" %   23.96", "    183.25", "    241.00", "     57.75", "", "   2"}},
        FiguresCase{"IncomeOnly", 0, 2, 3,
                    {" %    0.00", "     44.00", "     44.00", Blanks(10), "", "   3"}},
        FiguresCase{"ExpenseOnly", 0, 2, 4,
                    {Blanks(10), "   -150.00", Blanks(10), "    150.00", "", "   4"}},
        FiguresCase{"QuarterUsed", 0, 2, 6,
                    {" %   25.00", "    150.00", "    200.00", "     50.00", "", "   6"}},
        FiguresCase{"NothingInRange", 0, 2, 5,
                    {Blanks(10), Blanks(10), Blanks(10), Blanks(10), "", "   5"}},
        // February alone: today's month is not counted.
        FiguresCase{"PastMonthOnly", 1, 1, 1,
                    {Blanks(10), "   -110.00", Blanks(10), "    110.00", "", "   1"}},
        FiguresCase{"PastMonthLeavesTodayOut", 1, 1, 4,
                    {Blanks(10), Blanks(10), Blanks(10), Blanks(10), "", "   4"}},
        // Today's month alone.
        FiguresCase{"TodayOnly", 2, 2, 1,
                    {Blanks(10), "    -30.00", Blanks(10), "     30.00", "", "   1"}}),
    [](const ::testing::TestParamInfo<FiguresCase>& tested) { return std::string(tested.param.name); });

TEST_F(CatrepTable, LinkingOffCountsFaceValues) {
  // Without linking, January's 100, February's 100 and March's 30 are added as they are. The
  // setting is turned on again at the end for whatever runs next.
  SetIndexLinked(false);
  CountCategoryTotals(0, 2);
  EXPECT_EQ(CellsOf(CategoryTableRow(1)).expense, "    230.00");
  SetIndexLinked(true);
}

// Stored sums may be absent: the past months then count as nothing, and the 30 from MOVE.DAT is
// what remains.
TEST_F(CatrepTable, WithoutStoredSumsOnlyTodayCounts) {
  std::remove(PathOf("OBJECTSUM.DAT").c_str());
  CountCategoryTotals(0, 2);
  EXPECT_EQ(CellsOf(CategoryTableRow(1)).expense, "     30.00");
  EXPECT_EQ(EscKeysFed(), 0);  // no message
}

TEST_F(CatrepTable, UnreadableMonthIsReportedAndLeftOut) {
  WriteSums({{{1, -100.0, 0.0}}});  // February's record is missing
  Keys("dump Esc");
  CountCategoryTotals(0, 1);
  ASSERT_EQ(Dumps().size(), 1u);  // the error report waited for Esc
  // January alone gives 100 * 1.05 * 1.1 = 115.50. The missing February record adds nothing and
  // does not spoil January's total.
  EXPECT_EQ(CellsOf(CategoryTableRow(1)).expense, "    115.50");
}

TEST_F(CatrepTable, LongAmountsAreCutToTheirCell) {
  // The empty February record keeps the range 0 to 1 readable. Ten columns hold the start of the
  // text: 12345678.90 loses its last digit, and -12345678.90 loses both decimals but keeps the
  // point.
  WriteSums({{{1, -12345678.9, 0.0}}, {}});
  SetIndexLinked(false);
  CountCategoryTotals(0, 1);
  const RowCells cells = CellsOf(CategoryTableRow(1));
  EXPECT_EQ(cells.expense, "12345678.9");
  EXPECT_EQ(cells.balance, "-12345678.");
  SetIndexLinked(true);
}

// A category's utilisation and balance come out as in its own summary of the
// same range, also where 100 * E / I lies on a half cent: worked out in
// Real48 arithmetic on both screens, they never disagree in the last digit.
TEST_F(CatrepTable, UtilisationAndBalanceAgreeWithTheCategorySummary) {
  const struct {
    int category;
    double expense, income;
  } cases[] = {{7, -2.25, 1000.0}, {8, -3.65, 1000.0}, {9, -5.75, 1000.0},
               {10, -6.45, 1000.0}, {11, -0.07, 3.0}, {12, -123.45, 1000.0}};
  std::vector<MoveRecord> moves;
  for (const auto& c : cases) {
    moves.push_back(Tx(2024, 3, 1, c.category, c.expense));
    moves.push_back(Tx(2024, 3, 2, c.category, c.income));
  }
  WriteMoves(moves);
  // Both ranges end in today's month. The stored sums hold nothing for categories 7 to 12, so the
  // range from 0 must give the same figures after passing through January and February.
  for (int16_t from : {0, 2}) {
    CountCategoryTotals(from, 2);
    for (const auto& c : cases) {
      const SummaryFigures s = CountSummary(from, 2, static_cast<uint8_t>(c.category));
      const RowCells cells = CellsOf(CategoryTableRow(c.category));
      EXPECT_EQ(cells.utilisation, " %" + Utilisation(s.rangeExpense, s.rangeIncome))
          << c.expense << " of " << c.income;
      // The summary's expense is negative, so adding it to the income gives the balance.
      EXPECT_EQ(cells.balance, AmountCell(RealAdd(s.rangeIncome, s.rangeExpense)))
          << c.expense << " of " << c.income;
    }
  }
  // 2.25 of 1000 as the summaries show it (0.225 has no exact Real48).
  CountCategoryTotals(2, 2);
  EXPECT_EQ(CellsOf(CategoryTableRow(7)).utilisation, " %    0.22");
}

struct RangeCase {
  const char* name;
  int16_t from, to;
  const char* end;
  const char* start;
};

class CatrepRangeText : public CatrepTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(CatrepRangeText, EndUntilStartFrom) {
  UseDate(1993, 3, 16);
  WriteIndex(1992, 1);
  const RangeCase& c = GetParam();
  // The end stands before the start because the text is in screen order and is read from the
  // right.
  const std::string expected = std::string(c.end) + std::string(" דעו "_cp) + c.start +
                               std::string(" ךיראתמ "_cp);
  EXPECT_EQ(CategoryRangeText(c.from, c.to), expected);
}

// A range ending in today's month, 14, ends with today's date; the others end on the first day of
// the month after. Month 150 is 12 years and 6 months after January 1992, so July 2004, and the
// year is cut to two digits without a leading zero: 1/7/4. Month 155 is December 2004, which makes
// the end 1/1/5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatrepRangeText,
    ::testing::Values(RangeCase{"BaseToToday", 0, 14, "16/3/93", "1/1/92"},
                      RangeCase{"EndsInDecember", 0, 11, "1/1/93", "1/1/92"},
                      RangeCase{"YearEndingInFive", 150, 155, "1/1/5", "1/7/4"},
                      RangeCase{"OneMonth", 13, 13, "1/3/93", "1/2/93"}),
    [](const ::testing::TestParamInfo<RangeCase>& tested) { return std::string(tested.param.name); });

TEST_F(CatrepTable, ScreenShowsTitleLabelRowsAndLegend) {
  Keys("dump Esc");
  CategoryTable(0, 2);
  EXPECT_EQ(LastKey, 27);
  EXPECT_EQ(StackDepth, 0);
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& s = Dumps()[0];
  const std::string title = CategoryRangeText(0, 2) +
                            std::string("תויוכייש יפל תוסנכהו תואצוה םוכיס לבט"_cp);
  EXPECT_NE(SnapshotText(s, 2, 1, 80).find(title), std::string::npos);
  EXPECT_EQ(SnapshotText(s, 1, 3, static_cast<int>(screen_texts::kIndexLinked.size())), screen_texts::kIndexLinked);
  EXPECT_EQ(SnapshotText(s, 4, 2, 76), TableHeaderLine(4));
  // Sixteen categories fill a page, from row 5 to row 20, so the bottom line of the table comes on
  // row 21.
  for (int c = 1; c <= 16; ++c)
    EXPECT_EQ(SnapshotText(s, kFirstRowOnScreen + c - 1, 2, 76), CategoryTableRow(c)) << c;
  EXPECT_EQ(SnapshotText(s, 21, 2, 76), TableHeaderLine(5));
  std::string rule;
  for (int i = 0; i < 76; ++i) rule += "─"_cp;
  EXPECT_EQ(SnapshotText(s, 22, 2, 76), rule);
  EXPECT_EQ(SnapshotText(s, 23, 3, 75),
            " האיצי - ESC    הלעמל לוגליג - PgUp    הטמל לוגליג - PgDn    הספדה - ALT+P "_cp);
  EXPECT_NE(headless_test::SnapshotAttr(s, 23, 10), headless_test::SnapshotAttr(s, 20, 10));
}

TEST_F(CatrepTable, PagesBySixteenAndRemembersThePage) {
  Keys("dump PgUp dump PgDn PgDn PgDn PgDn PgDn dump PgDn dump PgDn dump PgUp PgUp PgUp PgUp Esc");
  CategoryTable(0, 2);
  EXPECT_FALSE(KeysRanOut());
  // Five PgDn go from 1 to 81 and the sixth to 97. A seventh stays there, because 113 is beyond
  // the last category, 100. The four PgUp before Esc go back to 33.
  const std::vector<int> firsts = {1, 1, 81, 97, 97};
  ASSERT_EQ(Dumps().size(), firsts.size());
  for (size_t i = 0; i < firsts.size(); ++i)
    EXPECT_EQ(Trimmed(SnapshotText(Dumps()[i], kFirstRowOnScreen, 65, 4)), std::to_string(firsts[i]))
        << "dump " << i + 1;
  // 97..100, then empty rows down to the bottom line.
  const ScreenSnapshot& last = Dumps()[3];
  EXPECT_EQ(Trimmed(SnapshotText(last, kFirstRowOnScreen + 3, 65, 4)), "100");
  for (int row = kFirstRowOnScreen + 4; row <= 20; ++row)
    EXPECT_EQ(SnapshotText(last, row, 2, 76), Blanks(76)) << "row " << row;
  // The page's first category outlives the table, which is how the next opening finds its page.
  EXPECT_EQ(CategoryTableFirst, 33);

  // Reopened, with new figures: the same page, the totals counted afresh.
  WriteSums({{{33, -7.0, 0.0}}, {}});
  SetIndexLinked(false);
  Keys("dump Esc");
  CategoryTable(0, 2);
  SetIndexLinked(true);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(Trimmed(SnapshotText(Dumps()[0], kFirstRowOnScreen, 65, 4)), "33");
  EXPECT_EQ(SnapshotText(Dumps()[0], kFirstRowOnScreen, 44, 10), "      7.00");
}

TEST_F(CatrepTable, PrintsEveryCategoryWithFigures) {
  Keys("Alt+P Esc");
  CategoryTable(0, 2);
  EXPECT_FALSE(KeysRanOut());
  const std::vector<std::string> lines = PrinterLines();
  ASSERT_GE(lines.size(), 5u);
  // The search finds where the list begins, and the check on its place makes sure that just the
  // page header came before it.
  size_t at = 0;
  while (at < lines.size() && lines[at] != kPrintEmphasisOn) ++at;
  ASSERT_EQ(at, 4u) << "the four lines of the page header come first";
  constexpr std::string_view kTitle = "תויוכייש יפל תועונת םוכיס"_cp;
  // The title line is 14 + 66 = 80 wide. The comparison runs to the end of the printout, so an
  // extra or repeated row fails too.
  std::vector<std::string> expected = {
      std::string(kPrintEmphasisOn),
      PadLeft(screen_texts::kIndexLinked, 14) + PadLeft(CategoryRangeText(0, 2) + std::string(kTitle), 66),
      std::string(kPrintEmphasisOff),
      std::string(TableHeaderLine(4))};
  for (int c : {1, 2, 3, 4, 6}) expected.push_back(CategoryTableRow(c));  // not 5: nothing in it
  expected.push_back(std::string(TableHeaderLine(5)));
  expected.push_back(std::string(kPrintFormFeed));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), expected);
  EXPECT_EQ(lines[1], PageHeaderTitleLine(15, 3, 2024));
}

TEST_F(CatrepTable, StoppingThePrintoutEjectsTheSheet) {
  // S typed while the first row prints; Esc in the pause prompt stops.
  Keys("{Alt+P \"s\"} Esc Esc");
  CategoryTable(0, 2);
  EXPECT_FALSE(KeysRanOut());
  const std::vector<std::string> lines = PrinterLines();
  ASSERT_GE(lines.size(), 2u);
  // The row under way is finished and the form feed follows it; the bottom line of the table is
  // not printed.
  EXPECT_EQ(lines[lines.size() - 2], CategoryTableRow(1));
  EXPECT_EQ(lines.back(), kPrintFormFeed);
}

TEST_F(CatrepTable, PrinterNotReadyAndEscPrintsNothing) {
  SetPrinterTarget("off");  // no printer: never ready
  // The first Esc answers the not-ready prompt and the second leaves the table.
  Keys("Alt+P Esc Esc");
  CategoryTable(0, 2);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(PrinterBytes(), "");
}

// ---- the category report menu ----

class CatrepMenu : public CatrepTable {
 protected:
  // The rows are searched one at a time, so text cannot match across the end of one row and the
  // start of the next.
  static bool Shows(const ScreenSnapshot& s, std::string_view text) {
    for (int row = 1; row <= 25; ++row)
      if (SnapshotText(s, row, 1, 80).find(text) != std::string::npos) return true;
    return false;
  }
  static constexpr std::string_view kFirstItem = "  .תוכייש יפל תועונת תגצה - F1"_cp;
};

TEST_F(CatrepMenu, DoesNotOpenWithoutTheDataFiles) {
  // Both files are written again in each round, so just the named one is missing. The key script
  // is empty: a menu that opened would ask for a key, and KeysRanOut would show it.
  for (const char* missing : {"MOVE.DAT", "OBJECT.LST"}) {
    WriteMoves({Tx(2024, 3, 1, 1, -1.0)});
    WriteNames({});
    std::remove(PathOf(missing).c_str());
    Keys("");
    CategoryReportMenu();
    EXPECT_FALSE(KeysRanOut()) << missing;
    EXPECT_EQ(StackDepth, 0);
  }
}

TEST_F(CatrepMenu, GraphItemsAnnounceAndReturnToTheMenu) {
  for (const char* key : {"F5", "F6"}) {
    // One key, here x, closes the announcement, and the next dump must show the menu; Esc then
    // leaves it.
    Keys(std::string(key) + " dump \"x\" dump Esc");
    CategoryReportMenu();
    EXPECT_FALSE(KeysRanOut()) << key;
    ASSERT_EQ(Dumps().size(), 2u);
    EXPECT_TRUE(Shows(Dumps()[0], kGraphAnnouncement)) << key;
    EXPECT_NE(SnapshotText(Dumps()[0], 10, 1, 80).find(kGraphAnnouncement), std::string::npos);
    EXPECT_FALSE(Shows(Dumps()[1], kGraphAnnouncement)) << key;
    EXPECT_TRUE(Shows(Dumps()[1], kFirstItem)) << key;
    EXPECT_EQ(LastKey, 27);
    EXPECT_EQ(StackDepth, 0);
  }
}

TEST_F(CatrepMenu, EscFromTheTableOrTheListReturnsToTheMenu) {
  // With a category chosen, F1 opens the list at once. With 0 the category-number box would come
  // first and take keys meant for the list.
  CurrentCategory = 1;
  Keys("F3 dump Esc dump F1 dump Esc dump Esc");
  CategoryReportMenu();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 4u);
  EXPECT_TRUE(Shows(Dumps()[0], TableHeaderLine(4)));  // the table, over the summary range
  EXPECT_TRUE(Shows(Dumps()[1], kFirstItem));
  EXPECT_TRUE(Shows(Dumps()[2], "ל תוכישה תועונתה תמישר"_cp));
  EXPECT_TRUE(Shows(Dumps()[3], kFirstItem));
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(CatrepMenu, TitleNamesTheCurrentCategoryAndF4ChangesIt) {
  Keys("dump F4 \"4\" Enter dump Esc");
  // The position 12 stands for a page kept from an earlier visit. Choosing a category with F4 has
  // to replace it with -1, so that the list starts from the newest page.
  CategoryScanPosition = 12;
  CategoryReportMenu();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 2u);
  const std::string tail(" תוכישל תורשפא רחב"_cp);
  EXPECT_TRUE(Shows(Dumps()[0], Blanks(10) + tail));  // no category yet: entry 0, ten blanks
  EXPECT_TRUE(Shows(Dumps()[1], CategoryNameText(4) + tail));
  EXPECT_EQ(CurrentCategory, 4);
  EXPECT_EQ(CategoryScanPosition, -1);
}
