// SPDX-License-Identifier: GPL-3.0-or-later
// The summary menu and the range-of-dates dialog: what each key does, the
// range the dialog accepts or refuses, and the window count on every path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/summ_fixture.h"
#include "app/summaries/overall_summary.h"
#include "app/summaries/summary_menu.h"
#include "core/store/index_linking.h"
#include "platform/cp862.h"
#include "platform/video.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"

namespace summ_test {
namespace {

using headless_test::SnapshotRowUtf8;

using headless_test::SnapshotText;

bool SnapshotHas(const ScreenSnapshot& s, int row, std::string_view cp862) {
  return SnapshotText(s, row, 1, 80).find(cp862) != std::string::npos;
}

// The base month November 2023, today 5 March 2024 (month 4); the summary
// range is the whole history.
class SummaryMenuTest : public SummTest {
 protected:
  void SetUp() override {
    SummTest::SetUp();
    SetIndexLinked(false);
    WriteIndex(2023, 11, {{0, {-1000, 2000, 0}}, {2, {-300, 1200, 0}}});
    WriteMoves({Tx(2024, 3, 1, 1, -150)});
    SummaryFrom = 0;
    SummaryTo = 4;
    // A caller's screen that every restore must give back exactly.
    uint8_t* video = VideoMemory();
    for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
      video[i * 2] = static_cast<uint8_t>('a' + i % 26);
      video[i * 2 + 1] = static_cast<uint8_t>(0x10 + i % 7);
    }
    callersScreen_.assign(VideoMemory(), VideoMemory() + kVideoBytes);
  }

  // Runs the menu and checks that it leaves as it came.
  void RunMenu(uint8_t category = 0) {
    const uint8_t depth = StackDepth;
    const uint8_t level = WindowLevel;
    SummaryMenu(category);
    EXPECT_EQ(StackDepth, depth);
    EXPECT_EQ(WindowLevel, level);
    EXPECT_EQ(LastKey, 27);
    EXPECT_EQ(std::vector<uint8_t>(VideoMemory(), VideoMemory() + kVideoBytes), callersScreen_)
        << "the caller's screen is not restored";
    EXPECT_FALSE(KeysRanOut());
  }

  static bool MenuShown(const ScreenSnapshot& s) {
    return SnapshotHas(s, 4, "םוכיסל תורשפא רחב"_cp) && SnapshotHas(s, 6, " .םייתנש תוחוד - F1 "_cp);
  }
  static bool SummaryShown(const ScreenSnapshot& s, std::string_view dates) {
    return SnapshotHas(s, 9, dates) && SnapshotHas(s, 23, " האיצי - ESC        .ךסמ תספדה - ALT+P"_cp);
  }

