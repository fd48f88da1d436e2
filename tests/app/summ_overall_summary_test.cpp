// SPDX-License-Identifier: GPL-3.0-or-later
// The overall summary: its figures cell by cell for all categories and for
// one, the title with its dates, the account balance box and the marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/summ_fixture.h"
#include "app/summaries/overall_summary.h"
#include "app/summaries/report_lines.h"
#include "app/summaries/summary_cells.h"
#include "core/store/index_linking.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "screen/window_stack.h"

namespace summ_test {
namespace {

// The 15 blanks after every row label.
const std::string k15(15, ' ');

// A line of sums: utilisation, balance, income, expense cells and the label.
std::string SumLine(std::string_view util, std::string_view balance, std::string_view income,
                    std::string_view expense, std::string_view label) {
  return Cp("│ %") + std::string(util) + Cp("│") + std::string(balance) + Cp("│") +
         std::string(income) + Cp("│") + std::string(expense) + std::string(label) + k15;
}

// A line of averages behind a 12-character utilisation column.
std::string AverageLine(std::string_view column, std::string_view balance, std::string_view income,
                        std::string_view expense, std::string_view label) {
  return std::string(column) + std::string(balance) + Cp("│") + std::string(income) + Cp("│") +
         std::string(expense) + std::string(label) + k15;
}

std::string Padded76(std::string_view text) {
  std::string line(text);
  line.resize(76, ' ');
  return line;
}

const std::string kBlankColumn = Cp("│          │");
const std::string kBalanceWord = Cp("│   הרתי   │");
const std::string kRangeSum = Cp("│ ללוכ םוכיס     ");
const std::string kYearSum = Cp("│ יתנש םוכיס     ");
const std::string kMonthSum = Cp("│ישדוח םוכיס     ");
const std::string kRangeDaily = Cp("│ ללוכ ימוי עצוממ");
const std::string kYearDaily = Cp("│ יתנש ימוי עצוממ");
const std::string kMonthDaily = Cp("│ישדוח ימוי עצוממ");
const std::string kRangeMonthly = Cp("│ללוכ ישדוח עצוממ");
const std::string kYearMonthly = Cp("│יתנש ישדוח עצוממ");
const std::string kRangeYearly = Cp("│ ללוכ יתנש עצוממ");

// Books of five months: the base month November 2023 (month 0) up to today,
// 5 March 2024 (month 4, counted from MOVE.DAT).
//   month 0 Nov 23: expense 1000, income 2000, index 1 %
//   month 1 Dec 23: expense  500,               index 2 %
//   month 2 Jan 24: expense  300, income 1200
//   month 3 Feb 24:               income  800,  index 0.5 %
//   month 4 Mar 24: -150 (cat 1), +400 (cat 2), -50 (cat 1), +30 (cat 1)
// Category 1 in OBJECTSUM.DAT: month 0 -400/+100, month 1 -100, month 2 -200.
class OverallSummaryTest : public SummTest {
 protected:
  void SetUp() override {
    SummTest::SetUp();
    WriteIndex(2023, 11,
               {{0, {-1000, 2000, 1}}, {1, {-500, 0, 2}}, {2, {-300, 1200, 0}}, {3, {0, 800, 0.5}}});
    WriteMoves({Tx(2024, 3, 1, 1, -150), Tx(2024, 3, 2, 2, 400), Tx(2024, 3, 4, 1, -50),
                Tx(2024, 3, 5, 1, 30)});
    NameCategory(1, "ןוזמ"_cp);
  }
  void WriteCategoryOneSums() {
    WriteCategorySums(4, {{0, {{1, -400, 100}, {2, -9999, 9999}}},
                          {1, {{1, -100, 0}}},
                          {2, {{1, -200, 0}, {3, -5, 5}}},
                          {3, {{2, -1, 1}}}});
  }
  void Show(int from, int to, uint8_t category) {
    const uint8_t depth = StackDepth;
    ShowSummary(static_cast<int16_t>(from), static_cast<int16_t>(to), category);
    EXPECT_EQ(StackDepth, depth + 1);
  }
  void ExpectLines(const std::vector<std::string>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(expected[i].size(), 76u) << "expected line " << i + 1;
      EXPECT_EQ(SummaryLineOnScreen(static_cast<int>(i) + 1), expected[i])
          << "line " << i + 1 << "\n  shown: " << summ_test::Show(SummaryLineOnScreen(static_cast<int>(i) + 1))
          << "\n  wants: " << summ_test::Show(expected[i]);
    }
  }
};

TEST_F(OverallSummaryTest, AllCategoriesUpToTodayEveryCell) {
  SetIndexLinked(false);
  WriteBalance(1234.5);
  Show(0, 4, 0);

  // Sums: range -2000/4430, year (Jan to Mar 24) -500/2430, month -200/430.
  // Days: 1 Nov 23 to 5 Mar 24 = 126, 1 Jan to 5 Mar 24 = 65, month 5;
  // 5 months, 3 months in the year, 2 years.
  ExpectLines({
      Padded76(Cp("┌── לוצינ ─┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┐")),
      SumLine("   45.15", "   2430.00", "   4430.00", "   2000.00", kRangeSum),
      SumLine("   20.58", "   1930.00", "   2430.00", "    500.00", kYearSum),
      SumLine("   46.51", "    230.00", "    430.00", "    200.00", kMonthSum),
      Padded76(Cp("├──────────┼──────────┼──────────┼──────────┤")),
      AverageLine(kBlankColumn, "     19.29", "     35.16", "     15.87", kRangeDaily),
      AverageLine(kBalanceWord, "     29.69", "     37.38", "      7.69", kYearDaily),
      AverageLine(kBlankColumn, "     46.00", "     86.00", "     40.00", kMonthDaily),
      AverageLine(Cp("│") + "   1234.50" + Cp("│"), "    486.00", "    886.00", "    400.00",
                  kRangeMonthly),
      AverageLine(kBlankColumn, "    643.33", "    810.00", "    166.67", kYearMonthly),
      AverageLine(kBlankColumn, "   1215.00", "   2215.00", "   1000.00", kRangeYearly),
      Padded76(Cp("└──────────┴──────────┴──────────┴──────────┘")),
      Padded76(Cp(" האיצי - ESC        .ךסמ תספדה - ALT+P        םירבסה - ALT+F1")),
  });

  // Title on row 9, centred: 58 characters after 9 blanks.
  const std::string title = Cp("5/3/24 דעו 1/11/23 ךיראתמ ללוכ םינותנ םוכיס") + k15;
  EXPECT_EQ(title.size(), 58u);
  EXPECT_EQ(ScreenText(9, 11, 58), title) << summ_test::Show(ScreenRowBytes(9));
  EXPECT_EQ(ScreenText(9, 2, 9), std::string(9, ' '));
  // The linking label over the top frame line from column 3.
  EXPECT_EQ(ScreenText(8, 1, 2), Cp("┌─"));
  EXPECT_EQ(ScreenText(8, 3, 12), Cp("דדמ דומצ אל "));
  EXPECT_EQ(ScreenText(24, 1, 1), Cp("└"));
  EXPECT_EQ(ScreenText(24, 79, 1), Cp("┘"));
}

TEST_F(OverallSummaryTest, LegendAndBalanceBoxAreMarked) {
  Show(0, 4, 0);
  // Level 0 before the window: marks 14 on background 5; the window 15 on 5.
  EXPECT_EQ(CellAttr(23, 2), 0x5E);
  EXPECT_EQ(CellAttr(23, 78), 0x5E);
  EXPECT_EQ(CellAttr(22, 2), 0x5F);
  for (int row = 16; row <= 21; ++row) {
    EXPECT_EQ(CellAttr(row, 3), 0x5E) << row;
    EXPECT_EQ(CellAttr(row, 12), 0x5E) << row;
    EXPECT_EQ(CellAttr(row, 2), 0x5F) << row;
    EXPECT_EQ(CellAttr(row, 13), 0x5F) << row;
  }
  EXPECT_EQ(CellAttr(15, 3), 0x5F);
  EXPECT_EQ(CellAttr(22, 3), 0x5F);
}

TEST_F(OverallSummaryTest, IndexLinkingRevaluesEveryMonthButTheCurrentOne) {
  // Factors: month 0 1.01 * 1.02 * 1.005, month 1 1.02 * 1.005, months 2 and
  // 3 1.005; the current month never.
  Show(0, 4, 0);
  EXPECT_EQ(ScreenText(8, 3, 9), Cp("דדמ דומצ "));
  // Income 2000 * 1.035351 + 2000 * 1.005 + 430 = 4510.702; expense
  // 1035.351 + 512.55 + 301.5 + 200 = 2049.401.
  EXPECT_EQ(SummaryLineOnScreen(2).substr(3, 41),
            "   45.43" + Cp("│") + "   2461.30" + Cp("│") + "   4510.70" + Cp("│") + "   2049.40");
  // The current month as counted.
  EXPECT_EQ(SummaryLineOnScreen(4).substr(3, 41),
            "   46.51" + Cp("│") + "    230.00" + Cp("│") + "    430.00" + Cp("│") + "    200.00");

  SetIndexLinked(false);
  ManageWindow(2, 0, 1, 1, 80, 25);
  Show(0, 4, 0);
  EXPECT_EQ(SummaryLineOnScreen(2).substr(3, 41),
            "   45.15" + Cp("│") + "   2430.00" + Cp("│") + "   4430.00" + Cp("│") + "   2000.00");
}

TEST_F(OverallSummaryTest, RangeEndingBeforeTodaysMonth) {
  SetIndexLinked(false);
  Show(0, 2, 0);
  // Range Nov 23 to Jan 24: -1800/3200 over 92 days, 3 months, 2 years; the
  // year holds January alone (31 days, 1 month); no month row.
  ExpectLines({
      Padded76(Cp("┌── לוצינ ─┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┐")),
      SumLine("   56.25", "   1400.00", "   3200.00", "   1800.00", kRangeSum),
      SumLine("   25.00", "    900.00", "   1200.00", "    300.00", kYearSum),
      SumLine("        ", "      0.00", "      0.00", "      0.00", kMonthSum),
      Padded76(Cp("├──────────┼──────────┼──────────┼──────────┤")),
      AverageLine(kBlankColumn, "     15.22", "     34.78", "     19.57", kRangeDaily),
      AverageLine(kBalanceWord, "     29.03", "     38.71", "      9.68", kYearDaily),
      AverageLine(kBlankColumn, "      0.00", "      0.00", "      0.00", kMonthDaily),
      AverageLine(Cp("│הסנכוה םרת│"), "    466.67", "   1066.67", "    600.00", kRangeMonthly),
      AverageLine(kBlankColumn, "    900.00", "   1200.00", "    300.00", kYearMonthly),
      AverageLine(kBlankColumn, "    700.00", "   1600.00", "    900.00", kRangeYearly),
  });
  // The end date is the first of the month after the range.
  EXPECT_NE(ScreenRowBytes(9).find(Cp("1/2/24 דעו 1/11/23 ךיראתמ ללוכ")), std::string::npos)
      << summ_test::Show(ScreenRowBytes(9));
}

TEST_F(OverallSummaryTest, RangeEndingInDecember) {
  SetIndexLinked(false);
  Show(0, 1, 0);
  // The year is 2023 (365 days, 12 months): -1500/2000.
  EXPECT_NE(ScreenRowBytes(9).find(Cp("1/1/24 דעו 1/11/23 ךיראתמ")), std::string::npos);
  EXPECT_EQ(SummaryLineOnScreen(7),
            AverageLine(kBalanceWord, "      1.37", "      5.48", "      4.11", kYearDaily));
  EXPECT_EQ(SummaryLineOnScreen(10),
            AverageLine(kBlankColumn, "     41.67", "    166.67", "    125.00", kYearMonthly));
  const SummaryFigures s = CountSummary(0, 1, 0);
  EXPECT_EQ(s.daysInYear, 365);
  EXPECT_EQ(s.monthsInYear, 12);
}

TEST_F(OverallSummaryTest, UtilisationCellsOfZeroIncomeAndZeroExpense) {
  SetIndexLinked(false);
  // December 2023 alone: expense 500, no income -> blank.
  Show(1, 1, 0);
  EXPECT_EQ(SummaryLineOnScreen(2).substr(0, 11), Cp("│ %") + "        ");
  ManageWindow(2, 0, 1, 1, 80, 25);
  // February 2024 alone: income 800, no expense -> 0.00.
  Show(3, 3, 0);
  EXPECT_EQ(SummaryLineOnScreen(2).substr(0, 11), Cp("│ %") + "    0.00");
}

TEST_F(OverallSummaryTest, OneCategoryFromTheSumsFileAndTodaysTransactions) {
  SetIndexLinked(false);
  WriteCategoryOneSums();
  Show(0, 4, 1);
  // Category 1: range -900/130, year (Jan to Mar) -400/30, month -200/30.
  ExpectLines({
      Padded76(Cp("┌── לוצינ ─┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┐")),
      SumLine("  692.31", "   -770.00", "    130.00", "    900.00", kRangeSum),
      SumLine(" 1333.33", "   -370.00", "     30.00", "    400.00", kYearSum),
      SumLine("  666.67", "   -170.00", "     30.00", "    200.00", kMonthSum),
      Padded76(Cp("├──────────┼──────────┼──────────┼──────────┤")),
      AverageLine(kBlankColumn, "     -6.11", "      1.03", "      7.14", kRangeDaily),
      AverageLine(kBalanceWord, "     -5.69", "      0.46", "      6.15", kYearDaily),
      AverageLine(kBlankColumn, "    -34.00", "      6.00", "     40.00", kMonthDaily),
      AverageLine(Cp("│הסנכוה םרת│"), "   -154.00", "     26.00", "    180.00", kRangeMonthly),
      AverageLine(kBlankColumn, "   -123.33", "     10.00", "    133.33", kYearMonthly),
      AverageLine(kBlankColumn, "   -385.00", "     65.00", "    450.00", kRangeYearly),
  });
  const std::string title = Cp("5/3/24 דעו 1/11/23 ךיראתמ ןוזמל תוכישה תועונתה םוכיס") +
                            std::string(10, ' ');
  EXPECT_NE(ScreenRowBytes(9).find(title), std::string::npos) << summ_test::Show(ScreenRowBytes(9));
}

TEST_F(OverallSummaryTest, OneCategoryBeforeTheSumsFileExistsShowsTodaysMonthOnly) {
  SetIndexLinked(false);
  Show(0, 4, 1);
  const std::string sums = Cp("│") + "   -170.00" + Cp("│") + "     30.00" + Cp("│") + "    200.00";
  for (int line = 2; line <= 4; ++line)
    EXPECT_EQ(SummaryLineOnScreen(line).substr(11, 33), sums) << line;
  EXPECT_EQ(EscKeysFed(), 0);  // nothing reported
}

TEST_F(OverallSummaryTest, OneCategoryRevaluedByLinking) {
  WriteCategoryOneSums();
  Show(0, 3, 1);
  // Expense 400 * 1.035351 + 100 * 1.0251 + 200 * 1.005 = 717.6504;
  // income 100 * 1.035351 = 103.5351.
  EXPECT_EQ(SummaryLineOnScreen(2).substr(11, 33),
            Cp("│") + "   -614.12" + Cp("│") + "    103.54" + Cp("│") + "    717.65");
}

TEST_F(OverallSummaryTest, ShortSumsFileIsReportedOnceAndTheRestStillCounts) {
  SetIndexLinked(false);
  WriteCategorySums(1, {{0, {{1, -400, 100}}}});
  Keys("Esc");  // closes the error report
  Show(0, 3, 1);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(SummaryLineOnScreen(2).substr(11, 33),
            Cp("│") + "   -300.00" + Cp("│") + "    100.00" + Cp("│") + "    400.00");
}

TEST_F(OverallSummaryTest, ExpenseOfTenMillionIsCutToTenCharacters) {
  SetIndexLinked(false);
  WriteIndex(2023, 11, {{1, {-12345678.91, 0, 0}}});
  Show(1, 1, 0);
  // "12345678.91" loses its last decimal; the balance keeps its sign.
  EXPECT_EQ(SummaryLineOnScreen(2).substr(11, 33),
            Cp("│") + "-12345678." + Cp("│") + "      0.00" + Cp("│") + "12345678.9");
}

TEST_F(OverallSummaryTest, BaseMonthAloneHasEqualRangeYearAndMonthRows) {
  UseDate(2024, 3, 5);
  WriteIndex(2024, 3, {});
  Show(0, 0, 0);
  const std::string range = SummaryLineOnScreen(2).substr(0, 44);
  EXPECT_EQ(range, Cp("│ %") + "   46.51" + Cp("│") + "    230.00" + Cp("│") + "    430.00" +
                       Cp("│") + "    200.00");
  EXPECT_EQ(SummaryLineOnScreen(3).substr(0, 44), range);
  EXPECT_EQ(SummaryLineOnScreen(4).substr(0, 44), range);
  // The range is 5 days, 1 month and 1 year long: its daily average is the
  // month's, its monthly and yearly averages are the sums.
  EXPECT_EQ(SummaryLineOnScreen(6).substr(12, 32), SummaryLineOnScreen(8).substr(12, 32));
  EXPECT_EQ(SummaryLineOnScreen(9).substr(12, 32), range.substr(12));
  EXPECT_EQ(SummaryLineOnScreen(11).substr(12, 32), range.substr(12));
}

TEST_F(OverallSummaryTest, CountsOfTheRange) {
  const struct {
    int year, month, day;  // today
    int from, to;
    int32_t daysInRange, daysInYear, daysInMonth, monthsInRange, monthsInYear, yearsInRange;
  } cases[] = {
      // Ends today, 5 March 2024 (leap year).
      {2024, 3, 5, 0, 4, 126, 65, 5, 5, 3, 2},
      {2024, 3, 5, 4, 4, 5, 65, 5, 1, 3, 1},
      // Ends before today's month.
      {2024, 3, 5, 0, 2, 92, 31, 5, 3, 1, 2},
      {2024, 3, 5, 0, 1, 61, 365, 5, 2, 12, 1},
      // A leap December: 2024 has 366 days.
      {2025, 2, 10, 2, 13, 366, 366, 10, 12, 12, 1},
      {2025, 2, 10, 0, 15, 468, 41, 10, 16, 2, 3},
  };
  for (const auto& c : cases) {
    UseDate(c.year, c.month, c.day);
    const SummaryFigures s = CountSummary(c.from, c.to, 0);
    const std::string where = std::to_string(c.from) + ".." + std::to_string(c.to);
    EXPECT_EQ(s.daysInRange, c.daysInRange) << where;
    EXPECT_EQ(s.daysInYear, c.daysInYear) << where;
    EXPECT_EQ(s.daysInMonth, c.daysInMonth) << where;
    EXPECT_EQ(s.monthsInRange, c.monthsInRange) << where;
    EXPECT_EQ(s.monthsInYear, c.monthsInYear) << where;
    EXPECT_EQ(s.yearsInRange, c.yearsInRange) << where;
  }
}

TEST_F(OverallSummaryTest, ReversedOrOutsideRangeNeverDividesByZeroNorReadsOutside) {
  WriteCategoryOneSums();
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{3, 1}, {-5, -2}, {300, 400}, {-3, 250}}) {
    for (uint8_t category : {0, 1}) {
      ResetWindowStack();
      Show(from, to, category);
      for (int line = 6; line <= 11; ++line) {
        const std::string text = SummaryLineOnScreen(line);
        EXPECT_EQ(text.find("nan"), std::string::npos) << from << ".." << to;
        EXPECT_EQ(text.find("inf"), std::string::npos) << from << ".." << to;
      }
    }
  }
  // A reversed range counts no month: only the averages' zero.
  const SummaryFigures s = CountSummary(3, 1, 0);
  EXPECT_EQ(s.rangeExpense, 0.0);
  EXPECT_EQ(s.monthsInRange, -1);
  EXPECT_EQ(AverageOver(100.0, s.monthsInRange), 0.0);
}

TEST_F(OverallSummaryTest, UnreadableBalanceIsReportedAndLeftBlank) {
  WriteFileBytes("REMAINDER.DAT", "abc");  // shorter than a record
  Keys("Esc");
  Show(0, 4, 0);
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(SummaryLineOnScreen(9).substr(0, 12), Cp("│") + std::string(10, ' ') + Cp("│"));
}

}  // namespace
}  // namespace summ_test
