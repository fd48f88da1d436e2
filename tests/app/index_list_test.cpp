// SPDX-License-Identifier: GPL-3.0-or-later
// The monthly index list: pages of twelve months, changing a value on its
// row, the quick entry of last month's index.
#include <filesystem>
#include <string>

#include "app/index/index_list.h"
#include "core/amounts/format_real.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "platform/cp862.h"
#include "screen/io_error.h"
#include "screen/window_stack.h"
#include "shell_fixture.h"

namespace {

using headless_test::SnapshotChar;
using headless_test::SnapshotText;

constexpr std::string_view kListTitle = "ישדוחה דדמה תמישר"_cp;
// A month's name comes directly before this text in the prompt F3 opens, so finding it on a screen
// shows that the quick entry is up, and its absence that F3 opened nothing.
constexpr std::string_view kEntryPrompt = " שדוח דדמ סנכה"_cp;

// Sets up index books for the list screen. Months are numbered from the base month, which is 0,
// both in `changes` and in the calls that read a value back: with a base of 1/2022, month 22 is
// 11/2023.
class IndexListTest : public ShellTest {
 protected:
  // INDEX.DAT made in (baseYear, baseMonth), loaded; today's date set.
  void Books(int baseYear, int baseMonth, int year, int month, int day,
             const std::map<int, double>& changes = {}) {
    // The bytes stay in `index_` so that a test can later compare INDEX.DAT with what it held
    // before the keys were played. The file has to be on disk before LoadIndexFile fills the
    // tables from it.
    index_ = books_builder::IndexFileBytes(baseYear, baseMonth, changes);
    WriteFileBytes("INDEX.DAT", index_);
    SetDate(year, month, day);
    ReadToday();
    LoadIndexFile();
  }
  // The months the list shows in a dump: the first and the last of the page.
  static std::string FirstItem(const ScreenSnapshot& s) { return SnapshotText(s, 12, 35, 30); }
  // A page takes rows 12 to 23, one month a row, so its last month is always 11 above its first.
  static std::string LastItem(const ScreenSnapshot& s) { return SnapshotText(s, 23, 35, 30); }
  // The expected text comes from the program's own formatter, so the paging tests check only which
  // months are shown; ItemLayout checks the text itself.
  static std::string Item(int m) { return IndexListItem(m); }
  std::string index_;
};

// The 30 characters are 8 for the value, 13 for the month's name and 9 for the month and year, the
// same width FirstItem and LastItem read from the screen.
TEST_F(IndexListTest, ItemLayout) {
  Books(2022, 1, 2024, 7, 10, {{22, 1.5}, {3, -12.25}});
  EXPECT_EQ(IndexListItem(22), "  1.5000" + PadLeft(MonthName(11), 13) + "  11/2023");
  EXPECT_EQ(IndexListItem(3), "-12.2500" + PadLeft(MonthName(4), 13) + "   4/2022");
  EXPECT_EQ(IndexListItem(0).size(), 30u);
}

// One start of the list and the paging keys played in it; INDEX.DAT is made in the base month, and
// `year` and `month` are today's.
struct PagingCase {
  const char* name;
  int baseYear, baseMonth, year, month;
  const char* keys;
  int shownLast;  // the last month of the page shown at the end
};

class IndexPagingTest : public IndexListTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(IndexPagingTest, PagesStayWithinTheTables) {
  const PagingCase& c = GetParam();
  Books(c.baseYear, c.baseMonth, c.year, c.month, 5);
  Keys(std::string(c.keys) + " dump Esc");
  IndexListScreen();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(FirstItem(Dumps()[0]), Item(c.shownLast - 11));
  EXPECT_EQ(LastItem(Dumps()[0]), Item(c.shownLast));
  EXPECT_EQ(StackDepth, 0);
}

// The list opens on the page ending in the month before today's: 7/2024 is month 30 of books from
// 1/2022, so 18 to 29 show. Each page key moves twelve months, held between 11 and 240: PgUp from
// 29 gives 17, then 11 and not 5, and PgDn from 233 gives 240 and not 245. Books younger than
// twelve months still show a full page, 0 to 11.
INSTANTIATE_TEST_SUITE_P(
    Pages, IndexPagingTest,
    ::testing::Values(PagingCase{"BaseMonth", 2024, 3, 2024, 3, "", 11},
                      PagingCase{"BaseMonthPgUp", 2024, 3, 2024, 3, "PgUp PgUp", 11},
                      PagingCase{"ElevenMonthsOn", 2024, 3, 2025, 2, "", 11},
                      PagingCase{"ThirtyMonthsOn", 2022, 1, 2024, 7, "", 29},
                      PagingCase{"PgDn", 2022, 1, 2024, 7, "PgDn", 41},
                      PagingCase{"PgDnPgUp", 2022, 1, 2024, 7, "PgDn PgUp PgUp", 17},
                      PagingCase{"PgUpToTheStart", 2022, 1, 2024, 7, "PgUp PgUp PgUp PgUp", 11},
                      PagingCase{"PgDnToTheEnd", 2022, 1, 2024, 7,
                                 "PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn "
                                 "PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn",
                                 240},
                      PagingCase{"LastMonthOfTables", 2004, 1, 2024, 1, "PgDn", 240}),
    [](const ::testing::TestParamInfo<PagingCase>& tested) { return std::string(tested.param.name); });

TEST_F(IndexListTest, EnterChangesTheValueOnItsOwnRow) {
  Books(2022, 1, 2024, 7, 10, {{21, 0.3}});
  // Asked for before the edit so that a factor is already held for this month; the comparison at
  // the end fails if the edit leaves the old one in use.
  const Real48 before = LinkFactor(2023, 11);  // remembered for month 22
  // The page starts at month 18 with its first row chosen, so four Downs reach month 22.
  Keys("Down Down Down Down Enter dump \"1.5\" dump Enter dump Esc");
  IndexListScreen();
  EXPECT_FALSE(KeysRanOut());

  // The field is typed over item 5's row (row 16), columns 35 to 44.
  ASSERT_EQ(Dumps().size(), 3u);
  EXPECT_EQ(SnapshotText(Dumps()[0], 16, 45, 20), Item(22).substr(10));
  EXPECT_EQ(SnapshotText(Dumps()[1], 16, 35, 3), "1.5");
  // Rows and columns count from 1 while the attributes lie in one array of 80 to a row, hence the
  // 1 taken from each.
  EXPECT_EQ(Dumps()[1].attrs[(16 - 1) * 80 + 34], 0x70);  // black on light grey
  // The page comes back with the new value.
  EXPECT_EQ(SnapshotText(Dumps()[2], 16, 35, 8), "  1.5000");

  EXPECT_EQ(ToDouble(IndexByMonth(22)), ToDouble(ToReal48(1.5)));
  const std::string after = ReadFileBytes("INDEX.DAT");
  IndexRecord expected = books_builder::IndexRecordOf(index_, 22);
  expected.indexChange = ToReal48(1.5);
  EXPECT_EQ(books_builder::IndexRecordOf(after, 22), expected);
  // Records are 23 bytes with nothing before the first, so month 22 takes bytes 506 to 528;
  // everything on either side must stay as it was.
  EXPECT_EQ(after.substr(0, 22 * 23), index_.substr(0, 22 * 23));
  EXPECT_EQ(after.substr(23 * 23), index_.substr(23 * 23));
  // Index linking sees the new value at once.
  EXPECT_NE(LinkFactor(2023, 11), before);
  // Month 22's own 1.5 % counts towards its factor, while the 0.3 of month 21, the month before,
  // does not.
  EXPECT_NEAR(LinkFactorValue(2023, 11), 1.015, 1e-9);
}

struct KeptCase {
  const char* name;
  const char* keys;
};

class IndexEntryKeptTest : public IndexListTest, public ::testing::WithParamInterface<KeptCase> {};

// The Esc added to the keys closes the list itself, so each case must already be back in the list
// when its own keys end. In a field Alt+F1 only leaves the entry; in the list it opens the help,
// which takes an Esc of its own.
TEST_P(IndexEntryKeptTest, ValueStaysWhenTheEntryIsLeft) {
  Books(2022, 1, 2024, 7, 10, {{29, 2.5}, {6, 0.5}});
  WriteFileBytes("HELP.DOC", shell_books::HelpFileBytes(10));
  Keys(std::string(GetParam().keys) + " Esc");
  IndexListScreen();
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index_);
  // 2.5 and 0.5 are exact in binary and can be compared directly; values such as 0.8 have to go
  // through ToReal48 first, as the stored number is rounded.
  EXPECT_EQ(ToDouble(IndexByMonth(29)), 2.5);
  EXPECT_EQ(ToDouble(IndexByMonth(6)), 0.5);
  EXPECT_EQ(StackDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IndexEntryKeptTest,
    ::testing::Values(KeptCase{"EscInTheField", "End Enter \"7\" Esc"},
                      KeptCase{"AltF1InTheField", "Up Enter \"7\" Alt+F1"},
                      KeptCase{"EscAtLastMonthsEntry", "F3 \"7\" Esc"},
                      KeptCase{"AltF1AtLastMonthsEntry", "F3 Alt+F1"},
                      KeptCase{"AltP", "Alt+P"}, KeptCase{"Help", "Alt+F1 Esc"}),
    [](const ::testing::TestParamInfo<KeptCase>& tested) { return std::string(tested.param.name); });

// A change of -100 % would make every earlier amount 0 (and less would turn
// expenses into income); 1000 % or more is a slip that does not fit the
// column. Both are refused and typed again; the value typed then is stored.
struct ImplausibleCase {
  const char* name;
  const char* keys;
  int month;       // the month whose value the keys change
  double stored;   // its value at the end
};

class IndexImplausibleTest : public IndexListTest, public ::testing::WithParamInterface<ImplausibleCase> {};

TEST_P(IndexImplausibleTest, IsTypedAgain) {
  Books(2022, 1, 2024, 7, 10, {{29, 2.5}});
  Keys(std::string(GetParam().keys) + " Esc");
  IndexListScreen();
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ToDouble(IndexByMonth(GetParam().month)), ToDouble(ToReal48(GetParam().stored)));
  const IndexRecord record = books_builder::IndexRecordOf(ReadFileBytes("INDEX.DAT"), GetParam().month);
  EXPECT_EQ(ToDouble(record.indexChange), ToDouble(ToReal48(GetParam().stored)));
  EXPECT_EQ(StackDepth, 0);
}

