// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up with planned transactions fallen due: they enter the books
// before anything else is shown, and the month sums count them.
#include <string>
#include <vector>

#include "core/amounts/text_helpers.h"
#include "core/store/plan_files.h"
#include "core/store/refresh_data.h"
#include "platform/cp862.h"
#include "shell_fixture.h"
#include "support/books_builder.h"
#include "support/screen_texts.h"

namespace {

constexpr std::string_view kEnteredTitle = ":םירפסל וסנכנ"_cp;
constexpr std::string_view kIntroFirstLine = "                       ZORVIK תנכות םע חילצהל דציכ"_cp;

class PlansStartupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Today(2024, 5, 16);
    WriteFileBytes("INDEX.DAT", IndexFileBytes(books_builder::IndexRecords(2024, 1, 1, {})));
    PutMoves(shell_books::Moves(5, 2024, 1, 10));
    DeferredRecord check;
    check.year = 2024;
    check.month = 2;
    check.day = 20;
    SetDescription(check, PadLeft("check", 27));
    check.category = 3;
    check.amount = ToReal48(-300);
    WriteFileBytes("DEFER.DAT", books_builder::DeferredFileBytes({check}));
    StandingOrder rent;
    rent.number = 1;
    rent.day = 31;
    rent.every = 1;
    rent.firstYear = 2024;
    rent.firstMonth = 2;
    SetDescription(rent, PadLeft("rent", 27));
    rent.category = 4;
    rent.amount = ToReal48(-100);
    WriteFileBytes("STANDING.DAT", books_builder::StandingFileBytes({rent}));
  }
};

TEST_F(PlansStartupTest, WhatFellDueEntersBeforeTheIntroductionAndIsCounted) {
  EXPECT_EQ(Run("dump Space dump Space Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_TRUE(Shows(DumpText(0), kEnteredTitle));
  EXPECT_FALSE(Shows(DumpText(0), kIntroFirstLine));
  for (const char* date : {"20/2/2024", "29/2/2024", "31/3/2024", "30/4/2024"})
    EXPECT_NE(DumpText(0).find(date), std::string::npos) << date;
  EXPECT_TRUE(Shows(DumpText(1), kIntroFirstLine));

  const std::vector<MoveRecord> moves = books_builder::MovesOf(ReadFileBytes("MOVE.DAT"));
  ASSERT_EQ(moves.size(), 9u);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT").size(), 9u);
  // February's sums stored with both; the data refresh stores the same.
  const IndexRecord february =
      DecodeIndexRecord(reinterpret_cast<const uint8_t*>(ReadFileBytes("INDEX.DAT").data()) + kIndexRecordSize);
  EXPECT_DOUBLE_EQ(ToDouble(february.expenseTotal), -400);
  const std::string index = ReadFileBytes("INDEX.DAT");
  const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
  const std::string deferred = ReadFileBytes("DEFER.DAT");
  const std::string orders = ReadFileBytes("STANDING.DAT");
  Keys("");
  ASSERT_TRUE(RefreshData());
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sums);
  // The refresh leaves the planned files alone.
  EXPECT_EQ(ReadFileBytes("DEFER.DAT"), deferred);
  EXPECT_EQ(ReadFileBytes("STANDING.DAT"), orders);

  // The next start enters nothing and says nothing of it.
  EXPECT_EQ(Run("dump Space Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_FALSE(Shows(DumpText(0), kEnteredTitle));
  EXPECT_EQ(books_builder::MovesOf(ReadFileBytes("MOVE.DAT")).size(), 9u);
}

// Books not left whole whose OBJTINDEX.DAT is out of step by one byte, with
// plans due at the same start: the category bytes are put right before the
// plans enter, and the month sums are those of the data refresh.
TEST_F(PlansStartupTest, PlansDueWithACategoryByteOutOfStep) {
  std::string categories = ReadFileBytes("OBJTINDEX.DAT");
  ASSERT_EQ(categories.size(), 5u);
  categories[2] ^= 0x01;
  WriteFileBytes("OBJTINDEX.DAT", categories);
  EXPECT_EQ(Run("dump Space dump Space dump Space Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 3u);
  EXPECT_TRUE(Shows(DumpText(0), screen_texts::kCategoryIndexRebuilt)) << DumpText(0);
  EXPECT_TRUE(Shows(DumpText(1), kEnteredTitle));

  const std::vector<MoveRecord> moves = books_builder::MovesOf(ReadFileBytes("MOVE.DAT"));
  ASSERT_EQ(moves.size(), 9u);
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), books_builder::CategoryIndexBytes(moves));
  const std::string index = ReadFileBytes("INDEX.DAT");
  const std::string sums = ReadFileBytes("OBJECTSUM.DAT");
  Keys("");
  ASSERT_TRUE(RefreshData());
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), index);
  EXPECT_EQ(ReadFileBytes("OBJECTSUM.DAT"), sums);
}

TEST_F(PlansStartupTest, AMoveFileCopiedBackGetsThemAgainOnce) {
  const std::string oldMoves = ReadFileBytes("MOVE.DAT");
  const std::string oldCategories = ReadFileBytes("OBJTINDEX.DAT");
  EXPECT_EQ(Run("Space Space Esc \"F\""), 0);
  const std::string entered = ReadFileBytes("MOVE.DAT");
  ASSERT_EQ(entered.size(), 9u * kMoveRecordSize);
  // MOVE.DAT (and its category bytes) copied back from before.
  WriteFileBytes("MOVE.DAT", oldMoves);
  WriteFileBytes("OBJTINDEX.DAT", oldCategories);
  EXPECT_EQ(Run("dump Space Space Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(Shows(DumpText(0), kEnteredTitle));
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), entered);
}

}  // namespace
