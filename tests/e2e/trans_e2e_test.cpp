// SPDX-License-Identifier: GPL-3.0-or-later
// The built zorvik run headless: entering and changing transactions on the
// transaction screen (main menu F1), checked in the data files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp862.h"
#include "screen/hebrew_keymap.h"
#include "support/books_builder.h"
#include "support/headless_fixture.h"

namespace {

using books_builder::Tx;

class TransRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-trans-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    dir_ = base;
    // Books of 40 transactions of February 2024 (no introduction), a backup
    // made this month (no reminder), base month January 2023.
    for (int i = 0; i < 40; ++i) moves_.push_back(Tx(2024, 2, 1 + i % 28, 1 + i % 7, -(i + 1), "T" + std::to_string(i)));
    Put("MOVE.DAT", books_builder::MoveFileBytes(moves_));
    Put("OBJTINDEX.DAT", books_builder::CategoryIndexBytes(moves_));
    Put("INDEX.DAT", books_builder::IndexFileBytes(2023, 1));
    Put("OBJECT.LST", books_builder::CategoryFileBytes({{5, std::string("      לכוא"_cp)}}));
    Put("START.EXE", "launcher");
    Stamp("START.EXE", 2024, 3, 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, std::string_view bytes) const {
    ASSERT_TRUE(headless_test::WriteWholeFile(Path(name), bytes));
  }
  std::string Read(const std::string& name) const { return headless_test::ReadWholeFile(Path(name)); }
  void Stamp(const std::string& name, int year, int month, int day) const {
    ASSERT_TRUE(headless_test::StampFile(Path(name), year, month, day));
  }

  // Runs zorvik on 2024-03-10 with the key script; returns its exit status.
  int Run(const std::string& keys) {
    Put("keys.txt", keys);
    const std::string line = "cd '" + dir_ +
                             "' && env -u ZORVIK_DIR -u ZORVIK_DATE -u ZORVIK_PRINTER -u ZORVIK_DRIVE_A "
                             "-u ZORVIK_DRIVE_B -u ZORVIK_MONO '" ZORVIK_BIN "' --keys keys.txt --screen "
                             "screens.txt --printer printer.prn --date 2024-03-10 >out.txt 2>err.txt </dev/null";
    const int status = std::system(line.c_str());
    screens_ = Read("screens.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string Typed(std::string_view latin) {
    std::string field(kDescriptionLength, ' ');
    int col = kDescriptionLength - 1;
    for (char c : latin) field[col--] = static_cast<char>(HebrewKeyMap(static_cast<uint8_t>(c)));
    return field;
  }

  std::string dir_;
  std::vector<MoveRecord> moves_;
  std::string screens_;
};

TEST_F(TransRun, EnteringAnExpenseAndAnIncome) {
  // F1; description, Enter, 5, Enter, 120.5, Enter (saved); a second one
  // with 300 typed into the income cell; Esc leaves the screen, Esc and F
  // leave the program.
  EXPECT_EQ(Run(R"(F1 "abc" Enter "5" Enter "120.5" Enter "xy" Enter "5" Enter Left "300" Enter dump Esc Esc "F")"),
            0);
  const std::string moveFile = Read("MOVE.DAT");
  ASSERT_EQ(moveFile.size(), 42u * 39u);
  EXPECT_EQ(moveFile.substr(0, 40 * 39), books_builder::MoveFileBytes(moves_));
  EXPECT_EQ(moveFile.substr(40 * 39, 39), std::string("\xE8\x07\x03\x0A\x1B", 5) + Typed("abc") + "\x05" +
                                              std::string("\x87\x00\x00\x00\x00\xF1", 6));
  const MoveRecord income = books_builder::MovesOf(moveFile)[41];
  EXPECT_EQ(DescriptionText(income), Typed("xy"));
  EXPECT_EQ(ToDouble(income.amount), 300);
  EXPECT_EQ(Read("OBJTINDEX.DAT"), books_builder::CategoryIndexBytes(moves_) + "\x05\x05");
  // The list, drawn again at the newest page, ends with the two.
  EXPECT_NE(screens_.find(cp862::ToUtf8(" 10/3/2024")), std::string::npos);
  EXPECT_NE(screens_.find("    120.50"), std::string::npos);
  EXPECT_NE(screens_.find("    300.00"), std::string::npos);
}

TEST_F(TransRun, ChangingAPastMonthsTransactionStoresItsMonthAgain) {
  // The last transaction (February, -40) becomes -100: February's stored
  // expense total moves by 60.
  ASSERT_EQ(Run(R"(Esc "F")"), 0);  // start-up stores February's sums
  const double before = ToDouble(books_builder::IndexRecordOf(Read("INDEX.DAT"), 13).expenseTotal);
  EXPECT_EQ(before, -820);
  EXPECT_EQ(Run(R"(F1 Up Enter Enter Enter Esc "100" Enter Esc Esc "F")"), 0);
  const std::vector<MoveRecord> now = books_builder::MovesOf(Read("MOVE.DAT"));
  ASSERT_EQ(now.size(), 40u);
  for (int i = 0; i < 39; ++i) EXPECT_EQ(now[i], moves_[i]) << i;
  EXPECT_EQ(ToDouble(now[39].amount), -100);
  EXPECT_EQ(now[39].month, 2);
  EXPECT_EQ(ToDouble(books_builder::IndexRecordOf(Read("INDEX.DAT"), 13).expenseTotal), -880);
}

}  // namespace
