// SPDX-License-Identifier: GPL-3.0-or-later
// The list of one category's transactions: paging backward and forward
// through OBJTINDEX.DAT, the page kept between visits, the empty list when
// no category is chosen, revalued amounts and the printout.
#include <cstdio>
#include <string>
#include <vector>

#include "app/categories/transaction_printout.h"
#include "app/transactions/transaction_row.h"
#include "catrep_fixture.h"
#include "screen/io_error.h"
#include "support/screen_texts.h"

namespace {

constexpr int kFirstRowOnScreen = 5;  // page row 1 (list line 2)

// The descriptions shown on the 17 rows of a page ("" for an empty row).
std::vector<std::string> PageDescriptions(const ScreenSnapshot& s) {
  std::vector<std::string> out;
  for (int row = 0; row < kCategoryPageRows; ++row) {
    std::string text = headless_test::SnapshotText(s, kFirstRowOnScreen + row, 39, 27);
    const size_t first = text.find_first_not_of(' ');
    out.push_back(first == std::string::npos ? std::string() : text.substr(first));
  }
  return out;
}

// The expected rows of a page holding these positions, in order.
std::vector<std::string> Page(const std::vector<int>& positions) {
  std::vector<std::string> out;
  for (int p : positions) out.push_back(std::string("P").append(std::to_string(p)));
  out.resize(kCategoryPageRows);
  return out;
}

std::vector<int> Range(int first, int last, int step = 1) {
  std::vector<int> out;
  for (int p = first; p <= last; p += step) out.push_back(p);
  return out;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A file of `count` transactions of category 9 with `category` at `positions`.
std::vector<MoveRecord> FileWith(int count, int category, const std::vector<int>& positions) {
  std::vector<std::pair<int, int>> placed;
  for (int p : positions) placed.emplace_back(p, category);
  return CatrepTest::Positions(count, 9, placed);
}

}  // namespace

class CatrepList : public CatrepTest {
 protected:
  void SetUp() override {
    CatrepTest::SetUp();
    WriteIndex(2024, 1);
    WriteNames({{5, "Food"}, {9, "Other"}});
  }
  // Opens the list for a category on a fresh start of the list.
  void RunList(int category, std::string_view keys) {
    CurrentCategory = static_cast<uint8_t>(category);
    CategoryScanPosition = -1;
    Keys(keys);
    CategoryTransactions();
  }
};

// Pages that a sequence of keys goes through, one expected page per dump.
struct PagingCase {
  const char* name;
  std::vector<int> positions;  // the category's transactions in a file of 1200
  const char* keys;
  std::vector<std::vector<int>> pages;
  int32_t scanPositionAfter;
};

class CatrepPaging : public CatrepList, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(CatrepPaging, ShowsEachPageInFileOrder) {
  const PagingCase& c = GetParam();
  WriteMoves(FileWith(1200, 5, c.positions));
  RunList(5, c.keys);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(LastKey, 27);
  ASSERT_EQ(Dumps().size(), c.pages.size());
  for (size_t i = 0; i < c.pages.size(); ++i)
    EXPECT_EQ(PageDescriptions(Dumps()[i]), Page(c.pages[i])) << "page " << i + 1;
  EXPECT_EQ(CategoryScanPosition, c.scanPositionAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatrepPaging,
    ::testing::Values(
        // 40 transactions, the newest at the end of the file: 17, 17, 6, and
        // a further PgUp is refused once the start of the file is reached.
        PagingCase{"Forty", Range(29, 1199, 30), "dump PgUp dump PgUp dump PgUp dump Esc",
                   {Range(719, 1199, 30), Range(209, 689, 30), Range(29, 179, 30),
                    Range(29, 179, 30)},
                   0},
        // A first block holding exactly 16 makes a page of 16.
        PagingCase{"SixteenInFirstBlock", Join({100, 200}, Range(749, 1199, 30)),
                   "dump PgUp dump Esc", {Range(749, 1199, 30), {100, 200}}, 0},
        // Only three, all in the first 512 positions.
        PagingCase{"Three", {10, 100, 400}, "dump Esc", {{10, 100, 400}}, 0},
        // The page is gathered from two blocks (the first block ends at 688).
        PagingCase{"StraddlesBlocks", Range(680, 700), "dump PgUp dump Esc",
                   {Range(684, 700), Range(680, 683)}, 0},
        // Adjacent transactions with a page boundary between them.
        PagingCase{"AdjacentAcrossPages", Range(199, 216), "dump PgUp dump Esc",
                   {Range(200, 216), {199}}, 0},
        // PgDn on the newest page is empty; PgUp brings the newest page back.
        PagingCase{"PastTheNewest", Range(29, 1199, 30), "PgDn dump PgUp dump Esc",
                   {{}, Range(719, 1199, 30)}, 719},
        // The next transaction more than 512 positions further on: PgDn finds
        // it, and the list continues to the end of the file.
        PagingCase{"LongGapForward", Join(Range(5, 40), {900}),
                   "dump PgUp dump PgDn dump PgDn dump PgUp dump Esc",
                   {Join(Range(25, 40), {900}), Range(8, 24), Join(Range(25, 40), {900}), {},
                    Join(Range(25, 40), {900})},
                   25},
        // A page that begins with the category's first transaction (not at
        // position 0): PgUp shows an empty page, PgDn returns.
        PagingCase{"BeforeTheFirst", Range(100, 116), "dump PgUp dump PgDn dump Esc",
                   {Range(100, 116), {}, Range(100, 116)}, 100}),
    [](const ::testing::TestParamInfo<PagingCase>& tested) { return std::string(tested.param.name); });

TEST_F(CatrepList, EmptyRowsShowBlankCellsAndAnEmptyDate) {
  WriteMoves(FileWith(1200, 5, {10, 100, 400}));
  RunList(5, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& s = Dumps()[0];
  const std::string empty = EmptyTransactionRowText();
  for (int row = 4; row <= kCategoryPageRows; ++row) {
    EXPECT_EQ(SnapshotText(s, kFirstRowOnScreen + row - 1, 2, 76), empty) << "row " << row;
    EXPECT_EQ(SnapshotText(s, kFirstRowOnScreen + row - 1, 68, 10), "  /  /    ");
  }
  EXPECT_EQ(SnapshotText(s, kFirstRowOnScreen, 2, 76), TransactionRowText(Tx(2024, 3, 1, 5, -1.0, "P10")));
}

TEST_F(CatrepList, FrameTitleLabelAndLegend) {
  WriteMoves(FileWith(100, 5, {3}));
  RunList(5, "dump Esc");
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& s = Dumps()[0];
  const std::string title = CategoryNameText(5) + std::string("ל תוכישה תועונתה תמישר"_cp);
  EXPECT_NE(SnapshotText(s, 2, 1, 80).find(title), std::string::npos);
  EXPECT_EQ(SnapshotText(s, 1, 3, static_cast<int>(screen_texts::kIndexLinked.size())), screen_texts::kIndexLinked);
  EXPECT_EQ(SnapshotText(s, 4, 2, 76),
            "┌─ הסנכה ──┬─ האצוה ──┐┌─ תוכייש ──┐┌─────── העונת רואת ────────┐┌─ ךיראת ──"_cp);
  EXPECT_EQ(SnapshotText(s, 22, 2, 76),
            "└──────────┴──────────┘└───────────┘└───────────────────────────┘└──────────"_cp);
  EXPECT_EQ(SnapshotText(s, 23, 3, 75),
            "האיצי - ESC  הלעמל לוגליג - PgUp  הטמל לוגליג - PgDn  תועונת תספדה - ALT+P "_cp);
  // The legend row is marked; the rows above it are not.
  EXPECT_NE(headless_test::SnapshotAttr(s, 23, 10), headless_test::SnapshotAttr(s, 21, 10));
  // Leaving closes every window the list opened.
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(CatrepList, AmountsAreRevaluedByTheirMonthsFactor) {
  WriteIndex(2024, 1, {10.0, 0.0});  // January's factor up to March: 1.1
  WriteMoves({Tx(2024, 1, 5, 5, 250.0, "salary"), Tx(2024, 3, 2, 5, -80.0, "food"),
              Tx(2024, 3, 3, 9, -5.0, "other")});
  RunList(5, "dump Esc");
  const ScreenSnapshot& s = Dumps().at(0);
  EXPECT_EQ(SnapshotText(s, kFirstRowOnScreen, 3, 10), "    275.00");
  EXPECT_EQ(SnapshotText(s, kFirstRowOnScreen, 14, 10), std::string(10, ' '));
  EXPECT_EQ(SnapshotText(s, kFirstRowOnScreen + 1, 3, 10), std::string(10, ' '));
  EXPECT_EQ(SnapshotText(s, kFirstRowOnScreen + 1, 14, 10), "     80.00");
  EXPECT_EQ(SnapshotText(s, kFirstRowOnScreen + 2, 39, 27), std::string(27, ' '));

  SetIndexLinked(false);
  RunList(5, "dump Esc");
  EXPECT_EQ(SnapshotText(Dumps().at(0), kFirstRowOnScreen, 3, 10), "    250.00");
  SetIndexLinked(true);
}

TEST_F(CatrepList, PageSurvivesLeavingAndIsReadAgain) {
  std::vector<MoveRecord> moves = FileWith(1200, 5, Range(29, 1199, 30));
  WriteMoves(moves);
  RunList(5, "PgUp Esc");
  ASSERT_EQ(CategoryScanPosition, 209);

  // Meanwhile one transaction of the page gets a new description and
  // another one moves to a different category.
  SetDescription(moves[209], "NEW");
  moves[239].category = 9;
  WriteMoves(moves);

  Keys("dump Esc");
  CategoryTransactions();
  ASSERT_EQ(Dumps().size(), 1u);
  std::vector<std::string> expected = Page(Range(209, 689, 30));
  expected[0] = "NEW";
  expected[1] = "";  // no longer the category's: not shown
  EXPECT_EQ(PageDescriptions(Dumps()[0]), expected);
  EXPECT_EQ(CategoryScanPosition, 209);

  // Choosing a category starts again from the newest page.
  CategoryScanPosition = -1;
  Keys("dump Esc");
  CategoryTransactions();
  EXPECT_EQ(PageDescriptions(Dumps()[0]), Page(Range(719, 1199, 30)));
}

TEST_F(CatrepList, NoCategoryChosenShowsAnEmptyList) {
  // Transactions without a category (0) are in the file; none is listed.
  WriteMoves(FileWith(40, 0, {1, 2, 3}));
  CurrentCategory = 0;
  Keys("Esc dump PgUp PgDn Alt+P dump Esc");  // Esc leaves the category-number box
  CategoryTransactions();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 2u);
  for (const ScreenSnapshot& s : Dumps()) EXPECT_EQ(PageDescriptions(s), Page({}));
  EXPECT_EQ(CurrentCategory, 0);
  EXPECT_EQ(PrinterBytes(), "");
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(CatrepList, ReachesPositionsBeyondSixteenBits) {
  // Positions past 65535 are kept whole: position 65590 is shown as itself,
  // never as the transaction at 65590 - 65536 = 54.
  std::vector<MoveRecord> moves = FileWith(65600, 5, {3, 65590});
  moves[54].category = 9;
  WriteMoves(moves);
  RunList(5, "dump Esc");
  EXPECT_EQ(PageDescriptions(Dumps()[0]), Page({3, 65590}));
}

TEST_F(CatrepList, MissingCategoryIndexIsReportedAndTheListStaysEmpty) {
  WriteMoves(FileWith(40, 5, {1, 2}));
  std::remove(PathOf("OBJTINDEX.DAT").c_str());
  CurrentCategory = 5;
  Keys("dump Esc dump Esc");
  CategoryTransactions();
  ASSERT_EQ(Dumps().size(), 2u);
  const std::string message(IOErrorMessage(2));
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find(cp862::ToUtf8(message)), std::string::npos);
  EXPECT_EQ(PageDescriptions(Dumps()[1]), Page({}));
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(CatrepList, AltPPrintsTheCategorysTransactions) {
  std::vector<MoveRecord> moves = {Tx(2024, 1, 3, 5, -10.0, "a"), Tx(2024, 2, 4, 9, -20.0, "b"),
                                   Tx(2024, 3, 5, 5, 30.0, "c"), Tx(2024, 3, 6, 9, -40.0, "d")};
  WriteMoves(moves);
  // The range dialog: from the base month to today's month as offered.
  RunList(5, "Alt+P Enter Enter Enter Enter dump Esc");
  EXPECT_FALSE(KeysRanOut());
  const std::vector<std::string> lines = PrinterLines();
  const std::string a = PrintedTransactionRow(moves[0]);
  const std::string c = PrintedTransactionRow(moves[2]);
  auto has = [&](const std::string& row) {
    for (const std::string& line : lines)
      if (line == row) return true;
    return false;
  };
  EXPECT_TRUE(has(a));
  EXPECT_TRUE(has(c));
  EXPECT_FALSE(has(PrintedTransactionRow(moves[1])));
  EXPECT_FALSE(has(PrintedTransactionRow(moves[3])));
  // The list is back, unchanged, after printing.
  ASSERT_EQ(Dumps().size(), 1u);
  std::vector<std::string> expected = {"a", "c"};
  expected.resize(kCategoryPageRows);
  EXPECT_EQ(PageDescriptions(Dumps()[0]), expected);
}