// Enter on the list changes its first row, month 18, and F3 changes last month, 29. After a
// refusal the same field takes the next number, and Esc there leaves the 2.5 the books began with.
// -99.9 lies just inside the limit and is stored at the first try.
INSTANTIATE_TEST_SUITE_P(
    Keys, IndexImplausibleTest,
    ::testing::Values(
        ImplausibleCase{"MinusHundredOnTheRow", "Enter \"-100\" Enter \"-1.5\" Enter", 18, -1.5},
        ImplausibleCase{"ThousandOnTheRow", "Enter \"1000\" Enter \"10\" Enter", 18, 10},
        ImplausibleCase{"MinusTwoHundredAtLastMonthsEntry", "F3 \"-200\" Enter \"0.4\" Enter", 29, 0.4},
        ImplausibleCase{"RefusedThenEscKeepsTheValue", "F3 \"99999\" Enter Esc", 29, 2.5},
        ImplausibleCase{"JustAboveMinusHundred", "F3 \"-99.9\" Enter", 29, -99.9}),
    [](const ::testing::TestParamInfo<ImplausibleCase>& tested) { return std::string(tested.param.name); });

TEST_F(IndexListTest, HelpPage6) {
  Books(2022, 1, 2024, 7, 10);
  WriteFileBytes("HELP.DOC", shell_books::HelpFileBytes(10));
  Keys("Alt+F1 dump Esc dump Esc");
  IndexListScreen();
  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_NE(DumpText(0).find(shell_books::HelpPageTitle(6)), std::string::npos);
  EXPECT_TRUE(Shows(DumpText(1), kListTitle));
}

