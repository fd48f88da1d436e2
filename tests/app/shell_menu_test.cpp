// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: the exit question, help, the planned items, and keys that
// end a screen not acting on the menu.
#include <string>

#include "core/store/records.h"
#include "platform/cp862.h"
#include "screen/colours.h"
#include "shell_fixture.h"

namespace {

using headless_test::SnapshotAttr;

constexpr std::string_view kMenuTitle = "תורשפא רחב"_cp;
constexpr std::string_view kExitQuestion = " (ל/כ) תינכותהמ תאצל"_cp;
constexpr std::string_view kPlanned = "(תומדקתמ תואסרג האר) ינדיתע"_cp;

class ShellMenuTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Today(2024, 3, 10);  // no reminder; the introduction takes the first key
  }
};

struct ExitCase {
  const char* answer;
  bool leaves;
};

class ShellExitTest : public ShellMenuTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ShellExitTest, OnlyYesLeaves) {
  const ExitCase& c = GetParam();
  EXPECT_EQ(Run(std::string("Space Esc dump ") + c.answer + " dump Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_GE(Dumps().size(), 1u);
  EXPECT_TRUE(Shows(DumpText(0), kExitQuestion));
  if (c.leaves) {
    EXPECT_EQ(Dumps().size(), 1u);
    EXPECT_EQ(KeysLeft(), 3u);  // "dump Esc F" never used
  } else {
    ASSERT_EQ(Dumps().size(), 2u);
    EXPECT_TRUE(Shows(DumpText(1), kMenuTitle));
    EXPECT_FALSE(Shows(DumpText(1), kExitQuestion));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ShellExitTest,
    ::testing::Values(ExitCase{"\"F\"", true}, ExitCase{"\"f\"", true},
                      ExitCase{"0x8B", true},  // כ: F under the Hebrew layout
                      ExitCase{"Esc", false}, ExitCase{"\"K\"", false},
                      ExitCase{"0x8C", false},  // ל: K under the Hebrew layout
                      ExitCase{"\"x\"", false}, ExitCase{"Enter", false}, ExitCase{"F1", false}));

TEST_F(ShellMenuTest, AltF1ShowsHelpPage2AndRunsNothing) {
  WriteFileBytes("HELP.DOC", shell_books::HelpFileBytes(10));
  EXPECT_EQ(Run("Space dump Alt+F1 dump Esc dump Esc \"F\""), 0);
  ASSERT_EQ(Dumps().size(), 3u);
  EXPECT_NE(DumpText(1).find(shell_books::HelpPageTitle(2)), std::string::npos) << DumpText(1);
  EXPECT_NE(DumpText(1).find("page 2 line 2"), std::string::npos);
  // Back in the menu exactly as it was, no exit question, nothing else run.
  EXPECT_EQ(DumpText(2), DumpText(0));
  EXPECT_FALSE(FileExistsHere("REMAINDER.DAT"));
}

class ShellPlannedTest : public ShellMenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShellPlannedTest, PlannedItemsOnlySaySoAndPassTheKeyOn) {
  // The Esc that closes the message reaches the menu: the exit question.
  EXPECT_EQ(Run(std::string("Space ") + GetParam() + " dump Esc dump Esc dump Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 3u);
  EXPECT_TRUE(Shows(DumpText(0), kPlanned));
  EXPECT_TRUE(Shows(DumpText(1), kExitQuestion));
  EXPECT_FALSE(Shows(DumpText(1), kPlanned));
  EXPECT_FALSE(Shows(DumpText(2), kExitQuestion));
}

INSTANTIATE_TEST_SUITE_P(Items, ShellPlannedTest, ::testing::Values("F4", "F5", "F9"));

TEST_F(ShellMenuTest, EscThatEndsAScreenDoesNotAskToLeave) {
  EXPECT_EQ(Run("Space F8 Esc dump Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(Shows(DumpText(0), kMenuTitle));
  EXPECT_FALSE(Shows(DumpText(0), kExitQuestion));
  EXPECT_FALSE(FileExistsHere("REMAINDER.DAT"));
}

TEST_F(ShellMenuTest, TheItemUnderTheBarRunsOnEnter) {
  // Down seven times: item 8, the balance.
  EXPECT_EQ(Run("Space Down Down Down Down Down Down Down Enter \"250\" Enter Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ReadFileBytes("REMAINDER.DAT").size(), 8u);
}

TEST_F(ShellMenuTest, LegendMarksOnColourAndMonochrome) {
  EXPECT_EQ(Run("Space dump Esc \"F\""), 0);
  ASSERT_EQ(Dumps().size(), 1u);
  // Colour: the legend keeps its window colours (level 1: white on magenta).
  EXPECT_EQ(SnapshotAttr(Dumps()[0], 22, 10), 0x5F);
}

TEST_F(ShellMenuTest, MonochromeLegendLinesAreInverse) {
  SetMono(true);
  EXPECT_EQ(Run("Space dump Esc \"F\""), 0);
  ASSERT_EQ(Dumps().size(), 1u);
  const uint8_t title = SnapshotAttr(Dumps()[0], 20, 10);
  EXPECT_EQ(SnapshotAttr(Dumps()[0], 22, 10), title ^ 0x7F);
  EXPECT_EQ(SnapshotAttr(Dumps()[0], 23, 10), title ^ 0x7F);
}

}  // namespace
