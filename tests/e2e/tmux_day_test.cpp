// SPDX-License-Identifier: GPL-3.0-or-later
// A whole first day with the books, in a real terminal (tmux), once with
// TERM=tmux-256color and once with TERM=xterm-256color: START.EXE in a books
// directory laid out as run.sh does, a category named in Hebrew, the
// balance, transactions typed in Hebrew, an index value, every summary and
// table with their paging keys, printouts, a backup to A:, and the way out.
// Along the way the pane must show what the program drew (the same screen,
// cell for cell and colour for colour, as the same keys give headless),
// Hebrew in its stored order and whole frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/tmux_pane.h"

namespace {

using tmux_test::CellAt;
using tmux_test::ColumnOf;
using tmux_test::PaneScreen;
using tmux_test::RowOf;
using tmux_test::RowText;

// Screen texts as the program stores them: read left to right on the pane.
constexpr std::string_view kIntroTitle = "ZORVIK תנכות םע חילצהל דציכ";
constexpr std::string_view kMenuLegendTitle = "תינכותה תויורשפא תריחבל םישקמ";
constexpr std::string_view kMainHelpTitle = "ישארה טירפתה";
constexpr std::string_view kCategoryListTitle = "תויוכיישה תמישר";
constexpr std::string_view kBalancePrompt = "השדח הרתי";
constexpr std::string_view kTransactionsTitle = "תויפסכה תועונתה תמישר";
constexpr std::string_view kIndexTitle = "ישדוחה דדמה תמישר";
constexpr std::string_view kSummaryMenuTitle = "םוכיסל תורשפא רחב";
constexpr std::string_view kOverallSummary = "ללוכ םינותנ םוכיס";
constexpr std::string_view kYearTableTitle = "םינש יפל תוסנכהו תואצוהה םוכיס תלבט";
constexpr std::string_view kMonthTableTitle = "םישדוח יפל תוסנכהו תואצוהה םוכיס תלבט";
constexpr std::string_view kRangeDialog = "םינותנ םוכיסל םיכיראת םוחת";
constexpr std::string_view kCategoryMenuTitle = "תוכישל תורשפא רחב";
constexpr std::string_view kCategoryTableTitle = "תויוכייש יפל תוסנכהו תואצוה םוכיס לבט";
constexpr std::string_view kCategoryNumberBox = "תוכייש רפסמ רחב";
constexpr std::string_view kCategoryTransactions = "תוכישה תועונתה תמישר";
constexpr std::string_view kFutureVersions = "(תומדקתמ תואסרג האר) ינדיתע";
constexpr std::string_view kPrintRange = "תועונתה תספדהל םיכיראת םוחת";
constexpr std::string_view kBackupItem = ".םינותנ יוביג - F2";
constexpr std::string_view kBackupPrompt = "יוביגה תליחתל םישקמה דחא לע ץחלו A ןנוכל יוביג טקסיד סנכה";
constexpr std::string_view kBackupDone = "החלצהב םייתסה יוביגה";
constexpr std::string_view kExitQuestion = "(ל/כ) תינכותהמ תאצל";

// ANSI colours of the PC's: 1 blue -> 4, 5 magenta -> 5, 6 brown -> 3;
// 15 white is the bright 7.
constexpr int kAnsiBlue = 4, kAnsiMagenta = 5, kAnsiBrown = 3, kBrightWhite = 15;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TmuxDay : public TmuxBooksTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Presses keys and waits until `expected` shows.
  bool Go(std::initializer_list<std::string_view> keys, std::string_view expected) {
    Press(keys);
    return WaitForText(expected);
  }
  // Esc, then waits until `gone` has left the pane and `expected` shows.
  bool Leave(std::string_view gone, std::string_view expected) {
    Press("Escape");
    return WaitForTextGone(gone) && WaitForText(expected);
  }
  // Waits until the printer file has grown past `size` bytes.
  bool WaitForPrinterPast(size_t size) {
    return WaitUntil([&](const PaneScreen&) { return PrinterBytes().size() > size; });
  }
  // The row `row` of the pane holds exactly `text` (and blanks after it).
  void ExpectRow(int row, std::string_view text) {
    std::string shown = RowText(Screen(), row);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(shown, text) << "row " << row << ScreenDump();
  }
};

