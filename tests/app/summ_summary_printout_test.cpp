// SPDX-License-Identifier: GPL-3.0-or-later
// The summary screen printout: the summary's rows copied from the screen,
// under a page header and a title, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/summ_fixture.h"
#include "app/summaries/overall_summary.h"
#include "app/summaries/summary_printout.h"
#include "core/amounts/text_helpers.h"
#include "core/store/index_linking.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen/window_stack.h"

namespace summ_test {
namespace {

class SummaryPrintoutTest : public SummTest {
 protected:
  void SetUp() override {
    SummTest::SetUp();
    WriteIndex(2023, 11, {{0, {-1000, 2000, 1}}, {2, {-300, 1200, 0}}});
    WriteMoves({Tx(2024, 3, 1, 1, -150), Tx(2024, 3, 2, 2, 400)});
    WriteBalance(-52.25);
  }
  // Everything the printout sends for the summary now on the screen.
  static std::vector<std::string> ExpectedLines() {
    std::vector<std::string> lines = PageHeaderLines(5, 3, 2024);
    lines.push_back("\x1B" "E");
    lines.push_back(PadLeft("ללוכ תויפסכ תועונת םוכיס"_cp, 80));
    lines.push_back("\x1B" "F");
    for (int row = 8; row <= 22; ++row) lines.push_back(headless_test::ScreenRowBytes(row));
    lines.push_back(headless_test::ScreenRowBytes(24));
    lines.push_back("\x0C");
    return lines;
  }
};

TEST_F(SummaryPrintoutTest, SixteenRowsWithoutTheLegend) {
  ShowSummary(0, 4, 0);
  const std::vector<std::string> expected = ExpectedLines();
  PrintSummaryScreen();
  const std::vector<std::string> lines = PrinterLines();
  ASSERT_EQ(lines.size(), 4u + 3u + 16u + 1u);
  EXPECT_EQ(lines, expected);
  // The first printed row: the top frame line with the linking label from
  // column 3; the last: the bottom frame line (row 24).
  EXPECT_EQ(lines[7].substr(0, 11), "┌─דדמ דומצ "_cp);
  EXPECT_EQ(lines[7].size(), 80u);
  EXPECT_EQ(lines[22].substr(0, 2), "└─"_cp);
  for (const std::string& line : lines)
    EXPECT_EQ(line.find(" האיצי - ESC"_cp), std::string::npos) << "the legend is never printed";
  EXPECT_TRUE(PrinterBytes().ends_with("\x0C\r\n"));
  EXPECT_EQ(StackDepth, 1);
}

TEST_F(SummaryPrintoutTest, ColourAndMonochromeGiveTheSameText) {
  ShowSummary(0, 4, 0);
  PrintSummaryScreen();
  const std::string colour = PrinterBytes();

  ResetWindowStack();
  SetMono(true);
  WriteFileBytes("LPT1.PRN", "");
  ShowSummary(0, 4, 0);
  PrintSummaryScreen();
  EXPECT_EQ(PrinterBytes(), colour);
  EXPECT_NE(CellAttr(23, 2), 0x5E);  // the marks differ, the characters do not
}

TEST_F(SummaryPrintoutTest, StoppedAfterTheFirstRow) {
  ShowSummary(0, 4, 0);
  Keys("Esc");  // leaves the pause prompt: stop
  PushKey('s', 0x1F);
  PrintSummaryScreen();
  const std::vector<std::string> lines = PrinterLines();
  ASSERT_EQ(lines.size(), 4u + 3u + 1u + 1u);
  EXPECT_EQ(lines.back(), "\x0C");
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(SummaryPrintoutTest, OtherKeysDuringPrintingAreConsumed) {
  ShowSummary(0, 4, 0);
  const std::vector<std::string> expected = ExpectedLines();
  PushKey('x', 0x2D);
  PrintSummaryScreen();
  EXPECT_EQ(PrinterLines(), expected);
  EXPECT_EQ(KeysWaiting(), 0);
}

}  // namespace
}  // namespace summ_test
