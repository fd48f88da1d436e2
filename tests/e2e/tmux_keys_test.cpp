// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front end in a real terminal (tmux), with TERM=tmux-256color,
// TERM=xterm-256color and TERM=screen (8 colours): the keys reach the program as the PC's BIOS
// codes, a lone Esc is a key of its own, a pane below 80 x 25 shows the
// notice and a pane made big again gets the whole screen back, and leaving
// (or being terminated) gives the terminal back as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/tmux_pane.h"

namespace {

using tmux_test::RowOf;
using tmux_test::RowText;

constexpr std::string_view kKeyTestHeading = "Press Esc twice to end.";
constexpr std::string_view kMenuTitle = "תורשפא רחב";
constexpr std::string_view kIntroTitle = "ZORVIK תנכות םע חילצהל דציכ";
constexpr std::string_view kTransactionsTitle = "תויפסכה תועונתה תמישר";

class TmuxKeys : public TmuxBooksTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The last line the key test wrote (rows 4..25), as text.
  static std::string LastReport(const tmux_test::PaneScreen& s) {
    for (int row = 25; row >= 4; --row) {
      std::string text = RowText(s, row);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (!text.empty()) return text;
    }
    return "";
  }

  // Presses one key (by tmux's name, or typed literally) and waits until
  // the key test reports `expected`.
  void ExpectReport(std::string_view key, bool literal, const std::string& expected) {
    if (literal) Type(key);
    else Press(key);
    EXPECT_TRUE(WaitUntil([&](const tmux_test::PaneScreen& s) { return LastReport(s) == expected; }))
        << "key " << key << " under TERM=" << GetParam() << ": expected \"" << expected
        << "\", the key test shows \"" << LastReport(Screen()) << "\"" << ScreenDump();
  }

  // Checks that the program gave the terminal back: tty modes, the normal
  // screen, a visible cursor, cursor keys in normal mode.
  void ExpectTerminalGivenBack() {
    EXPECT_EQ(WaitForProgramEnd(), 0) << ScreenDump();
    EXPECT_GT(RowOf(Screen(), "terminal modes restored"), 0) << ScreenDump();
    EXPECT_EQ(PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(PaneFormat("#{cursor_flag}"), "1");
    EXPECT_EQ(PaneFormat("#{keypad_cursor_flag}"), "0");
    EXPECT_EQ(PaneFormat("#{wrap_flag}"), "1");
  }
};

TEST_P(TmuxKeys, KeyTestReportsTheBiosCodeOfEveryKey) {
  ASSERT_NO_FATAL_FAILURE(StartProgram("./ZORVIK.EXE", GetParam(), "--keytest"));
  ASSERT_TRUE(WaitForText(kKeyTestHeading)) << ScreenDump();

  struct Case {
    std::string_view key;
    bool literal;
    const char* report;
  };
  // Neighbours always differ, so that each report is known to be new.
  static const Case kCases[] = {
      {"F1", false, " extended   0  59   F1"},
      {"F2", false, " extended   0  60   F2"},
      {"F3", false, " extended   0  61   F3"},
      {"F4", false, " extended   0  62   F4"},
      {"F5", false, " extended   0  63   F5"},
      {"F6", false, " extended   0  64   F6"},
      {"F7", false, " extended   0  65   F7"},
      {"F8", false, " extended   0  66   F8"},
      {"F9", false, " extended   0  67   F9"},
      {"F10", false, " extended   0  68   F10"},
      {"M-F1", false, " extended   0 104   Alt+F1"},
      {"M-p", false, " extended   0  25   Alt+P"},
      {"Up", false, " extended   0  72   Up"},
      {"Down", false, " extended   0  80   Down"},
      {"Left", false, " extended   0  75   Left"},
      {"Right", false, " extended   0  77   Right"},
      {"PageUp", false, " extended   0  73   PgUp"},
      {"PageDown", false, " extended   0  81   PgDn"},
      {"Escape", false, " character  27       Esc"},  // a lone Esc, not the start of a sequence
      {"Enter", false, " character  13       Enter"},
      // A Hebrew letter is its CP862 byte; Alt with a Hebrew letter is Alt
      // with the Latin letter on the same key (פ is on P).
      {"ש", true, " character 153       'ש'"},
      {"M-פ", false, " extended   0  25   Alt+P"},
      {"Home", false, " extended   0  71   Home"},
      {"End", false, " extended   0  79   End"},
  };
  for (const Case& c : kCases) ExpectReport(c.key, c.literal, c.report);

  // Esc twice ends the key test; the terminal is as it was.
  ExpectReport("Escape", false, " character  27       Esc");
  Press("Escape");
  ExpectTerminalGivenBack();
}

TEST_P(TmuxKeys, SmallPaneShowsTheNoticeAndBackAtFullSizeTheScreenIsWholeAgain) {
  ASSERT_NO_FATAL_FAILURE(StartProgram("./START.EXE", GetParam()));
  ASSERT_TRUE(WaitForText(kIntroTitle)) << ScreenDump();
  Press("Space");
  ASSERT_TRUE(WaitForText(kMenuTitle)) << ScreenDump();
  Press("F1");
  ASSERT_TRUE(WaitForText(kTransactionsTitle)) << ScreenDump();

  ResizePane(70, 20);
  ASSERT_TRUE(WaitForText("The window is too small.")) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "Please enlarge it to 80 x 25."), 0) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "(now 70 x 20)"), 0) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "ןולחה תא לידגהל אנ"), 0) << ScreenDump();
  EXPECT_EQ(RowOf(Screen(), kTransactionsTitle), 0) << ScreenDump();

  // Only one dimension too small is still too small.
  ResizePane(100, 24);
  ASSERT_TRUE(WaitForText("(now 100 x 24)")) << ScreenDump();

  ResizePane(80, 25);
  ASSERT_TRUE(WaitForText(kTransactionsTitle)) << ScreenDump();
  ExpectSameAsHeadless("transaction screen after the pane was made big again");

  // Keys work again: back to the menu, and out.
  Press("Escape");
  ASSERT_TRUE(WaitForTextGone(kTransactionsTitle)) << ScreenDump();
  ASSERT_TRUE(WaitForText(kMenuTitle)) << ScreenDump();
  Press("Escape");
  ASSERT_TRUE(WaitForText("(ל/כ) תינכותהמ תאצל")) << ScreenDump();
  Type("F");
  ExpectTerminalGivenBack();
}