// With a base of 6/2023, January 2024 is month 7, so last month is month 6: the entry must step
// back over the year's end for both the name and the record.
TEST_F(IndexListTest, F3InJanuaryEntersDecemberOfTheYearBefore) {
  Books(2023, 6, 2024, 1, 20);
  Keys("F3 dump \"0.8\" Enter dump Esc");
  IndexListScreen();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 2u);
  const std::string prompt = std::string(MonthName(12)) + std::string(kEntryPrompt);
  // The prompt ends in column 56 of row 12.
  EXPECT_EQ(SnapshotText(Dumps()[0], 12, 57 - static_cast<int>(prompt.size()), static_cast<int>(prompt.size())),
            prompt);
  const IndexRecord december = books_builder::IndexRecordOf(ReadFileBytes("INDEX.DAT"), 6);
  EXPECT_EQ(december.year, 2023);
  EXPECT_EQ(december.month, 12);
  EXPECT_EQ(ToDouble(december.indexChange), ToDouble(ToReal48(0.8)));
  EXPECT_EQ(ToDouble(IndexByMonth(6)), ToDouble(ToReal48(0.8)));
  // The page shows December's new value (month 6 is on the page 0..11).
  EXPECT_EQ(SnapshotText(Dumps()[1], 18, 35, 8), "  0.8000");
}

// Today's month is month 0 here, so the tables hold no month before it that could be entered.
TEST_F(IndexListTest, F3InTheBaseMonthDoesNothing) {
  Books(2024, 3, 2024, 3, 20);
  Keys("F3 dump Esc");
  IndexListScreen();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_FALSE(Shows(DumpText(0), kEntryPrompt));
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index_);
}

TEST_F(IndexListTest, IndexFileThatCannotBeWrittenKeepsTheValueInMemory) {
  Books(2022, 1, 2024, 7, 10);
  // Removed only after Books has loaded it, so the list opens normally and the failure comes when
  // the new value is saved.
  std::filesystem::remove(PathOf("INDEX.DAT"));
  Keys("Enter \"3\" Enter dump Esc Esc");  // the I/O error report, closed by Esc
  IndexListScreen();
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ToDouble(IndexByMonth(18)), 3.0);
  // Saving must not make a new INDEX.DAT in place of the missing one; the 3.0 stays in the table
  // in memory alone.
  EXPECT_FALSE(FileExistsHere("INDEX.DAT"));
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(ShowsAnIOError(DumpText(0))) << DumpText(0);
}

}  // namespace
