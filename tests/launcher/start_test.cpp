// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher: its title box and shadow, the hidden cursor, and running
// the main program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "launcher/start.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/video.h"
#include "support/headless_fixture.h"
#include "zorvik_version.h"

namespace {

constexpr uint8_t kShade = 0xB1;        // ▒
constexpr uint8_t kBoxAttr = 0x1F;      // white on blue
constexpr uint8_t kShadowAttr = 0x66;   // brown on brown
constexpr uint8_t kClearedAttr = 0x07;  // the cleared screen

class StartTest : public HeadlessTest {
 protected:
  void WriteProgram(const std::string& script) const {
    WriteFileBytes("ZORVIK.EXE", script);
    chmod(PathOf("ZORVIK.EXE").c_str(), 0755);
  }
};

TEST_F(StartTest, TitleBoxAndItsShadowAtTheTopLeft) {
  // Something on the screen before: the launcher clears it.
  Write(std::string(2000, 'x'));

  EXPECT_EQ(RunStart(), 0);  // no ZORVIK.EXE here

  const std::string_view frames[] = {
      "╔════════════════════════╗"_cp, "╟────────────────────────╢"_cp,
      "╟────────────────────────╢"_cp, "╚════════════════════════╝"_cp};
  EXPECT_EQ(ScreenText(1, 1, 26), frames[0]);
  EXPECT_EQ(ScreenText(3, 1, 26), frames[1]);
  EXPECT_EQ(ScreenText(6, 1, 26), frames[2]);
  EXPECT_EQ(ScreenText(9, 1, 26), frames[3]);
  for (int row : {2, 4, 5, 7, 8}) {
    EXPECT_EQ(CellChar(row, 1), 0xBA) << row;   // ║
    EXPECT_EQ(CellChar(row, 26), 0xBA) << row;
  }
  EXPECT_EQ(ScreenText(2, 2, 12), " ZORVIK הסרג"_cp);
  // The version follows, blanks fill the row to the right edge.
  const std::string version = ZORVIK_VERSION;
  const int n = static_cast<int>(version.size());
  EXPECT_EQ(ScreenText(2, 14, 1 + n), " " + version);
  EXPECT_EQ(ScreenText(2, 15 + n, 11 - n), std::string(11 - n, ' '));
  for (int row = 1; row <= 9; ++row) {
    EXPECT_EQ(ScreenText(row, 1, 26), TitleBoxRow(row)) << row;
    for (int c = 1; c <= 26; ++c) ASSERT_EQ(CellAttr(row, c), kBoxAttr) << row << "," << c;
  }

  // The shadow shows in columns 27 and 28 of rows 2 to 10 and in columns 2
  // to 28 of row 10: a solid brown band.
  for (int row = 2; row <= 10; ++row)
    for (int c = 27; c <= 28; ++c) {
      EXPECT_EQ(CellChar(row, c), kShade) << row << "," << c;
      EXPECT_EQ(CellAttr(row, c), kShadowAttr) << row << "," << c;
    }
  for (int c = 2; c <= 28; ++c) {
    EXPECT_EQ(CellChar(10, c), kShade) << c;
    EXPECT_EQ(CellAttr(10, c), kShadowAttr) << c;
  }
  // Nothing beyond it.
  for (auto [row, c] : {std::pair{1, 27}, {1, 28}, {10, 1}, {2, 29}, {10, 29}, {11, 2}, {25, 80}}) {
    EXPECT_EQ(CellChar(row, c), ' ') << row << "," << c;
    EXPECT_EQ(CellAttr(row, c), kClearedAttr) << row << "," << c;
  }

  EXPECT_TRUE(CursorHidden());
  EXPECT_EQ(TextAttr(), 0x0F);  // white on black for whatever follows
}

TEST_F(StartTest, EveryTextLineFillsTheBoxExactly) {
  for (int row = 1; row <= kTitleBoxRows; ++row)
    EXPECT_EQ(TitleBoxRow(row).size(), static_cast<std::size_t>(kTitleBoxWidth)) << row;
  EXPECT_TRUE(TitleBoxRow(0).empty());
  EXPECT_TRUE(TitleBoxRow(10).empty());
}

// The main program runs in the books directory with an empty command tail;
// its exit code does not become the launcher's.
TEST_F(StartTest, RunsZorvikFromTheBooksDirectoryAndEndsWithZero) {
  WriteProgram("#!/bin/sh\necho \"$#:$(pwd -P)\" > ran.txt\nexit 7\n");

  EXPECT_EQ(RunStart(), 0);

  const std::string books = std::filesystem::canonical(BooksDir()).string();
  EXPECT_EQ(ReadFileBytes("ran.txt"), "0:" + books + "\n");
  // The box stays until the main program draws over it.
  EXPECT_EQ(ScreenText(1, 1, 26), TitleBoxRow(1));
}

TEST_F(StartTest, ProgramThatCannotRunEndsTheLauncherWithZero) {
  WriteFileBytes("ZORVIK.EXE", "not a program");  // not executable

  EXPECT_EQ(RunStart(), 0);
  EXPECT_EQ(ScreenText(9, 1, 26), TitleBoxRow(9));
}

}  // namespace