TEST_P(TmuxDay, AFirstDayWithTheBooks) {
  ASSERT_NO_FATAL_FAILURE(StartProgram("./START.EXE", GetParam()));

  // The introduction, in a double frame, and nothing of the launcher's box.
  ASSERT_TRUE(WaitForText(kIntroTitle)) << ScreenDump();
  ExpectSameAsHeadless("introduction");

  // The main menu: the frame, the items, the colours of the window, the
  // bar and the legend.
  ASSERT_TRUE(Go({"Space"}, kMenuLegendTitle)) << ScreenDump();
  ExpectRow(4, "                        ┌───────────────────────────────┐");
  ExpectRow(5, "                        │          תורשפא רחב           │");
  ExpectRow(7, "                        │    .תוסנכהו תואצוה לוהינ - F1 │");
  ExpectRow(16, "                        │            .הנכות תקוזחת - F0 │");
  ExpectRow(17, "                        └───────────────────────────────┘");
  EXPECT_EQ(CellAt(Screen(), 4, 25).foreground, kBrightWhite);
  EXPECT_EQ(CellAt(Screen(), 4, 25).background, kAnsiBrown);
  EXPECT_EQ(CellAt(Screen(), 8, 30).background, kAnsiBrown);
  EXPECT_EQ(CellAt(Screen(), 7, 30).background, kAnsiBlue);  // the bar on F1
  EXPECT_EQ(CellAt(Screen(), 21, 40).background, kAnsiMagenta);
  EXPECT_EQ(CellAt(Screen(), 21, 40).foreground, kBrightWhite);
  ExpectSameAsHeadless("main menu");

  // The arrows move the bar.
  Press("Down");
  ASSERT_TRUE(WaitUntil([](const PaneScreen& s) { return CellAt(s, 8, 30).background == kAnsiBlue; }))
      << ScreenDump();
  EXPECT_EQ(CellAt(Screen(), 7, 30).background, kAnsiBrown);
  Press("Up");
  ASSERT_TRUE(WaitUntil([](const PaneScreen& s) { return CellAt(s, 7, 30).background == kAnsiBlue; }))
      << ScreenDump();

  // Alt+F1: the help of the main menu; Esc back.
  ASSERT_TRUE(Go({"M-F1"}, kMainHelpTitle)) << ScreenDump();
  ASSERT_TRUE(Leave(kMainHelpTitle, kMenuLegendTitle)) << ScreenDump();

  // F7: category 3 is named "מזון" (food), typed in Hebrew right to left.
  ASSERT_TRUE(Go({"F7"}, kCategoryListTitle)) << ScreenDump();
  Press({"Down", "Down", "F3"});
  Type("מזון");
  ASSERT_TRUE(Go({"Enter"}, "      ןוזמ    3")) << ScreenDump();
  // PgDn shows categories 21 to 40, PgUp 1 to 20 again.
  ASSERT_TRUE(Go({"PageDown"}, "  21")) << ScreenDump();
  ASSERT_TRUE(Go({"PageUp"}, "      ןוזמ    3")) << ScreenDump();
  ASSERT_TRUE(Leave(kCategoryListTitle, kMenuLegendTitle)) << ScreenDump();

  // F8: the balance.
  ASSERT_TRUE(Go({"F8"}, kBalancePrompt)) << ScreenDump();
  Type("5000");
  Press("Enter");
  ASSERT_TRUE(WaitForTextGone(kBalancePrompt)) << ScreenDump();

  // F1: an expense and an income typed in Hebrew.
  ASSERT_TRUE(Go({"F1"}, kTransactionsTitle)) << ScreenDump();
  Type("לחם");  // bread: stored and shown as םחל
  Press("Enter");
  Type("3");
  Press("Enter");
  Type("12.5");
  ASSERT_TRUE(Go({"Enter"}, "12.50")) << ScreenDump();
  Type("משכורת");  // salary
  Press("Enter");
  Type("7");
  Press({"Enter", "Left"});
  Type("9000");
  ASSERT_TRUE(Go({"Enter"}, "9000.00")) << ScreenDump();
  ExpectRow(5, "││          │     12.50││       ןוזמ││                        םחל││ 15/3/2024 │");
  ExpectRow(6, "││   9000.00│          ││           ││                     תרוכשמ││ 15/3/2024 │");
  ExpectRow(21, "││      0.00│          ││           ││                           ││ 15/3/2024 │");
  ExpectSameAsHeadless("two transactions entered");
  const std::string moves = ReadAll(BooksPath("MOVE.DAT"));
  EXPECT_EQ(moves.size(), 2u * 39u);
  EXPECT_NE(moves.find("\x8D\x87\x8C"), std::string::npos) << "םחל in CP862 in MOVE.DAT";
  ASSERT_TRUE(Leave(kTransactionsTitle, kMenuLegendTitle)) << ScreenDump();

  // F6: the index of March 2024; PgDn and PgUp page by twelve months.
  ASSERT_TRUE(Go({"F6"}, kIndexTitle)) << ScreenDump();
  Press("Enter");
  Type("1.5");
  ASSERT_TRUE(Go({"Enter"}, "  1.5000          ץרמ   3/2024")) << ScreenDump();
  ASSERT_TRUE(Go({"PageDown"}, "  0.0000          ץרמ   3/2025")) << ScreenDump();
  ASSERT_TRUE(Go({"PageUp"}, "  1.5000          ץרמ   3/2024")) << ScreenDump();
  ExpectSameAsHeadless("index list");
  ASSERT_TRUE(Leave(kIndexTitle, kMenuLegendTitle)) << ScreenDump();

  // F2: the overall summary under the summary menu.
  ASSERT_TRUE(Go({"F2"}, kSummaryMenuTitle)) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), kOverallSummary), 0) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "││ %    0.14│   8987.50│   9000.00│     12.50│ ללוכ םוכיס"), 0) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "  13987.50"), 0) << "the balance" << ScreenDump();
  ExpectSameAsHeadless("summary menu");
  // Alt+P prints the summary screen.
  size_t printed = PrinterBytes().size();
  Press("M-p");
  ASSERT_TRUE(WaitForPrinterPast(printed)) << ScreenDump();
  ASSERT_TRUE(WaitForText(kSummaryMenuTitle)) << ScreenDump();

  // F1: the table by years; PgDn and PgUp.
  ASSERT_TRUE(Go({"F1"}, kYearTableTitle)) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "│  2024 │"), 0) << ScreenDump();
  ASSERT_TRUE(Go({"PageDown"}, "│  2040 │")) << ScreenDump();
  ASSERT_TRUE(Go({"PageUp"}, "│  2024 │")) << ScreenDump();
  ASSERT_TRUE(Leave(kYearTableTitle, kSummaryMenuTitle)) << ScreenDump();

  // F2: the table by months, printed with Alt+P; PgDn and PgUp.
  ASSERT_TRUE(Go({"F2"}, kMonthTableTitle)) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "│ 3/24      ץרמ│"), 0) << ScreenDump();
  ExpectSameAsHeadless("table by months");
  printed = PrinterBytes().size();
  Press("M-p");
  ASSERT_TRUE(WaitForPrinterPast(printed)) << ScreenDump();
  ASSERT_TRUE(Go({"PageDown"}, "│ 7/25     ילוי│")) << ScreenDump();
  ASSERT_TRUE(Go({"PageUp"}, "│ 3/24      ץרמ│")) << ScreenDump();
  ASSERT_TRUE(Leave(kMonthTableTitle, kSummaryMenuTitle)) << ScreenDump();

  // F3: the range dialog; Esc in each field leaves the range as it was.
  ASSERT_TRUE(Go({"F3"}, kRangeDialog)) << ScreenDump();
  Press("Escape");
  ASSERT_TRUE(WaitForText("ךיראת דע")) << ScreenDump();
  ASSERT_TRUE(Leave(kRangeDialog, kSummaryMenuTitle)) << ScreenDump();
  ASSERT_TRUE(Leave(kSummaryMenuTitle, kMenuLegendTitle)) << ScreenDump();

  // F3: the category reports; F4 chooses category 3, whose name then
  // heads the menu; F5 only announces the graph of later versions.
  ASSERT_TRUE(Go({"F3"}, kCategoryMenuTitle)) << ScreenDump();
  ASSERT_TRUE(Go({"F4"}, kCategoryNumberBox)) << ScreenDump();
  Type("3");
  Press("Enter");
  ASSERT_TRUE(WaitForTextGone(kCategoryNumberBox)) << ScreenDump();
  ASSERT_TRUE(WaitForText("ןוזמ תוכישל תורשפא רחב")) << ScreenDump();
  ASSERT_TRUE(Go({"F5"}, kFutureVersions)) << ScreenDump();
  ASSERT_TRUE(Go({"Space"}, kCategoryMenuTitle)) << ScreenDump();
  ASSERT_TRUE(WaitForTextGone(kFutureVersions)) << ScreenDump();
  // F3: the table by categories, printed; PgDn and PgUp.
  ASSERT_TRUE(Go({"F3"}, kCategoryTableTitle)) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "│          │    -12.50│          │     12.50│      ןוזמ   3│"), 0) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "│ %    0.00│   9000.00│   9000.00│          │             7│"), 0) << ScreenDump();
  ExpectSameAsHeadless("table by categories");
  printed = PrinterBytes().size();
  Press("M-p");
  ASSERT_TRUE(WaitForPrinterPast(printed)) << ScreenDump();
  ASSERT_TRUE(Go({"PageDown"}, "            17│")) << ScreenDump();
  ASSERT_TRUE(Go({"PageUp"}, "      ןוזמ   3│")) << ScreenDump();
  ASSERT_TRUE(Leave(kCategoryTableTitle, kCategoryMenuTitle)) << ScreenDump();
  // F1: the transactions of category 3; Alt+P prints them over a range of
  // months (Enter keeps each part of the dates).
  ASSERT_TRUE(Go({"F1"}, kCategoryTransactions)) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "││          │     12.50││       ןוזמ││                        םחל││ 15/3/2024 │"), 0)
      << ScreenDump();
  ExpectSameAsHeadless("transactions of category 3");
  ASSERT_TRUE(Go({"M-p"}, kPrintRange)) << ScreenDump();
  printed = PrinterBytes().size();
  Press({"Enter", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(WaitForTextGone(kPrintRange)) << ScreenDump();
  ASSERT_TRUE(WaitForPrinterPast(printed)) << ScreenDump();
  EXPECT_NE(PrinterBytes().find("\x8D\x87\x8C", printed), std::string::npos) << "םחל on paper";
  ASSERT_TRUE(Go({"PageUp"}, kCategoryTransactions)) << ScreenDump();
  ASSERT_TRUE(Leave(kCategoryTransactions, kCategoryMenuTitle)) << ScreenDump();
  // F2: the summary of the category.
  ASSERT_TRUE(Go({"F2"}, kSummaryMenuTitle)) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "│    -12.50│      0.00│     12.50│ ללוכ םוכיס"), 0) << ScreenDump();
  ASSERT_TRUE(Leave(kSummaryMenuTitle, kCategoryMenuTitle)) << ScreenDump();
  ASSERT_TRUE(Leave(kCategoryMenuTitle, kMenuLegendTitle)) << ScreenDump();

  // F10, F2: the backup onto drive A:.
  ASSERT_TRUE(Go({"F10"}, kBackupItem)) << ScreenDump();
  ASSERT_TRUE(Go({"F2"}, kBackupPrompt)) << ScreenDump();
  ASSERT_TRUE(Go({"Space"}, kBackupDone)) << ScreenDump();
  ASSERT_TRUE(WaitForTextGone(kBackupDone)) << ScreenDump();
  // Drive A: is a folder in the books, on their disk: the program says so.
  ASSERT_TRUE(WaitForText("קסיד ותואב A ןנוכ :הרהזא")) << ScreenDump();
  ASSERT_TRUE(WaitForTextGone("קסיד ותואב A ןנוכ :הרהזא")) << ScreenDump();
  for (const char* name : {"MOVE.DAT", "OBJECT.LST", "INDEX.DAT", "REMAINDER.DAT"}) {
    const std::string original = ReadAll(BooksPath(name));
    EXPECT_FALSE(original.empty()) << name;
    EXPECT_EQ(ReadAll(BooksPath(std::string("A/") + name)), original) << name << " on A:";
  }
  ASSERT_TRUE(Leave(kBackupItem, kMenuLegendTitle)) << ScreenDump();
  ExpectSameAsHeadless("main menu at the end of the day");

  // Esc and F (yes): the program ends with status 0 and the shell has its
  // terminal back.
  ASSERT_TRUE(Go({"Escape"}, kExitQuestion)) << ScreenDump();
  Type("F");
  EXPECT_EQ(WaitForProgramEnd(), 0) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "terminal modes restored"), 0) << ScreenDump();
  EXPECT_EQ(PaneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(PaneFormat("#{cursor_flag}"), "1");
}

INSTANTIATE_TEST_SUITE_P(Terminals, TmuxDay, ::testing::Values("tmux-256color", "xterm-256color"),
                         [](const ::testing::TestParamInfo<const char*>& tested) {
                           std::string name = tested.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
