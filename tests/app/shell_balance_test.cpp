// SPDX-License-Identifier: GPL-3.0-or-later
// Entering the balance (main menu F8).
#include <array>
#include <filesystem>
#include <string>

#include "app/shell/update_balance.h"
#include "core/store/records.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "shell_fixture.h"
#include "support/books_builder.h"

namespace {

using headless_test::SnapshotAttr;
using headless_test::SnapshotChar;
using headless_test::SnapshotText;

// The text is stored in visual order, as it lies on the screen from left to right. Its ten
// characters start in column 54, and 54 + 10 - 1 = 63.
constexpr std::string_view kPrompt = " השדח הרתי"_cp;
constexpr std::string_view kAdvice1 = ",תואיצמה תא תמאות היהת הרתיהש חיטבהל ידכ"_cp;
constexpr std::string_view kAdvice4 = "       .תיבב אצמנש ןמוזמה ףסכה תא ףיסוהל"_cp;

class ShellBalanceTest : public ShellTest {};

// The dump key comes before the typing, so the snapshot holds the window with nothing entered yet.
// The file must pair the typed 1000 with 50, the number of records put in MOVE.DAT.
TEST_F(ShellBalanceTest, FirstEntryCreatesTheFileWithTheTransactionCount) {
  PutMoves(shell_books::Moves(50, 2024, 3, 1));
  Keys("dump \"1000\" Enter");
  UpdateBalance();
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ReadFileBytes("REMAINDER.DAT"), books_builder::BalanceFileBytes(1000, 50));

  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& shown = Dumps()[0];
  EXPECT_EQ(SnapshotText(shown, 10, 29, 40), kAdvice1);
  EXPECT_EQ(SnapshotText(shown, 13, 29, 40), kAdvice4);
  // The opposite corners fix the window at columns 28..71 and rows 9..16. The text read above
  // starts in column 29, just inside the frame.
  EXPECT_EQ(SnapshotChar(shown, 9, 28), static_cast<uint8_t>("╔"_cp[0]));
  EXPECT_EQ(SnapshotChar(shown, 16, 71), static_cast<uint8_t>("╝"_cp[0]));
  EXPECT_EQ(SnapshotText(shown, 15, 54, 10), kPrompt);  // ends in column 63
}

// With no MOVE.DAT the stored count must become 0; keeping the 7 of the old file would fail here.
TEST_F(ShellBalanceTest, NewEntryReplacesTheOldOneWithoutATransactionFile) {
  WriteFileBytes("REMAINDER.DAT", books_builder::BalanceFileBytes(5, 7));
  Keys("\"-20.25\" Enter");
  UpdateBalance();
  EXPECT_EQ(ReadFileBytes("REMAINDER.DAT"), books_builder::BalanceFileBytes(-20.25, 0));
}

TEST_F(ShellBalanceTest, EscWritesNothingAndPutsTheScreenBack) {
  WriteFileBytes("REMAINDER.DAT", books_builder::BalanceFileBytes(5, 7));
  // Row 12, column 30 lies under the window, so the comparison at the end fails unless the covered
  // text is restored.
  GotoXY(30, 12);
  Write("under the window");
  const std::string before = headless_test::ScreenUtf8();
  Keys("\"99\" Esc");
  UpdateBalance();
  EXPECT_EQ(ReadFileBytes("REMAINDER.DAT"), books_builder::BalanceFileBytes(5, 7));
  EXPECT_EQ(headless_test::ScreenUtf8(), before);

  // Second case: with no file beforehand, Esc must not create one either.
  Keys("Esc");
  std::filesystem::remove(PathOf("REMAINDER.DAT"));
  UpdateBalance();
  EXPECT_FALSE(FileExistsHere("REMAINDER.DAT"));
}

TEST_F(ShellBalanceTest, AltF1ShowsHelpPage8AndAsksAgain) {
  WriteFileBytes("HELP.DOC", shell_books::HelpFileBytes(10));
  // The 12 typed before the help is dropped: the file must hold 75.5, not 1275.5.
  Keys("\"12\" Alt+F1 dump Esc dump \"75.5\" Enter");
  UpdateBalance();
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_NE(DumpText(0).find(shell_books::HelpPageTitle(8)), std::string::npos);
  EXPECT_TRUE(Shows(DumpText(1), kPrompt));
  EXPECT_EQ(ReadFileBytes("REMAINDER.DAT"), books_builder::BalanceFileBytes(75.5, 0));
}

TEST_F(ShellBalanceTest, MonochromeWindowIsRepaintedInverse) {
  SetMono(true);
  Keys("dump Esc");
  UpdateBalance();
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& shown = Dumps()[0];
  // The frame itself is outside the repainted area and keeps the window's
  // attribute; the area inside, columns 29..70 of rows 10..15, is inverted.
  const uint8_t frame = SnapshotAttr(shown, 9, 40);
  // XOR with 0x7F flips the seven low bits and leaves bit 7 alone, so 0x07 would become 0x78.
  EXPECT_EQ(SnapshotAttr(shown, 10, 29), frame ^ 0x7F);
  EXPECT_EQ(SnapshotAttr(shown, 12, 70), frame ^ 0x7F);
  EXPECT_EQ(SnapshotAttr(shown, 10, 71), frame);
}

}  // namespace
