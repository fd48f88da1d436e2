// SPDX-License-Identifier: GPL-3.0-or-later
// The maintenance menu and its index-linking switch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/categories/category_list.h"
#include "app/categories/category_report_menu.h"
#include "app/maintenance/maintenance_menu.h"
#include "app/summaries/summary_menu.h"
#include "core/store/index_linking.h"
#include "maint_fixture.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen/window_stack.h"

namespace {

constexpr std::string_view kTitle = "תורשפא רחב"_cp;
constexpr std::string_view kOn = "   ON  - דדמ ידומצ םינותנ - F1"_cp;
constexpr std::string_view kOff = "   OFF - דדמ ידומצ םינותנ - F1"_cp;
constexpr std::string_view kBackupItem = "            .םינותנ יוביג - F2"_cp;
constexpr std::string_view kFormLine2 = "    .תינדי תועונתה םושירל     "_cp;

class MaintenanceMenuTest : public MaintTest {
 protected:
  std::string DumpBytes(std::size_t i) const {
    std::string out;
    for (int row = 1; row <= 25; ++row)
      for (int c = 1; c <= 80; ++c)
        out += static_cast<char>(headless_test::SnapshotChar(Dumps()[i], row, c));
    return out;
  }
  bool DumpHas(std::size_t i, std::string_view text) const {
    return i < Dumps().size() && DumpBytes(i).find(text) != std::string::npos;
  }
  std::string Video() const { return std::string(reinterpret_cast<const char*>(VideoMemory()), 4000); }
};

TEST_F(MaintenanceMenuTest, ShowsItsEightItemsInAFrameAtTheTopLeft) {
  Keys("dump Esc");
  const std::string before = Video();

  MaintenanceMenu();

  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(headless_test::SnapshotChar(Dumps()[0], 2, 2), 0xDA);  // ┌
  EXPECT_TRUE(DumpHas(0, kTitle));
  EXPECT_TRUE(DumpHas(0, kOn));
  EXPECT_TRUE(DumpHas(0, kBackupItem));
  EXPECT_TRUE(DumpHas(0, kFormLine2));
  EXPECT_EQ(MaintenanceMenuItems().size(), 133u);
  EXPECT_EQ(MaintenanceMenuItems()[7], kFormLine2);
  EXPECT_TRUE(MaintenanceMenuItems()[8].empty());
  // Esc in the menu itself leaves it, the screen as it was.
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(Video(), before);
  EXPECT_EQ(StackDepth, 0);
  EXPECT_EQ(LastKey, 27);
}

// F1 switches linking and the menu shows again at once with the new state;
// the label the reports show follows it.
TEST_F(MaintenanceMenuTest, F1SwitchesIndexLinkingBackAndForth) {
  Keys("dump F1 dump F1 dump F1 Esc");

  MaintenanceMenu();

  ASSERT_EQ(Dumps().size(), 3u);
  EXPECT_TRUE(DumpHas(0, kOn));
  EXPECT_TRUE(DumpHas(1, kOff));
  EXPECT_FALSE(DumpHas(1, kOn));
  EXPECT_TRUE(DumpHas(2, kOn));
  EXPECT_FALSE(KeysRanOut());
  // Switched three times: off when the menu is left, for every report.
  EXPECT_EQ(IndexLinked(), 0);
  EXPECT_EQ(IndexLinkedLabel(), "דדמ דומצ אל "_cp);
  EXPECT_EQ(MaintenanceMenuItems()[0], kOff);

  Keys("F1 Esc");
  MaintenanceMenu();
  EXPECT_EQ(IndexLinked(), 1);
  EXPECT_EQ(IndexLinkedLabel(), "דדמ דומצ "_cp);
}

TEST_F(MaintenanceMenuTest, SecondLineOfTheFormItemDoesNothing) {
  Keys("dump F8 dump Down Down Down Down Down Down Down Enter dump Esc");

  MaintenanceMenu();

  ASSERT_EQ(Dumps().size(), 3u);
  EXPECT_EQ(DumpBytes(1), DumpBytes(0));
  EXPECT_EQ(DumpBytes(2), DumpBytes(0));
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(IndexLinked(), 1);
  EXPECT_TRUE(FilesIn("A").empty());
}

// Leaving a chosen operation with Esc comes back to this menu; only Esc in
// the menu itself leaves it.
TEST_F(MaintenanceMenuTest, EscInAChosenOperationReturnsToTheMenu) {
  WriteBooks(maint_test::CurrentBooks());
  Keys("F2 Esc dump F4 Esc dump F6 Esc dump F5 \"k\" dump Esc");

  MaintenanceMenu();

  ASSERT_EQ(Dumps().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(DumpHas(i, kTitle)) << i;
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_TRUE(FilesIn("A").empty());
  EXPECT_FALSE(FileExistsHere("AUTOEXEC.BAT"));
  ExpectBooks(maint_test::CurrentBooks());
}

TEST_F(MaintenanceMenuTest, BackupFromTheMenu) {
  WriteBooks(maint_test::CurrentBooks());
  WriteLauncher();
  Keys("F2 \"x\" dump Esc");

  MaintenanceMenu();

  EXPECT_TRUE(DumpHas(0, kTitle));
  ExpectBooks(maint_test::CurrentBooks(), "A:");
  ExpectStamp("START.EXE", 2024, 3, 15);
  EXPECT_FALSE(KeysRanOut());
}

// F3 rebuilds the derived data and the screens forget what they kept
// about the old.
TEST_F(MaintenanceMenuTest, F3RefreshesTheDataAndResetsTheScreensState) {
  WriteBooks(maint_test::CurrentBooks());
  WriteFileBytes("OBJTINDEX.DAT", "\x01");
  CurrentCategory = 7;
  CategoryTableFirst = 33;
  SummaryFrom = 1;
  SummaryTo = 1;
  Keys("F3 dump Esc");

  MaintenanceMenu();

  EXPECT_TRUE(DumpHas(0, kTitle));
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x05\x06\x07");
  EXPECT_EQ(CurrentCategory, 0);
  EXPECT_EQ(CategoryTableFirst, 1);
  EXPECT_EQ(SummaryFrom, 0);
  EXPECT_EQ(SummaryTo, 2);
  EXPECT_FALSE(KeysRanOut());
}

// A key typed before the menu shows is dropped whole, an extended one too.
TEST_F(MaintenanceMenuTest, KeyTypedAheadIsDropped) {
  // Alt+], whose scan code read as a character would be Esc.
  ASSERT_TRUE(PushKey(0, 0x1B));
  Keys("dump Esc");

  MaintenanceMenu();

  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(DumpHas(0, kTitle));
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(LastKey, 27);
}

TEST_F(MaintenanceMenuTest, AltF1ShowsTheMaintenanceHelpPage) {
  std::string help;
  for (int page = 0; page < 12; ++page)
    for (int line = 1; line <= 21; ++line)
      help += "page " + std::to_string(page) + " line " + std::to_string(line) + "\r\n";
  WriteFileBytes("HELP.DOC", help);
  Keys("Alt+F1 dump Esc dump Esc");

  MaintenanceMenu();

  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_TRUE(DumpHas(0, "page 9 line 2"));
  EXPECT_TRUE(DumpHas(1, kTitle));
  EXPECT_FALSE(DumpHas(1, "page 9"));
  EXPECT_EQ(IndexLinked(), 1);  // the bar stood on F1, which did not run
  EXPECT_FALSE(KeysRanOut());
}

}  // namespace
