// SPDX-License-Identifier: GPL-3.0-or-later
// The table by years: its rows for all categories and for one, the first
// and last pages (from the base month's year to the year of month 240), and
// the hardcopy of the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/summ_fixture.h"
#include "app/summaries/year_table.h"
#include "core/store/index_linking.h"
#include "platform/cp862.h"
#include "platform/printer.h"
#include "screen/window_stack.h"

namespace summ_test {
namespace {

using headless_test::SnapshotText;

// The year of page line `line` (2..17): columns 65 to 68.
std::string YearShown(const ScreenSnapshot& s, int line) { return SnapshotText(s, 3 + line, 65, 4); }

std::string Bar() { return std::string("│"_cp); }

std::string Row(std::string_view util, std::string_view index, std::string_view balance,
                std::string_view income, std::string_view expense, int year) {
  return Bar() + std::string(util) + Bar() + std::string(index) + Bar() + std::string(balance) +
         Bar() + std::string(income) + Bar() + std::string(expense) + Bar() + "  " +
         std::to_string(year) + " " + Bar() + std::string(7, ' ');
}

const std::string kBlank9(9, ' ');
const std::string kBlank10(10, ' ');

// Base month May 2022 (month 0), today 5 March 2024 (month 22); month 240
// is May 2042.
//   2022: May expense 100, December income 300
//   2023: index 1 % in every month, January expense 1200
//   2024: January expense 40 and index 0.2 %, February income 100, March
//         (today's month) stored totals -7 / 9 and index 0.7 %
// Category 1: May 22 expense 100, Jan 23 expense 600, Jan 24 expense 40,
// Feb 24 income 100.
class YearTableTest : public SummTest {
 protected:
  void SetUp() override {
    SummTest::SetUp();
    SetIndexLinked(false);
    std::map<int, MonthData> months = {{0, {-100, 0, 0}}, {7, {0, 300, 0}}};
    for (int m = 8; m <= 19; ++m) months[m] = {0, 0, 1};
    months[8].expense = -1200;
    months[20] = {-40, 0, 0.2};
    months[21] = {0, 100, 0};
    months[22] = {-7, 9, 0.7};
    WriteIndex(2022, 5, months);
  }
  void WriteCategoryOne() {
    WriteCategorySums(22, {{0, {{1, -100, 0}}}, {8, {{1, -600, 0}, {2, -5, 0}}}, {20, {{1, -40, 0}}},
                           {21, {{1, 0, 100}}}});
  }
  void Run(int firstYear, uint8_t category, const std::string& keys) {
    Keys(keys);
    const uint8_t depth = StackDepth;
    YearTable(static_cast<uint16_t>(firstYear), category);
    EXPECT_EQ(StackDepth, depth);
    EXPECT_FALSE(KeysRanOut());
  }
};

TEST_F(YearTableTest, RowsForAllCategories) {
  Run(2022, 0, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& page = Dumps()[0];
  auto line = [&](int n) { return SnapshotText(page, 3 + n, 2, 76); };
  EXPECT_EQ(line(1), "    " + std::string("  ┌── לוצינ ─┬── דדמ ──┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┬─ הנש ─┐       "_cp));
  // May to December 2022 only: the base month's year.
  EXPECT_EQ(line(2), std::string(6, ' ') + Row(" %   33.33", kBlank9, "    200.00", "    300.00", "    100.00", 2022));
  // Twelve months of 1 %: the plain sum 12.000.
  EXPECT_EQ(line(3), std::string(6, ' ') + Row(kBlank10, " % 12.000", "  -1200.00", kBlank10, "   1200.00", 2023));
  // Today's month counts with its stored totals.
  EXPECT_EQ(line(4), std::string(6, ' ') + Row(" %   43.12", " %  0.900", "     62.00", "    109.00", "     47.00", 2024));
  EXPECT_EQ(line(17), std::string(6, ' ') + Row(kBlank10, kBlank9, kBlank10, kBlank10, kBlank10, 2037));
  EXPECT_EQ(line(18), "    " + std::string("  └──────────┴─────────┴──────────┴──────────┴──────────┴───────┘       "_cp));
  EXPECT_EQ(line(20), " " + std::string(" האיצי - ESC    הלעמל לוגליג - PgUp    הטמל לוגליג - PgDn    הספדה - ALT+P "_cp));
  EXPECT_NE(SnapshotText(page, 2, 1, 80).find("םינש יפל תוסנכהו תואצוהה םוכיס תלבט"_cp), std::string::npos);
  EXPECT_EQ(SnapshotText(page, 1, 1, 14), "╔═דדמ דומצ אל "_cp);
  EXPECT_EQ(headless_test::SnapshotAttr(page, 23, 2), 0x5E);
}

TEST_F(YearTableTest, LinkingRevaluesTheYearsAmounts) {
  SetIndexLinked(true);
  Run(2023, 0, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  // January 2023 is revalued by 1.01^12 * 1.002 = 1.1290787: 1354.89.
  EXPECT_EQ(SnapshotText(Dumps()[0], 5, 8, 70),
            Row(kBlank10, " % 12.000", "  -1354.89", kBlank10, "   1354.89", 2023));
}

TEST_F(YearTableTest, OneCategoryLeavesOutTodaysMonth) {
  NameCategory(1, "ןוזמ"_cp);
  WriteCategoryOne();
  Run(2022, 1, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& page = Dumps()[0];
  EXPECT_NE(SnapshotText(page, 2, 1, 80).find("םינש יפל ןוזמ תוכיישל תוסנכהו תואצוהה םוכיס תלבט"_cp),
            std::string::npos);
  EXPECT_EQ(SnapshotText(page, 5, 8, 70), Row(kBlank10, kBlank9, "   -100.00", kBlank10, "    100.00", 2022));
  EXPECT_EQ(SnapshotText(page, 6, 8, 70), Row(kBlank10, " % 12.000", "   -600.00", kBlank10, "    600.00", 2023));
  // March 2024 (today's) adds nothing, not even its index change.
  EXPECT_EQ(SnapshotText(page, 7, 8, 70), Row(" %   40.00", " %  0.200", "     60.00", "    100.00", "     40.00", 2024));
}

TEST_F(YearTableTest, OneCategoryWithoutTheSumsFileShowsOnlyTheYears) {
  Run(2022, 1, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  for (int line = 2; line <= 4; ++line)
    EXPECT_EQ(SnapshotText(Dumps()[0], 3 + line, 8, 70),
              Row(kBlank10, kBlank9, kBlank10, kBlank10, kBlank10, 2020 + line))
        << line;
  EXPECT_EQ(EscKeysFed(), 0);
}

TEST_F(YearTableTest, PagesRunFromTheBaseYearToTheYearOfMonth240) {
  EXPECT_EQ(YearTableFloor(), 2022);
  EXPECT_EQ(YearTableCeiling(), 2042);
  const struct {
    int firstYear;
    const char* keys;
    std::vector<std::string> firstRows;  // at each dump
  } cases[] = {
      // The first page starts at today's year; PgUp stops at the base year.
      {2024, "dump PgUp dump PgDn dump PgDn dump", {"2024", "2022", "2038", "2038"}},
      {2024, "dump PgDn dump PgDn dump PgUp dump", {"2024", "2040", "2040", "2024"}},
      // The page after 2026..2041 holds 2042: shown; after 2027..2042 none.
      {2026, "dump PgDn dump PgDn dump", {"2026", "2042", "2042"}},
      {2027, "dump PgDn dump", {"2027", "2027"}},
      {2010, "dump PgUp dump \"I\" dump \"Q\" dump", {"2022", "2022", "2022", "2038"}},
  };
  for (const auto& c : cases) {
    Run(c.firstYear, 0, std::string(c.keys) + " Esc");
    ASSERT_EQ(Dumps().size(), c.firstRows.size()) << c.keys;
    for (size_t i = 0; i < c.firstRows.size(); ++i)
      EXPECT_EQ(YearShown(Dumps()[i], 2), c.firstRows[i]) << c.firstYear << " " << c.keys << " #" << i;
  }
  // Years past the tables show their number only.
  Run(2040, 0, "dump Esc");
  EXPECT_EQ(SnapshotText(Dumps()[0], 3 + 17, 8, 70), Row(kBlank10, kBlank9, kBlank10, kBlank10, kBlank10, 2055));
}

TEST_F(YearTableTest, AltPPrintsTheScreenWithoutSeparatorAndLegend) {
  Run(2022, 0, "dump Alt+P dump Esc");
  ASSERT_EQ(Dumps().size(), 2u);
  const ScreenSnapshot& page = Dumps()[0];
  std::vector<std::string> expected = PageHeaderLines(5, 3, 2024);
  for (int row = 1; row <= 21; ++row) expected.push_back(SnapshotText(page, row, 1, 80));
  expected.push_back(SnapshotText(page, 24, 1, 80));  // the bottom frame line moved up
  expected.push_back(SnapshotText(page, 25, 1, 80));
  expected.push_back(std::string(80, ' '));
  expected.push_back(std::string(80, ' '));
  const std::vector<std::string> lines = PrinterLines();
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(lines[i], expected[i]) << "line " << i << ": " << summ_test::Show(lines[i]);
  EXPECT_EQ(lines[4 + 21].substr(0, 1), "╚"_cp);
  // The screen is back as it was.
  EXPECT_EQ(headless_test::SnapshotUtf8(Dumps()[1]), headless_test::SnapshotUtf8(page));
}

TEST_F(YearTableTest, PrinterNotReadyAndEscPrintsNothing) {
  ForcePrinterStatus(0x10);
  Run(2022, 0, "dump { Alt+P Esc } dump Esc");
  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_EQ(PrinterBytes(), "");
  EXPECT_EQ(headless_test::SnapshotUtf8(Dumps()[1]), headless_test::SnapshotUtf8(Dumps()[0]));
  ForcePrinterStatus(-1);
}

}  // namespace
}  // namespace summ_test
