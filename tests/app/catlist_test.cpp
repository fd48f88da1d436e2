// SPDX-License-Identifier: GPL-3.0-or-later
// The category list: pages, choosing, renaming, printing, and the
// category-number box of the category reports.
#include <filesystem>
#include <map>
#include <string>

#include "app/categories/category_list.h"
#include "app/categories/category_transactions.h"
#include "core/amounts/text_helpers.h"
#include "core/store/category_names.h"
#include "core/store/month_tables.h"
#include "platform/cp862.h"
#include "platform/printer.h"
#include "screen/hebrew_keymap.h"
#include "screen/io_error.h"
#include "screen/last_key.h"
#include "screen/printer_output.h"
#include "screen/window_stack.h"
#include "shell_fixture.h"

namespace {

using headless_test::SnapshotChar;
using headless_test::SnapshotText;

// Hebrew literals stand in screen order, last letter first, and _cp gives them as one-byte
// characters, so they compare directly with text read from a dump.
constexpr std::string_view kListTitle = "תויוכיישה תמישר"_cp;
constexpr std::string_view kAskPrompt = "תוכייש רפסמ רחב"_cp;

class CategoryListTest : public ShellTest {
 protected:
  // The file is written before the table in memory is cleared and loaded again. Both start from
  // the same names, and a test can check each one after a rename.
  void Names(const std::map<int, std::string>& names) {
    WriteFileBytes("OBJECT.LST", books_builder::CategoryFileBytes(names));
    ClearCategoryNames();
    LoadCategoryNames();
  }
  // The entry of row r (1..20) of the page in a dump: columns 51..65 of
  // screen row r + 3.
  static std::string Entry(const ScreenSnapshot& s, int r) { return SnapshotText(s, r + 3, 51, 15); }
  // Ten columns of name and five of number fill the 15 columns that Entry reads. ALEF as category
  // 1 gives six blanks, ALEF, four blanks and 1.
  static std::string Expected(const std::string& name, int n) {
    return PadLeft(name, 10) + PadLeft(std::to_string(n), 5);
  }
};

struct PageCase {
  const char* keys;
  int first;  // the first category of the page shown
};

class CategoryPagingTest : public CategoryListTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(CategoryPagingTest, FivePagesOfTwenty) {
  // The names sit on the first and last rows of the first and last pages, so a page that is off by
  // one row shows up.
  Names({{1, "ALEF"}, {20, "TWENTY"}, {81, "EIGHTY-ONE"}, {100, "HUNDRED"}});
  Keys(std::string(GetParam().keys) + " dump Esc");
  EXPECT_EQ(CategoryList(), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  const int first = GetParam().first;
  // On the page that starts at 81, row 20 must be category 81 + 20 - 1 = 100.
  for (int r = 1; r <= 20; ++r)
    EXPECT_EQ(Entry(Dumps()[0], r), Expected(CategoryNameText(first + r - 1), first + r - 1)) << r;
  EXPECT_EQ(StackDepth, 0);
}

// PgUp on the first page and a fifth PgDn on the last one leave the page alone. Two PgDn and one
// PgUp go 1, 21, 41 and back to 21.
INSTANTIATE_TEST_SUITE_P(Pages, CategoryPagingTest,
                         ::testing::Values(PageCase{"", 1}, PageCase{"PgUp", 1}, PageCase{"PgDn", 21},
                                           PageCase{"PgDn PgDn PgDn PgDn", 81},
                                           PageCase{"PgDn PgDn PgDn PgDn PgDn", 81},
                                           PageCase{"PgDn PgDn PgUp", 21}));

TEST_F(CategoryListTest, EnterReturnsTheHighlightedCategory) {
  Names({});
  // Two PgDn bring the page that starts at 41, and four Down move from its first entry to 45.
  Keys("PgDn PgDn Down Down Down Down Enter");
  EXPECT_EQ(CategoryList(), 45);
  EXPECT_EQ(LastKey, 13);
  Keys("PgDn Down Esc");
  EXPECT_EQ(CategoryList(), 0);
  EXPECT_EQ(LastKey, 27);
  // Every call starts on the first page.
  Keys("Enter");
  EXPECT_EQ(CategoryList(), 1);
  EXPECT_EQ(StackDepth, 0);
}

// The letters typed after F3 go in from the right end of the ten-column name, so the first one
// typed stands last. The three typed letters replace HIJ in category 7 and ABCDEFG stays.
TEST_F(CategoryListTest, RenameKeepsTheUntypedPartOfTheOldName) {
  Names({{7, "ABCDEFGHIJ"}, {8, "short"}});
  Keys("Down Down Down Down Down Down F3 \"abc\" Enter dump Esc");
  EXPECT_EQ(CategoryList(), 0);
  EXPECT_FALSE(KeysRanOut());

  std::string typed;  // the letters as the screen shows them, right to left
  typed += static_cast<char>(HebrewKeyMap('c'));
  typed += static_cast<char>(HebrewKeyMap('b'));
  typed += static_cast<char>(HebrewKeyMap('a'));
  const std::string renamed = "ABCDEFG" + typed;
  const ObjectName name = books_builder::NameOf(ReadFileBytes("OBJECT.LST"), 7);
  EXPECT_EQ(name.length, 10);
  EXPECT_EQ(NameText(name), renamed);
  EXPECT_EQ(CategoryNameText(7), renamed);
  // The rest of the file is as it was.
  const std::string after = ReadFileBytes("OBJECT.LST");
  const std::string before = books_builder::CategoryFileBytes({{7, "ABCDEFGHIJ"}, {8, "short"}});
  // An entry takes 11 bytes and the file starts with entry 0, so category 7 holds bytes 77 to 87.
  // What lies before and after must be untouched, the name of category 8 included.
  EXPECT_EQ(after.substr(0, 7 * 11), before.substr(0, 7 * 11));
  EXPECT_EQ(after.substr(8 * 11), before.substr(8 * 11));
  // The list stays open on its page and shows the new name.
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(Entry(Dumps()[0], 7), Expected(renamed, 7));
}

TEST_F(CategoryListTest, RenamingAShortNameTakesTheWholeField) {
  Names({{22, "abc"}});
  Keys("PgDn Down F3 \"x\" Enter Esc");
  CategoryList();
  // The name abc is held as seven blanks and three letters. The x takes the last column, and the
  // leading blanks are kept as part of the ten-column name.
  EXPECT_EQ(CategoryNameText(22), "       ab" + std::string(1, static_cast<char>(HebrewKeyMap('x'))));
}

struct RenameEndCase {
  const char* keys;
  int result;
};

class CategoryRenameEndTest : public CategoryListTest,
                              public ::testing::WithParamInterface<RenameEndCase> {};

TEST_P(CategoryRenameEndTest, OnlyEnterStoresTheName) {
  Names({{7, "ABCDEFGHIJ"}});
  const std::string before = ReadFileBytes("OBJECT.LST");
  Keys(std::string("Down Down Down Down Down Down F3 \"abc\" ") + GetParam().keys);
  EXPECT_EQ(CategoryList(), GetParam().result);
  EXPECT_FALSE(KeysRanOut());
  // The abandoned name must reach neither the file nor the table in memory, so both are checked.
  EXPECT_EQ(ReadFileBytes("OBJECT.LST"), before);
  EXPECT_EQ(CategoryNameText(7), "ABCDEFGHIJ");
  EXPECT_TRUE(PrinterBytes().empty());
  EXPECT_EQ(StackDepth, 0);
}

// Alt+P in the name field ends the rename without printing. The highlight is then back on the
// first entry, so Down and Enter choose 2 and not 8.
INSTANTIATE_TEST_SUITE_P(Keys, CategoryRenameEndTest,
                         ::testing::Values(RenameEndCase{"Esc", 0},  // closes the list too
                                           RenameEndCase{"Alt+P Down Enter", 2},
                                           RenameEndCase{"F5 Esc", 0}));

TEST_F(CategoryListTest, RenameThatCannotBeWrittenIsKeptInMemory) {
  Names({{3, "OLDNAME"}});
  std::filesystem::remove(PathOf("OBJECT.LST"));
  Keys("Down Down F3 \"q\" Enter dump Esc Esc");
  CategoryList();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(ShowsAnIOError(DumpText(0))) << DumpText(0);
  // OLDNAME is padded to ten with three blanks, and the typed letter takes the place of its final
  // E.
  EXPECT_EQ(CategoryNameText(3), "   OLDNAMq");
  EXPECT_FALSE(FileExistsHere("OBJECT.LST"));
}

TEST_F(CategoryListTest, HelpPage7) {
  Names({});
  WriteFileBytes("HELP.DOC", shell_books::HelpFileBytes(10));
  Keys("Alt+F1 dump Esc Esc");
  CategoryList();
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_NE(DumpText(0).find(shell_books::HelpPageTitle(7)), std::string::npos);
}

// The printed list after the title lines.
std::string PrintedBody(const std::string& printed) {
  const std::string off = std::string(kPrintEmphasisOff) + "\r\n";
  const size_t at = printed.find(off);
  // Without the test for npos, adding the marker's length would wrap round to a small offset and
  // return text from before the list.
  return at == std::string::npos ? std::string() : printed.substr(at + off.size());
}

TEST_F(CategoryListTest, PrintsTheNamedCategoriesInABox) {
  Names({{3, "SHALOM"}, {50, "abcdefghij"}});
  Keys("Alt+P Esc");
  CategoryList();
  EXPECT_FALSE(KeysRanOut());
  const std::string printed = PrinterBytes();
  const std::string title = std::string(kPrintEmphasisOn) + "\r\n" + PadLeft(kListTitle, 80) + "\r\n" +
                            std::string(kPrintEmphasisOff) + "\r\n";
  EXPECT_NE(printed.find(title), std::string::npos);
  const std::string side = std::string("│"_cp);
  // Inside the frame a row is 14 wide, ten for the name and four for the number, one less than on
  // the screen. With both sides it is 16, and PadLeft to 58 puts 42 blanks before it. Categories
  // without a name get no row.
  const std::string expected =
      PadLeft("┌──────────────┐"_cp, 58) + "\r\n" +
      PadLeft(side + "    SHALOM   3" + side, 58) + "\r\n" +
      PadLeft(side + "abcdefghij  50" + side, 58) + "\r\n" +
      PadLeft("└──────────────┘"_cp, 58) + "\r\n" + "\x0C\r\n";
  EXPECT_EQ(PrintedBody(printed), expected);
}

TEST_F(CategoryListTest, PrintoutStoppedAfterTheFirstName) {
  Names({{3, "SHALOM"}, {50, "abcdefghij"}});
  // S waits in the buffer while printing; the pause prompt's Esc stops.
  Keys("{ Alt+P \"S\" } Esc Esc");
  CategoryList();
  EXPECT_FALSE(KeysRanOut());
  const std::string side = std::string("│"_cp);
  // The stopped box has no bottom line, but the form feed still goes out.
  EXPECT_EQ(PrintedBody(PrinterBytes()), PadLeft("┌──────────────┐"_cp, 58) + "\r\n" +
                                             PadLeft(side + "    SHALOM   3" + side, 58) + "\r\n" +
                                             "\x0C\r\n");
}

// A stopped printout returns at once: the key typed after the Esc that
// stopped it reaches the list (Down, Enter: category 2 is chosen).
TEST_F(CategoryListTest, AKeyTypedAfterStoppingAPrintoutReachesTheList) {
  Names({{3, "SHALOM"}, {50, "abcdefghij"}});
  // The braces put Down in the buffer together with Esc. If stopping also emptied the buffer,
  // Enter alone would reach the list and choose 1.
  Keys("{ Alt+P \"S\" } { Esc Down } Enter");
  EXPECT_EQ(CategoryList(), 2);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(PrinterLines().back(), "\x0C");
}

TEST_F(CategoryListTest, PrinterNotReadyAndEscPrintsNothing) {
  Names({{3, "SHALOM"}});
  ForcePrinterStatus(0x08);
  Keys("{ Alt+P Esc } Esc");
  CategoryList();
  EXPECT_FALSE(KeysRanOut());
  EXPECT_TRUE(PrinterBytes().empty());
  ForcePrinterStatus(-1);
}

class AskCategoryNumberTest : public CategoryListTest {
 protected:
  void SetUp() override {
    CategoryListTest::SetUp();
    Names({{12, "TWELVE"}});
    // No choice in these tests produces 33 or 500, so a changed category or scan position can be
    // told from an untouched one.
    CurrentCategory = 33;
    CategoryScanPosition = 500;
  }
};

TEST_F(AskCategoryNumberTest, ByNumber) {
  Keys("dump \"12\" Enter");
  AskCategoryNumber();
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(CurrentCategory, 12);
  // -1 makes the list of transactions start again from the newest page, since the old position
  // belonged to another category.
  EXPECT_EQ(CategoryScanPosition, -1);
  ASSERT_EQ(Dumps().size(), 1u);
  // The prompt ends in column 71 of row 17; the box has a double frame.
  EXPECT_EQ(SnapshotText(Dumps()[0], 17, 72 - 15, 15), kAskPrompt);
  EXPECT_EQ(SnapshotChar(Dumps()[0], 16, 41), static_cast<uint8_t>("╔"_cp[0]));
  EXPECT_FALSE(Shows(DumpText(0), kListTitle));
  EXPECT_EQ(StackDepth, 0);
}

struct ListCase {
  const char* keys;
  int chosen;
};

class AskCategoryFromListTest : public AskCategoryNumberTest,
                                public ::testing::WithParamInterface<ListCase> {};

TEST_P(AskCategoryFromListTest, ZeroEmptyOrHelpOpensTheList) {
  Keys(GetParam().keys);
  AskCategoryNumber();
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(CurrentCategory, GetParam().chosen);
  EXPECT_EQ(CategoryScanPosition, -1);
  EXPECT_EQ(StackDepth, 0);
}

// A blank before the 5 makes the field count as no number: the list opens and Enter takes its
// first entry, not 5. Esc in the list sets category 0, unlike Esc in the box, which keeps the old
// category.
INSTANTIATE_TEST_SUITE_P(Keys, AskCategoryFromListTest,
                         ::testing::Values(ListCase{"Enter Down Down Enter", 3},
                                           ListCase{"\"0\" Enter PgDn Enter", 21},
                                           ListCase{"\" 5\" Enter Enter", 1},
                                           ListCase{"Alt+F1 Down Enter", 2},
                                           ListCase{"Enter Esc", 0}));

TEST_F(AskCategoryNumberTest, EscLeavesEverythingAsItWas) {
  Keys("\"7\" Esc");
  AskCategoryNumber();
  EXPECT_EQ(CurrentCategory, 33);
  EXPECT_EQ(CategoryScanPosition, 500);
  EXPECT_EQ(StackDepth, 0);
}

struct RefusedCase {
  const char* typed;
  int chosen;
};

class AskCategoryRangeTest : public AskCategoryNumberTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AskCategoryRangeTest, NumbersOutside0To100AreAskedAgain) {
  // The refused number stays in the field; typing starts over it.
  Keys(std::string("\"") + GetParam().typed + "\" Enter dump \"7\" Enter");
  AskCategoryNumber();
  EXPECT_FALSE(KeysRanOut());
  // The 7 typed after the refusal has to replace the old text. Added to it, 101 would become 1017
  // or 7101 and be refused again.
  EXPECT_EQ(CurrentCategory, GetParam().chosen);
  EXPECT_GE(Bells(), 1);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(Shows(DumpText(0), kAskPrompt));
  EXPECT_EQ(StackDepth, 0);
}

// 255 would still fit in a transaction's one-byte category, and 1E3 starts with a valid 1, so
// neither the byte's limit nor the first digit may decide.
INSTANTIATE_TEST_SUITE_P(Numbers, AskCategoryRangeTest,
                         ::testing::Values(RefusedCase{"101", 7}, RefusedCase{"255", 7},
                                           RefusedCase{"-1", 7}, RefusedCase{"1E3", 7}));

TEST_F(AskCategoryNumberTest, EdgesOfTheRangeAreTaken) {
  Keys("\"100\" Enter");
  AskCategoryNumber();
  EXPECT_EQ(CurrentCategory, 100);
  // A number with a fraction is accepted without a bell and gives the whole number, here 1.
  Keys("\"1.4\" Enter");
  AskCategoryNumber();
  EXPECT_EQ(CurrentCategory, 1);
  EXPECT_EQ(Bells(), 0);
}

}  // namespace