TEST_P(TmuxKeys, TerminatedProgramGivesTheTerminalBack) {
  ASSERT_NO_FATAL_FAILURE(StartProgram("./START.EXE", GetParam()));
  ASSERT_TRUE(WaitForText(kIntroTitle)) << ScreenDump();
  Press("Space");
  ASSERT_TRUE(WaitForText(kMenuTitle)) << ScreenDump();
  Press("F1");
  ASSERT_TRUE(WaitForText(kTransactionsTitle)) << ScreenDump();
  Type("לחם");
  ASSERT_TRUE(WaitForText("םחל")) << ScreenDump();
  WaitForProgramToWait();
  const int zorvik = ProgramPid();
  ASSERT_GT(zorvik, 0);
  ASSERT_EQ(kill(zorvik, SIGTERM), 0);
  // START ends with 0 whatever the program returned.
  ExpectTerminalGivenBack();
  std::error_code ec;
  EXPECT_EQ(std::filesystem::file_size(BooksPath("MOVE.DAT"), ec), 0u) << "nothing was saved";
  EXPECT_FALSE(ec);
}

// A pane of 80 x 24 (the default of xterm and of tmux) is one row short: the
// notice says how to leave, and Esc or Ctrl-C there ends the run as the
// program's own exit does: the terminal given back, the mark of books left
// whole put back (a terminated run leaves it away).
class TmuxSmallPane : public TmuxBooksTest {
 protected:
  void LeaveFromTheNotice(const std::string& program, std::string_view key, int status) {
    StartProgram(program, "tmux-256color");
    ASSERT_TRUE(WaitForText(kIntroTitle)) << ScreenDump();
    ResizePane(80, 24);
    ASSERT_TRUE(WaitForText("(now 80 x 24)")) << ScreenDump();
    EXPECT_GT(RowOf(Screen(), "Esc or Ctrl-C leaves the program."), 0) << ScreenDump();
    EXPECT_GT(RowOf(Screen(), "Ctrl-C וא Esc :האיציל"), 0) << ScreenDump();
    // Other keys typed blind change nothing.
    Press({"F1", "q", "Enter"});
    Press(key);
    EXPECT_EQ(WaitForProgramEnd(), status) << ScreenDump();
    EXPECT_GT(RowOf(Screen(), "terminal modes restored"), 0) << ScreenDump();
    EXPECT_EQ(PaneFormat("#{alternate_on}"), "0");
    EXPECT_TRUE(std::filesystem::exists(BooksPath("ZORVIK.OK"))) << "the mark was not put back";
    std::error_code ec;
    const auto moves = std::filesystem::file_size(BooksPath("MOVE.DAT"), ec);
    EXPECT_TRUE(ec || moves == 0u) << "nothing was saved";
  }
};

TEST_F(TmuxSmallPane, EscLeavesFromTheNoticeThroughTheLauncher) { LeaveFromTheNotice("./START.EXE", "Escape", 0); }

TEST_F(TmuxSmallPane, CtrlCLeavesFromTheNotice) { LeaveFromTheNotice("./ZORVIK.EXE", "C-c", 130); }

// When the program cannot start, the user is told why on the terminal.
class TmuxStartFailure : public TmuxBooksTest {};

TEST_F(TmuxStartFailure, LauncherWithoutTheProgramSaysSoAndEndsWithZero) {
  std::filesystem::remove(BooksPath("ZORVIK.EXE"));
  ASSERT_NO_FATAL_FAILURE(StartProgram("./START.EXE", "tmux-256color"));
  EXPECT_EQ(WaitForProgramEnd(), 0) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "start: no ZORVIK.EXE in the books directory /"), 0) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "terminal modes restored"), 0) << ScreenDump();
}

TEST_F(TmuxStartFailure, TerminalThatCannotPlaceTheCursorIsNamed) {
  ASSERT_NO_FATAL_FAILURE(StartProgram("./ZORVIK.EXE", "dumb"));
  EXPECT_EQ(WaitForProgramEnd(), 1) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "zorvik: the terminal type TERM=dumb cannot place the cursor"), 0) << ScreenDump();
  EXPECT_GT(RowOf(Screen(), "terminal modes restored"), 0) << ScreenDump();
}

TEST(ProgramWithoutTerminal, SaysThatItNeedsOne) {
  std::string out;
  EXPECT_EQ(tmux_test::RunCommand({"sh", "-c", "'" ZORVIK_BIN "' </dev/null 2>&1"}, &out), 1);
  EXPECT_EQ(out, "zorvik: standard input and output must be a terminal (or give --keys SCRIPT for a "
                 "headless run)\n");
}

// screen: a terminal of 8 colours, where bright means bold.
INSTANTIATE_TEST_SUITE_P(Terminals, TmuxKeys,
                         ::testing::Values("tmux-256color", "xterm-256color", "screen"),
                         [](const ::testing::TestParamInfo<const char*>& tested) {
                           std::string name = tested.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
