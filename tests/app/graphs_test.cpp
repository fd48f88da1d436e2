// SPDX-License-Identifier: GPL-3.0-or-later
// The graphs: bars of the months of the summary range, the categories'
// shares, their pages, colours and printout.
#include <string>
#include <vector>

#include "app/categories/category_list.h"
#include "app/graphs/expense_graph.h"
#include "app/summaries/summary_menu.h"
#include "catrep_fixture.h"
#include "core/store/month_sums.h"
#include "platform/cp862.h"
#include "screen/window_stack.h"

namespace {

constexpr uint8_t kFull = 0xDB;
constexpr uint8_t kHalf = 0xDC;
constexpr uint8_t kShadeHalf = 0xB0;
constexpr uint8_t kShade = 0xB1;
constexpr int kAxisRow = 21;

class GraphsTest : public CatrepTest {
 protected:
  // Books from `base` on, today 15 of the month; the summary range from
  // the base month to today's.
  void Books(int baseYear, int baseMonth, int year, int month, const std::vector<MoveRecord>& moves) {
    UseDate(year, month, 15);
    WriteIndex(baseYear, baseMonth);
    WriteNames({{5, "food"}, {6, "pay"}});
    WriteMoves(moves);
    CatchUpMonthSums();
    ResetProgramState(ProgramStateReset::StartUp);
  }
  // The expense bar of the i-th month of the page, and its income bar.
  static int ExpenseColumn(int i) { return 14 + 5 * i + 1; }
  static uint8_t At(const ScreenSnapshot& s, int row, int column) {
    return static_cast<uint8_t>(SnapshotText(s, row, column, 1)[0]);
  }
  std::vector<MoveRecord> SixMonths() {
    return {Tx(2024, 1, 3, 5, -100), Tx(2024, 1, 4, 6, 300), Tx(2024, 2, 1, 5, -50), Tx(2024, 3, 2, 6, -20)};
  }
};

TEST_F(GraphsTest, ScaleAndBarHeights) {
  struct Scale {
    double largest, scale;
  } const scales[] = {{0, 1}, {120, 200}, {100, 100}, {101, 200}, {0.3, 0.5}, {4999, 5000}, {5001, 10000}};
  for (const Scale& c : scales) EXPECT_DOUBLE_EQ(GraphScale(c.largest), c.scale) << c.largest;
  struct Bar {
    double value, scale;
    int halves;
  } const bars[] = {{120, 200, 19}, {0, 200, 0}, {-5, 200, 0}, {0.01, 1000, 1}, {1000, 1000, 32}, {2000, 1000, 32}};
  for (const Bar& c : bars) EXPECT_EQ(BarHalves(c.value, c.scale, 16), c.halves) << c.value;
}

TEST_F(GraphsTest, MonthBarsStandForTheTablesFigures) {
  Books(2023, 10, 2024, 3, SixMonths());
  for (bool mono : {false, true}) {
    SetMono(mono);
    Keys("dump Esc");
    ExpenseGraph();
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(StackDepth, 0);
    ASSERT_EQ(Dumps().size(), 1u);
    const ScreenSnapshot& s = Dumps()[0];
    // Scale 500 (the income of 300 the largest), 16 rows: January's
    // expense of 100 is 6 half rows, its income 19.
    const int january = ExpenseColumn(3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(At(s, kAxisRow - 1 - r, january), kFull) << mono;
    EXPECT_EQ(At(s, kAxisRow - 4, january), ' ');
    for (int r = 0; r < 9; ++r) EXPECT_EQ(At(s, kAxisRow - 1 - r, january + 1), kShade);
    EXPECT_EQ(At(s, kAxisRow - 10, january + 1), kShadeHalf);
    // February 50: 3 half rows; March, today's month, counted: 20 is 1.
    EXPECT_EQ(At(s, kAxisRow - 2, ExpenseColumn(4)), kHalf);
    EXPECT_EQ(At(s, kAxisRow - 1, ExpenseColumn(5)), kHalf);
    EXPECT_EQ(At(s, kAxisRow - 2, ExpenseColumn(5)), ' ');
    // October had nothing.
    EXPECT_EQ(At(s, kAxisRow - 1, ExpenseColumn(0)), ' ');
    EXPECT_EQ(SnapshotText(s, kAxisRow + 1, ExpenseColumn(3), 2), " 1");
    EXPECT_EQ(SnapshotText(s, kAxisRow + 2, ExpenseColumn(3), 2), "24");
    EXPECT_NE(SnapshotText(s, 5, 3, 9).find("500"), std::string::npos);
    // Colour tells expense from income; a monochrome screen keeps its
    // attributes and tells them by their characters.
    const uint8_t expenseAttr = headless_test::SnapshotAttr(s, kAxisRow - 1, january);
    const uint8_t incomeAttr = headless_test::SnapshotAttr(s, kAxisRow - 1, january + 1);
    if (mono) {
      EXPECT_EQ(expenseAttr, incomeAttr);
    } else {
      EXPECT_EQ(expenseAttr & 0x0F, 12);
      EXPECT_EQ(incomeAttr & 0x0F, 10);
    }
  }
}

TEST_F(GraphsTest, PagesOfTwelveMonthsStayInTheRange) {
  Books(2022, 1, 2024, 6, {Tx(2022, 1, 3, 5, -10)});
  Keys("dump PgUp dump PgUp dump PgUp dump PgDn dump PgDn PgDn PgDn dump Esc");
  ExpenseGraph();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 6u);
  // The first month of each page: its month, and its year below.
  const char* const firstMonths[] = {" 723", " 722", " 122", " 122", " 123", " 124"};
  for (size_t i = 0; i < 6; ++i) {
    const std::string shown = SnapshotText(Dumps()[i], kAxisRow + 1, ExpenseColumn(0), 2) +
                              SnapshotText(Dumps()[i], kAxisRow + 2, ExpenseColumn(0), 2);
    EXPECT_EQ(shown, firstMonths[i]) << i;
  }
  // The last page ends in today's month: six months, then nothing.
  EXPECT_EQ(SnapshotText(Dumps()[5], kAxisRow + 1, ExpenseColumn(5), 2), " 6");
  EXPECT_EQ(SnapshotText(Dumps()[5], kAxisRow + 1, ExpenseColumn(6), 2), "  ");
}

TEST_F(GraphsTest, CategoriesSideBySideLargestFirstWithTheirShare) {
  Books(2023, 10, 2024, 3, {Tx(2024, 1, 3, 6, -100), Tx(2024, 1, 4, 5, -250), Tx(2024, 2, 1, 5, -50),
                            Tx(2024, 2, 2, 6, 900)});
  const std::vector<CategoryShare> shares = CategoryShares(SummaryFrom, SummaryTo);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].category, 5);
  EXPECT_DOUBLE_EQ(shares[0].share, 75.0);
  EXPECT_EQ(shares[1].category, 6);
  EXPECT_DOUBLE_EQ(shares[1].expense, 100.0);
  Keys("dump Alt+P Esc");
  CategoriesGraph();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& s = Dumps()[0];
  EXPECT_NE(SnapshotText(s, 5, 40, 40).find("75.0%"), std::string::npos);
  EXPECT_NE(SnapshotText(s, 6, 40, 40).find("25.0%"), std::string::npos);
  // The largest bar runs 36 cells, the other a third of it.
  EXPECT_EQ(At(s, 5, 40), kFull);
  EXPECT_EQ(At(s, 5, 5), kFull);
  EXPECT_EQ(At(s, 6, 29), kFull);
  EXPECT_EQ(At(s, 6, 28), ' ');
  // The printout is the screen, block characters and all.
  EXPECT_NE(PrinterBytes().find(std::string(36, static_cast<char>(kFull))), std::string::npos);
  EXPECT_NE(PrinterBytes().find("75.0%"), std::string::npos);
}

TEST_F(GraphsTest, TheCategoryGraphAsksForACategoryWhenNoneIsChosen) {
  Books(2023, 10, 2024, 3, SixMonths());
  CurrentCategory = 0;
  Keys("\"6\" Enter dump Esc");
  CategoryGraph();
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(CurrentCategory, 6);
  ASSERT_EQ(Dumps().size(), 1u);
  // Category 6 only: January's income of 300 and nothing of category 5.
  EXPECT_EQ(At(Dumps()[0], kAxisRow - 1, ExpenseColumn(3)), ' ');
  EXPECT_EQ(At(Dumps()[0], kAxisRow - 1, ExpenseColumn(3) + 1), kShade);
  EXPECT_EQ(StackDepth, 0);
}

}  // namespace