  std::vector<uint8_t> callersScreen_;
};

TEST_F(SummaryMenuTest, ShowsTheSummaryUnderTheMenuAndEscRestoresTheCaller) {
  Keys("dump Esc");
  RunMenu();
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& shown = Dumps()[0];
  EXPECT_TRUE(MenuShown(shown)) << SnapshotRowUtf8(shown, 4);
  EXPECT_TRUE(SummaryShown(shown, "5/3/24 דעו 1/11/23 ךיראתמ ללוכ"_cp)) << SnapshotRowUtf8(shown, 9);
  // The menu's four items, right-aligned in their 20 columns.
  EXPECT_EQ(SnapshotText(shown, 7, 56, 20), ".םיישדוח תוחוד - F2 "_cp);
  EXPECT_EQ(SnapshotText(shown, 8, 56, 20), ".ךיראת יפל חוד - F3 "_cp);
  EXPECT_EQ(SnapshotText(shown, 9, 56, 20), "        .האיצי - ESC"_cp);
}

TEST_F(SummaryMenuTest, NewRangeRedrawsTheSummaryBehindTheMenu) {
  Keys("F3 dump \"1123\" \"0124\" dump Esc");
  RunMenu();
  EXPECT_EQ(SummaryFrom, 0);
  EXPECT_EQ(SummaryTo, 2);
  ASSERT_EQ(Dumps().size(), 2u);
  // The dialog, over the summary, with the range's months as initial values.
  const ScreenSnapshot& dialog = Dumps()[0];
  EXPECT_EQ(SnapshotText(dialog, 11, 34, 26), "םינותנ םוכיסל םיכיראת םוחת"_cp);
  EXPECT_EQ(SnapshotText(dialog, 12, 37, 21), "11/23          ךיראתמ"_cp);
  EXPECT_EQ(SnapshotText(dialog, 13, 37, 21), std::string(21, ' '));  // not asked yet
  EXPECT_EQ(SnapshotText(dialog, 10, 31, 1), "╔"_cp);
  EXPECT_EQ(SnapshotText(dialog, 14, 62, 1), "╝"_cp);
  // Back in the menu: the summary of the new range behind it.
  const ScreenSnapshot& after = Dumps()[1];
  EXPECT_TRUE(MenuShown(after));
  EXPECT_TRUE(SummaryShown(after, "1/2/24 דעו 1/11/23 ךיראתמ ללוכ"_cp)) << SnapshotRowUtf8(after, 9);
}

TEST_F(SummaryMenuTest, DialogKeys) {
  const struct {
    const char* keys;
    int from, to;
    const char* what;
  } cases[] = {
      {"F3 \"1223\" Esc Esc", 0, 4, "Esc in the to-field cancels"},
      {"F3 Esc Esc Esc", 0, 4, "Esc in the from-field goes on; a second Esc cancels"},
      {"F3 Esc \"0124\" Esc", 0, 2, "Esc in the from-field keeps the from-month"},
      {"F3 Up \"1223\" Up \"0124\" \"0224\" Esc", 2, 3, "Up stays in the from-field, returns from the to-field"},
      {"F3 \"1223\" Enter Enter Esc", 1, 4, "Enter keeps a field's months"},
      {"F3 \"1223\" Up Enter Enter \"0224\" Esc", 0, 3,
       "Up in the to-field asks the from-field again from the range's first month"},
      {"F3 Enter Enter \"02\" Up Enter Enter Enter Enter Esc", 0, 4,
       "the to-field asked again starts from the range's last month"},
      {"F3 \"1123\" \"1323\" Esc", 0, 2, "month 13 is January of the next year"},
      {"F3 \"0124\" \"0124\" Esc", 2, 2, "one month"},
      {"Down Down Enter \"1223\" \"0224\" Esc", 1, 3, "item 3 chosen with Enter"},
  };
  for (const auto& c : cases) {
    SummaryFrom = 0;
    SummaryTo = 4;
    Keys(c.keys);
    RunMenu();
    EXPECT_EQ(SummaryFrom, c.from) << c.what;
    EXPECT_EQ(SummaryTo, c.to) << c.what;
    EXPECT_EQ(KeysLeft(), 0u) << c.what;
  }
}

TEST_F(SummaryMenuTest, DialogShowsTheMonthReachedByCountingOn) {
  Keys("F3 \"1123\" \"1323\" F3 Enter Enter dump Esc Esc");
  RunMenu();
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(SnapshotText(Dumps()[0], 12, 37, 5), "11/23");
  EXPECT_EQ(SnapshotText(Dumps()[0], 13, 37, 5), "01/24");
}

TEST_F(SummaryMenuTest, RangeOutsideTheTablesOrReversedIsRefusedAndAskedAgain) {
  // The tables run from November 2023 (month 0) to November 2043 (240).
  const struct {
    const char* from;
    const char* to;
  } refused[] = {
      {"0224", "1123"},  // from after to
      {"1023", "0124"},  // from before the base month
      {"1123", "1243"},  // to after month 240
      {"0199", "0124"},  // 1999
  };
  for (const auto& r : refused) {
    SummaryFrom = 0;
    SummaryTo = 4;
    DumpDelays(true);
    // Refused, then asked again: the from-field shows the month typed.
    Keys(std::string("F3 \"") + r.from + "\" \"" + r.to + "\" dump Esc Esc Esc");
    RunMenu();
    EXPECT_EQ(SummaryFrom, 0) << r.from << " " << r.to;
    EXPECT_EQ(SummaryTo, 4) << r.from << " " << r.to;
    bool messageShown = false;
    for (const ScreenSnapshot& s : Dumps())
      messageShown |= SnapshotHas(s, 17, "11/43 דע 11/23-מ קר :ןיקת וניא םיכיראתה םוחת"_cp);
    EXPECT_TRUE(messageShown) << r.from << " " << r.to;
    ASSERT_FALSE(Dumps().empty());
    const ScreenSnapshot& again = Dumps().back();
    EXPECT_EQ(SnapshotText(again, 11, 34, 26), "םינותנ םוכיסל םיכיראת םוחת"_cp);
    EXPECT_EQ(SnapshotText(again, 12, 37, 2), std::string(r.from).substr(0, 2)) << r.from;
  }

  // Corrected after the refusal: the second range is taken.
  SummaryFrom = 0;
  SummaryTo = 4;
  Keys("F3 \"0224\" \"1123\" \"1123\" \"0224\" Esc");
  RunMenu();
  EXPECT_EQ(SummaryFrom, 0);
  EXPECT_EQ(SummaryTo, 3);
  EXPECT_EQ(RangeRefusedText(), "11/43 דע 11/23-מ קר :ןיקת וניא םיכיראתה םוחת"_cp);
}

TEST_F(SummaryMenuTest, ReportsReturnToTheMenu) {
  const struct {
    const char* keys;
    std::string_view title;  // of the report, row 2
  } cases[] = {
      {"F1 dump Esc dump Esc", "םינש יפל תוסנכהו תואצוהה םוכיס תלבט"_cp},
      {"F2 dump Esc dump Esc", "םישדוח יפל תוסנכהו תואצוהה םוכיס תלבט"_cp},
      {"Down Enter dump Esc dump Esc", "םישדוח יפל תוסנכהו תואצוהה םוכיס תלבט"_cp},
  };
  for (const auto& c : cases) {
    Keys(c.keys);
    RunMenu();
    ASSERT_EQ(Dumps().size(), 2u) << c.keys;
    EXPECT_TRUE(SnapshotHas(Dumps()[0], 2, c.title)) << SnapshotRowUtf8(Dumps()[0], 2);
    EXPECT_TRUE(MenuShown(Dumps()[1])) << c.keys;
    EXPECT_TRUE(SummaryShown(Dumps()[1], "5/3/24 דעו 1/11/23"_cp)) << c.keys;
  }
}

TEST_F(SummaryMenuTest, ExitItemHelpAndOtherKeys) {
  const char* scripts[] = {
      "Down Down Down Enter",  // item 4
      "F4",
      "Alt+F1 Esc",  // no help file: nothing shown, the menu again
      "F9 Esc",      // an F-key beyond the items
      "PgDn Esc Esc",  // ends the menu on item 1: the table by years, left with Esc
  };
  for (const char* keys : scripts) {
    Keys(std::string(keys) + " dump");
    RunMenu();
    EXPECT_FALSE(KeysRanOut()) << keys;
  }
}

TEST_F(SummaryMenuTest, AltPPrintsTheSummaryWithoutTheMenuAndTheMenuComesBack) {
  Keys("Alt+P dump Esc");
  RunMenu();
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(MenuShown(Dumps()[0]));

  // The rows printed are those of the summary alone.
  ResetWindowStack();
  ShowSummary(0, 4, 0);
  const std::vector<std::string> lines = PrinterLines();
  ASSERT_EQ(lines.size(), 4u + 3u + 16u + 1u) << PrinterBytes().size();
  int printed = 7;
  for (int row : {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24})
    EXPECT_EQ(lines[static_cast<size_t>(printed++)], ScreenRowBytes(row)) << "row " << row;
  EXPECT_EQ(lines.back(), "\x0C");
}

TEST_F(SummaryMenuTest, OneCategoryShowsItsOwnSummary) {
  NameCategory(7, "ןוזמ"_cp);
  Keys("dump F3 \"1123\" \"0324\" dump Esc");
  RunMenu(7);
  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_TRUE(SnapshotHas(Dumps()[0], 9, "ךיראתמ ןוזמל תוכישה תועונתה"_cp)) << SnapshotRowUtf8(Dumps()[0], 9);
  EXPECT_TRUE(SnapshotHas(Dumps()[1], 9, "5/3/24 דעו 1/11/23 ךיראתמ ןוזמל"_cp));
}

TEST_F(SummaryMenuTest, ResetRangeIsTheWholeHistory) {
  SummaryFrom = 3;
  SummaryTo = 3;
  ResetSummaryRange();
  EXPECT_EQ(SummaryFrom, 0);
  EXPECT_EQ(SummaryTo, 4);
  EXPECT_TRUE(SummaryRangeAcceptable(0, 240));
  EXPECT_TRUE(SummaryRangeAcceptable(7, 7));
  EXPECT_FALSE(SummaryRangeAcceptable(-1, 4));
  EXPECT_FALSE(SummaryRangeAcceptable(0, 241));
  EXPECT_FALSE(SummaryRangeAcceptable(5, 4));
}

}  // namespace
}  // namespace summ_test
