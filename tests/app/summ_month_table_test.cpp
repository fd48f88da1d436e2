// SPDX-License-Identifier: GPL-3.0-or-later
// The table by months: its cells, its pages and their bounds, one
// category's table, and the printout byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/summ_fixture.h"
#include "app/summaries/month_table.h"
#include "app/summaries/summary_menu.h"
#include "core/amounts/text_helpers.h"
#include "core/store/index_linking.h"
#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "screen/printer_output.h"
#include "screen/window_stack.h"

namespace summ_test {
namespace {

using headless_test::SnapshotText;

// The month cell "mm/yy" of page line `line` (2..17): columns 60 to 64.
std::string MonthShown(const ScreenSnapshot& s, int line) { return SnapshotText(s, 3 + line, 60, 5); }

std::string Bar() { return std::string("│"_cp); }

// Base month January 2022, today 5 March 2024 (month 26).
//   month 0 Jan 22: expense 100, index 1.5 %
//   month 1 Feb 22: income 500
//   month 2 Mar 22: nothing but an index of 0.25 %
//   month 3 Apr 22: expense 250.50, income 1000, index -0.3 %
//   month 26 (today's): stored totals -7 / 9
class MonthTableTest : public SummTest {
 protected:
  void SetUp() override {
    SummTest::SetUp();
    SetIndexLinked(false);
    WriteIndex(2022, 1,
               {{0, {-100, 0, 1.5}}, {1, {0, 500, 0}}, {2, {0, 0, 0.25}}, {3, {-250.5, 1000, -0.3}},
                {25, {0, 0, 2}}, {26, {-7, 9, 0}}});
  }
  void Run(int lastMonth, uint8_t category, const std::string& keys) {
    Keys(keys);
    const uint8_t depth = StackDepth;
    MonthTable(static_cast<int16_t>(lastMonth), category);
    EXPECT_EQ(StackDepth, depth);
    EXPECT_FALSE(KeysRanOut());
  }
  static std::string Row(std::string_view util, std::string_view index, std::string_view balance,
                         std::string_view income, std::string_view expense, std::string_view month) {
    return Bar() + std::string(util) + Bar() + std::string(index) + Bar() + std::string(balance) +
           Bar() + std::string(income) + Bar() + std::string(expense) + Bar() + std::string(month) +
           Bar() + "   ";
  }
};

TEST_F(MonthTableTest, CellsOfAPage) {
  Run(5, 0, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& page = Dumps()[0];
  auto line = [&](int n) { return SnapshotText(page, 3 + n, 2, 76); };
  const std::string blank10(10, ' ');
  EXPECT_EQ(line(1), "   " + std::string("┌── לוצינ ─┬── דדמ ──┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┬──── שדוח ────┐   "_cp));
  EXPECT_EQ(line(2), "   " + Row(blank10, " %  1.500", "   -100.00", blank10, "    100.00",
                                  " 1/22" + PadLeft(MonthName(1), 9)));
  EXPECT_EQ(line(3), "   " + Row(" %    0.00", std::string(9, ' '), "    500.00", "    500.00",
                                  blank10, " 2/22" + PadLeft(MonthName(2), 9)));
  EXPECT_EQ(line(4), "   " + Row(blank10, " %  0.250", blank10, blank10, blank10,
                                  " 3/22" + PadLeft(MonthName(3), 9)));
  EXPECT_EQ(line(5), "   " + Row(" %   25.05", " % -0.300", "    749.50", "   1000.00", "    250.50",
                                  " 4/22" + PadLeft(MonthName(4), 9)));
  EXPECT_EQ(line(17), "   " + Row(blank10, std::string(9, ' '), blank10, blank10, blank10,
                                   " 4/23" + PadLeft(MonthName(4), 9)));
  EXPECT_EQ(line(18), "   " + std::string("└──────────┴─────────┴──────────┴──────────┴──────────┴──────────────┘   "_cp));
  std::string rule;
  for (int i = 0; i < 76; ++i) rule += "─"_cp;
  EXPECT_EQ(line(19), rule);
  EXPECT_EQ(line(20), " " + std::string(" האיצי - ESC    הלעמל לוגליג - PgUp    הטמל לוגליג - PgDn    הספדה - ALT+P "_cp));
  // Double frame, title on row 2, linking label over the top line.
  EXPECT_EQ(SnapshotText(page, 1, 1, 2), "╔═"_cp);
  EXPECT_EQ(SnapshotText(page, 1, 3, 12), "דדמ דומצ אל "_cp);
  EXPECT_NE(SnapshotText(page, 2, 1, 80).find("םישדוח יפל תוסנכהו תואצוהה םוכיס תלבט"_cp), std::string::npos);
  EXPECT_EQ(SnapshotText(page, 24, 79, 1), "╝"_cp);
  // The legend is marked: 14 on the next level's background 5.
  EXPECT_EQ(headless_test::SnapshotAttr(page, 23, 2), 0x5E);
  EXPECT_EQ(headless_test::SnapshotAttr(page, 22, 2), 0x5F);
}

TEST_F(MonthTableTest, LinkingRevaluesTheAmountsButNotTheIndex) {
  SetIndexLinked(true);
  // Month 3 is revalued by its own -0.3 % and month 25's 2 %: 0.997 * 1.02
  // = 1.01694, so 254.74 and 1016.94.
  Run(5, 0, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(SnapshotText(Dumps()[0], 8, 5, 73),
            Row(" %   25.05", " % -0.300", "    762.20", "   1016.94", "    254.74",
                " 4/22" + PadLeft(MonthName(4), 9)));
  EXPECT_EQ(SnapshotText(Dumps()[0], 1, 3, 9), "דדמ דומצ "_cp);
}

TEST_F(MonthTableTest, PagingFromMonthFiveAndFromMonthThirty) {
  Run(5, 0, "dump PgUp dump PgDn dump Esc");
  ASSERT_EQ(Dumps().size(), 3u);
  EXPECT_EQ(MonthShown(Dumps()[0], 2), " 1/22");  // month 0, not -6
  EXPECT_EQ(MonthShown(Dumps()[0], 17), " 4/23");  // month 15
  EXPECT_EQ(MonthShown(Dumps()[1], 2), " 1/22");  // PgUp never starts before month 0
  EXPECT_EQ(MonthShown(Dumps()[2], 2), " 5/23");  // month 16

  Run(30, 0, "dump PgDn dump PgUp dump \"I\" dump PgUp dump Esc");
  ASSERT_EQ(Dumps().size(), 5u);
  EXPECT_EQ(MonthShown(Dumps()[0], 2), " 8/23");  // month 19
  EXPECT_EQ(MonthShown(Dumps()[0], 13), " 7/24");  // month 30 on the twelfth row
  EXPECT_EQ(MonthShown(Dumps()[1], 2), "12/24");  // month 35
  EXPECT_EQ(MonthShown(Dumps()[2], 2), " 8/23");  // back to month 19
  EXPECT_EQ(MonthShown(Dumps()[3], 2), " 4/22");  // "I" pages up: month 3
  EXPECT_EQ(MonthShown(Dumps()[4], 2), " 1/22");  // month 0
}

TEST_F(MonthTableTest, LastPagesEndAtMonth240) {
  // Month 240 is January 2042.
  Run(240, 0, "dump PgDn dump \"Q\" dump PgUp dump Esc");
  ASSERT_EQ(Dumps().size(), 4u);
  EXPECT_EQ(MonthShown(Dumps()[0], 2), " 2/41");   // month 229
  EXPECT_EQ(MonthShown(Dumps()[0], 13), " 1/42");  // month 240
  EXPECT_EQ(SnapshotText(Dumps()[0], 3 + 14, 2, 76), std::string(76, ' '));
  EXPECT_EQ(MonthShown(Dumps()[1], 2), " 2/41");  // PgDn ignored
  EXPECT_EQ(MonthShown(Dumps()[2], 2), " 2/41");  // "Q" likewise
  EXPECT_EQ(MonthShown(Dumps()[3], 2), " 6/39");  // month 209

  Run(235, 0, "dump PgDn dump PgDn dump Esc");
  ASSERT_EQ(Dumps().size(), 3u);
  EXPECT_EQ(MonthShown(Dumps()[0], 17), "12/41");  // month 239
  EXPECT_EQ(MonthShown(Dumps()[1], 2), " 1/42");   // month 240 alone
  EXPECT_EQ(SnapshotText(Dumps()[1], 3 + 3, 2, 76), std::string(76, ' '));
  EXPECT_EQ(MonthShown(Dumps()[2], 2), " 1/42");
}

TEST_F(MonthTableTest, OneCategoryTakesPastMonthsFromTheSumsFile) {
  NameCategory(1, "ןוזמ"_cp);
  WriteCategorySums(26, {{3, {{1, -50, 200}, {2, -1, 1}}}, {25, {{1, -3, 0}}}});
  Run(26, 1, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& page = Dumps()[0];
  EXPECT_NE(SnapshotText(page, 2, 1, 80).find("םישדוח יפלןוזמ תוכיישל תוסנכהו תואצוהה םוכיס תלבט"_cp),
            std::string::npos)
      << headless_test::SnapshotRowUtf8(page, 2);
  // Page of months 15..30: month 25 (line 12) from the file, today's month
  // 26 (line 13) without sums though the month table holds some.
  EXPECT_EQ(SnapshotText(page, 3 + 12, 5, 73),
            Row(std::string(10, ' '), " %  2.000", "     -3.00", std::string(10, ' '), "      3.00",
                " 2/24" + PadLeft(MonthName(2), 9)));
  const std::string empty = Bar() + std::string(10, ' ') + Bar() + std::string(9, ' ') + Bar() +
                            std::string(10, ' ') + Bar() + std::string(10, ' ') + Bar() +
                            std::string(10, ' ') + Bar();
  EXPECT_EQ(SnapshotText(page, 3 + 13, 5, 55), empty);
  EXPECT_EQ(MonthShown(page, 13), " 3/24");

  // Months of the first page: month 3 from the file.
  Run(5, 1, "dump Esc");
  EXPECT_EQ(SnapshotText(Dumps()[0], 3 + 5, 5, 59).substr(0, 11), Bar() + " %   25.00");
}

TEST_F(MonthTableTest, OneCategoryWithoutTheSumsFileShowsMonthsAndIndexOnly) {
  Run(5, 1, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(SnapshotText(Dumps()[0], 3 + 2, 5, 73),
            Row(std::string(10, ' '), " %  1.500", std::string(10, ' '), std::string(10, ' '),
                std::string(10, ' '), " 1/22" + PadLeft(MonthName(1), 9)));
  EXPECT_EQ(EscKeysFed(), 0);
}

TEST_F(MonthTableTest, ReadErrorsCountAsZeroAndAreReportedOnLeaving) {
  WriteCategorySums(2, {{0, {{1, -10, 0}}}});
  // Months 2.. cannot be read: one report as the table is left.
  Run(5, 1, "dump Esc dump Esc");
  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_EQ(SnapshotText(Dumps()[0], 3 + 2, 49, 10), "     10.00");
  EXPECT_EQ(SnapshotText(Dumps()[0], 3 + 5, 49, 10), std::string(10, ' '));
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[1]).find("100 רפסמ הלקת"), std::string::npos)
      << headless_test::SnapshotUtf8(Dumps()[1]);
}

// The printout: page header, the linking label and title, the heading, one
// row per month of the range, the closing line and a form feed.
TEST_F(MonthTableTest, PrintoutBytes) {
  PrintMonthTable(0, 3, 0);
  std::vector<std::string> expected = PageHeaderLines(5, 3, 2024);
  expected.push_back("\x1B" "E");
  expected.push_back(PadLeft("דדמ דומצ אל "_cp, 14) +
                     PadLeft("םישדוח יפל תוסנכהו תואצוהה םוכיס תלבט"_cp, 64));
  expected.push_back("\x1B" "F");
  expected.push_back(std::string("   ┌── לוצינ ─┬── דדמ ──┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┬──── שדוח ────┐     "_cp));
  const std::string blank10(10, ' ');
  auto printed = [&](std::string_view util, std::string_view mark, std::string_view index,
                     std::string_view balance, std::string_view income, std::string_view expense,
                     int month) {
    return std::string("   │ %"_cp) + std::string(util) + std::string("│ "_cp) + std::string(mark) +
           std::string(index) + Bar() + std::string(balance) + Bar() + std::string(income) + Bar() +
           std::string(expense) + Bar() + " " + std::to_string(month) + "/22" +
           PadLeft(MonthName(month), 9) + Bar() + "   ";
  };
  expected.push_back(printed("        ", "%", "  1.500", "   -100.00", blank10, "    100.00", 1));
  expected.push_back(printed("    0.00", " ", "       ", "    500.00", "    500.00", blank10, 2));
  expected.push_back(printed("        ", "%", "  0.250", blank10, blank10, blank10, 3));
  expected.push_back(printed("   25.05", "%", " -0.300", "    749.50", "   1000.00", "    250.50", 4));
  expected.push_back(std::string("   └──────────┴─────────┴──────────┴──────────┴──────────┴──────────────┘     "_cp));
  expected.push_back("\x0C");
  const std::vector<std::string> lines = PrinterLines();
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(lines[i], expected[i]) << "line " << i << "\n  " << summ_test::Show(lines[i]);
  for (size_t i = 8; i < 12; ++i) EXPECT_EQ(lines[i].size(), 76u);
  EXPECT_TRUE(PrinterBytes().ends_with("\x0C\r\n"));
}

TEST_F(MonthTableTest, AltPPrintsTheSummaryRangeNotThePage) {
  SummaryFrom = 1;
  SummaryTo = 26;
  Run(5, 0, "Alt+P dump Esc");
  const std::vector<std::string> lines = PrinterLines();
  // Header 4, title 3, heading, 26 rows, closing line, form feed.
  ASSERT_EQ(lines.size(), 4u + 3u + 1u + 26u + 1u + 1u);
  EXPECT_EQ(lines[8].substr(58, 5), " 2/22");
  EXPECT_EQ(lines[33].substr(58, 5), " 3/24");
  // The page is still shown afterwards.
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(MonthShown(Dumps()[0], 2), " 1/22");
}

TEST_F(MonthTableTest, OneCategoryPrintoutAndStoppingIt) {
  NameCategory(1, "ןוזמ"_cp);
  WriteCategorySums(26, {{1, {{1, -20, 80}}}});
  PrintMonthTable(0, 2, 1);
  std::vector<std::string> lines = PrinterLines();
  ASSERT_EQ(lines.size(), 4u + 3u + 1u + 3u + 1u + 1u);
  EXPECT_EQ(lines[5], PadLeft("דדמ דומצ אל "_cp, 14) +
                          PadLeft("םישדוח יפלןוזמ תוכיישל תוסנכהו תואצוהה םוכיס תלבט"_cp, 64));
  EXPECT_EQ(lines[9].substr(0, 14), std::string("   │ %"_cp) + "   25.00");

  // S during printing and Esc in the pause prompt: a form feed after the
  // first row, and nothing more.
  WriteFileBytes("LPT1.PRN", "");
  Keys("Esc");
  PushKey('S', 0x1F);
  PrintMonthTable(0, 2, 1);
  lines = PrinterLines();
  ASSERT_EQ(lines.size(), 4u + 3u + 1u + 1u + 1u);
  EXPECT_EQ(lines.back(), "\x0C");
}

}  // namespace
}  // namespace summ_test
