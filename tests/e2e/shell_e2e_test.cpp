// SPDX-License-Identifier: GPL-3.0-or-later
// The built zorvik run headless with key scripts: whole paths of a user
// from start-up through the main menu.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/shell_books.h"
#include "core/amounts/text_helpers.h"
#include "core/store/index_file.h"
#include "core/store/refresh_data.h"
#include "platform/cp862.h"
#include "screen/hebrew_keymap.h"
#include "screen/io_error.h"
#include "support/headless_fixture.h"
#include "support/screen_texts.h"

namespace {

using shell_books::Moves;

// The _cp texts are CP862 bytes with Hebrew in display order, last letter first. Dumped screens
// are UTF-8, so these texts have to go through Shows or AnyShows; a plain find in a dump would
// miss them.
constexpr std::string_view kIntroFirstLine = "ZORVIK תנכות םע חילצהל דציכ"_cp;
constexpr std::string_view kMenuTitle = "תורשפא רחב"_cp;
constexpr std::string_view kExitQuestion = " (ל/כ) תינכותהמ תאצל"_cp;
constexpr std::string_view kBackupDue = "(F10 - הקוזחת האר)   .םינותנ יוביג עצבל ךילע"_cp;
// The index reminder comes in two halves because the month name stands between them; the test
// joins start, name and end into the full text.
constexpr std::string_view kIndexDueStart = "ךבל תמוצל .ןכדוע םרת ךא םסרופ "_cp;
constexpr std::string_view kIndexDueEnd = " שדוח דדמ"_cp;
constexpr std::string_view kIndexListTitle = "ישדוחה דדמה תמישר"_cp;
constexpr std::string_view kCategoryListTitle = "תויוכיישה תמישר"_cp;

// Gives each test a temporary books directory of its own. A test lays out files with the Put
// helpers, calls Run, then checks screens_ and the files left behind. Several runs in one test
// share the directory, so a later run meets what an earlier one wrote.
class ShellRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable string; dir_ is set only once
    // the directory exists.
    std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-shell-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    dir_ = base;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
  // goes on.
  void Put(const std::string& name, std::string_view bytes) const {
    ASSERT_TRUE(headless_test::WriteWholeFile(Path(name), bytes));
  }
  std::string Read(const std::string& name) const { return headless_test::ReadWholeFile(Path(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // Both files are built from the same list, so the category index agrees with the transactions.
  void PutMoves(const std::vector<MoveRecord>& moves) const {
    Put("MOVE.DAT", books_builder::MoveFileBytes(moves));
    Put("OBJTINDEX.DAT", books_builder::CategoryIndexBytes(moves));
  }
  void PutLauncher(int year, int month, int day) const {
    Put("START.EXE", "launcher");
    ASSERT_TRUE(headless_test::StampFile(Path("START.EXE"), year, month, day));
  }

  // Runs zorvik in the books directory on the given date; returns its exit
  // status and keeps the screens it dumped (the final screen last).
  int Run(const std::string& keys, const std::string& date, const std::string& options = "") {
    // The key script lies among the books, so it is removed again below before a test lists the
    // directory.
    Put("keys.txt", keys);
    // Unsetting the ZORVIK variables keeps the developer's own settings out of the run, and the
    // fixed date makes the results independent of today.
    const std::string line = "cd '" + dir_ +
                             "' && env -u ZORVIK_DIR -u ZORVIK_DATE -u ZORVIK_PRINTER -u ZORVIK_DRIVE_A "
                             "-u ZORVIK_DRIVE_B -u ZORVIK_MONO '" ZORVIK_BIN "' --keys keys.txt --screen "
                             "screens.txt --printer printer.prn --date " +
                             date + " " + options + " >out.txt 2>err.txt </dev/null";
    const int status = std::system(line.c_str());
    // Forgetting the old screens and deleting the dump file after reading keeps a second run in
    // the same test from seeing the first one's screens. printer.prn stays for the test to read.
    screens_.clear();
    const std::string all = Read("screens.txt");
    std::filesystem::remove(Path("screens.txt"));
    std::filesystem::remove(Path("keys.txt"));
    std::filesystem::remove(Path("out.txt"));
    std::filesystem::remove(Path("err.txt"));
    size_t at = 0;
    // Dumps follow one another without a separator, 25 lines each, so 50 lines become two screens.
    while (at < all.size()) {
      std::string screen;
      for (int row = 0; row < 25 && at < all.size(); ++row) {
        const size_t end = all.find('\n', at);
        if (end == std::string::npos) break;
        screen += all.substr(at, end - at + 1);
        at = end + 1;
      }
      screens_.push_back(screen);
    }
    // -1 stands for a shell that did not exit normally; it can equal no real exit status, so a
    // comparison with 0 or 1 fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static bool Shows(const std::string& screen, std::string_view cp862Text) {
    return screen.find(cp862::ToUtf8(cp862Text)) != std::string::npos;
  }
  bool AnyShows(std::string_view cp862Text) const {
    for (const std::string& s : screens_)
      if (Shows(s, cp862Text)) return true;
    return false;
  }
  // Row (1..25) of a dumped screen, as CP862 bytes.
  std::string Row(size_t screen, int row) const {
    // The row is turned back into CP862 so that one byte is one screen column and substr can cut
    // by column. A missing screen gives an empty row, on which substr with a later start throws,
    // so tests assert the number of screens first.
    if (screen >= screens_.size()) return {};
    const std::string& s = screens_[screen];
    size_t at = 0;
    for (int r = 1; r < row; ++r) at = s.find('\n', at) + 1;
    return cp862::FromUtf8(s.substr(at, s.find('\n', at) - at));
  }
  // A set makes the comparison independent of the order in which the directory is listed.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  }

  std::string dir_;
  // Screens of the latest Run only, as UTF-8 with line ends; the final screen is last, so four
  // dumps give five entries.
  std::vector<std::string> screens_;
};

TEST_F(ShellRun, FirstStartInAnEmptyDirectory) {
  // The introduction, START.EXE reported missing, the menu, the exit question.
  EXPECT_EQ(Run("dump Space dump Esc dump Esc dump \"F\"", "2024-03-15"), 0);
  ASSERT_EQ(screens_.size(), 5u);
  EXPECT_TRUE(Shows(screens_[0], kIntroFirstLine));
  EXPECT_TRUE(Shows(screens_[1], IOErrorMessage(2)));
  EXPECT_TRUE(Shows(screens_[2], kMenuTitle));
  EXPECT_TRUE(Shows(screens_[3], kExitQuestion));
  EXPECT_FALSE(AnyShows(kBackupDue));
  EXPECT_FALSE(AnyShows(kIndexDueStart));

  // Beside the two data files only the lock file of the books and the mark
  // of books left whole.
  EXPECT_EQ(Files(), (std::set<std::string>{"INDEX.DAT", "OBJECT.LST", "ZORVIK.LCK", "ZORVIK.OK"}));
  EXPECT_EQ(Read("INDEX.DAT").size(), 5543u);
  EXPECT_EQ(Read("OBJECT.LST"), books_builder::CategoryFileBytes());
  // Record 0's year packs the day the file was made: 24 + 15 * 1000.
  std::string expected = books_builder::IndexFileBytes(2024, 3);
  // The packed year is stored low byte first: 15024 is 0x3AB0, so the file starts with B0 3A.
  // Every other byte must match the builder's table for March 2024.
  expected[0] = static_cast<char>(PackBaseYear(2024, 15) & 0xFF);
  expected[1] = static_cast<char>(PackBaseYear(2024, 15) >> 8);
  EXPECT_EQ(Read("INDEX.DAT"), expected);
}

struct CountCase {
  int transactions;
  bool introduction;
};

class ShellRunIntroduction : public ShellRun, public ::testing::WithParamInterface<CountCase> {};

// Both sides of the limit: 30 transactions still bring the introduction, 31 go straight to the
// menu. The same keys end both runs, so each gives one dump and the final screen.
TEST_P(ShellRunIntroduction, UpTo30Transactions) {
  Put("INDEX.DAT", books_builder::IndexFileBytes(2024, 1));
  PutLauncher(2024, 3, 10);
  PutMoves(Moves(GetParam().transactions, 2024, 3, 2));
  // Space closes the introduction, or moves the bar in the menu.
  EXPECT_EQ(Run("dump Space Esc \"F\"", "2024-03-10"), 0);
  ASSERT_EQ(screens_.size(), 2u);
  EXPECT_EQ(Shows(screens_[0], kIntroFirstLine), GetParam().introduction);
  EXPECT_EQ(Shows(screens_[0], kMenuTitle), !GetParam().introduction);
}

INSTANTIATE_TEST_SUITE_P(Boundary, ShellRunIntroduction,
                         ::testing::Values(CountCase{30, true}, CountCase{31, false}));

struct BackupCase {
  int days;
  bool reminded;
};

class ShellRunBackup : public ShellRun, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(ShellRunBackup, ReminderAfter31Days) {
  Put("INDEX.DAT", books_builder::IndexFileBytes(2023, 6));
  // The launcher's date is counted back from the day of the run: 31 days before 10 March 2024 is 8
  // February, 32 days is 7 February. std::tm counts years from 1900 and months from 0, hence the
  // additions below.
  const std::tm stamp = shell_books::DaysBefore(2024, 3, 10, GetParam().days);
  PutLauncher(stamp.tm_year + 1900, stamp.tm_mon + 1, stamp.tm_mday);
  // 31 transactions are just enough to skip the introduction, so the first Esc already reaches the
  // menu.
  PutMoves(Moves(31, 2024, 3, 2));
  // The keys ask for no dump; apart from the final screen, what AnyShows searches comes from
  // --dump-delays.
  EXPECT_EQ(Run("Esc \"F\"", "2024-03-10", "--dump-delays"), 0);
  EXPECT_EQ(AnyShows(kBackupDue), GetParam().reminded);
}

INSTANTIATE_TEST_SUITE_P(Days, ShellRunBackup, ::testing::Values(BackupCase{31, false}, BackupCase{32, true}));

struct IndexCase {
  const char* date;
  int year, month, day;
  // The month the reminder must name, which is the one before the run's month: 2 for 16 March, 12
  // for 16 January. 0 equals no month in the loop, so then none may appear.
  int named;  // 0: none
};

class ShellRunIndexReminder : public ShellRun, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(ShellRunIndexReminder, AfterThe15th) {
  const IndexCase& c = GetParam();
  Put("INDEX.DAT", books_builder::IndexFileBytes(2023, 6));
  // A launcher dated the day of the run is 0 days old, which keeps the backup reminder out of this
  // test.
  PutLauncher(c.year, c.month, c.day);
  PutMoves(Moves(31, c.year, c.month, 1));
  EXPECT_EQ(Run("Esc \"F\"", c.date, "--dump-delays"), 0);
  // All twelve names are tried, so a reminder for the wrong month fails as well as a missing one.
  for (int month = 1; month <= 12; ++month) {
    const std::string text =
        std::string(kIndexDueStart) + std::string(MonthName(month)) + std::string(kIndexDueEnd);
    EXPECT_EQ(AnyShows(text), month == c.named) << month;
  }
}

INSTANTIATE_TEST_SUITE_P(Days, ShellRunIndexReminder,
                         ::testing::Values(IndexCase{"2024-03-15", 2024, 3, 15, 0},
                                           IndexCase{"2024-03-16", 2024, 3, 16, 2},
                                           IndexCase{"2024-01-16", 2024, 1, 16, 12}));

struct ExitCase {
  const char* keys;
  bool menuAfterwards;
};

class ShellRunExit : public ShellRun, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ShellRunExit, OnlyFLeaves) {
  Put("INDEX.DAT", books_builder::IndexFileBytes(2024, 1));
  PutLauncher(2024, 3, 10);
  PutMoves(Moves(31, 2024, 3, 2));
  // The added keys serve the cases that return to the menu: they dump it and then leave. Where the
  // case's own keys have already left, they go unused, and the status is 0 either way.
  EXPECT_EQ(Run(std::string(GetParam().keys) + " dump Esc \"F\"", "2024-03-10"), 0);
  if (GetParam().menuAfterwards) {
    ASSERT_EQ(screens_.size(), 2u);
    EXPECT_TRUE(Shows(screens_[0], kMenuTitle));
    EXPECT_FALSE(Shows(screens_[0], kExitQuestion));
  } else {
    EXPECT_EQ(screens_.size(), 1u);  // the final screen only: the dump was never reached
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ShellRunExit,
                         ::testing::Values(ExitCase{"Esc \"F\"", false}, ExitCase{"Esc Esc", true},
                                           ExitCase{"Esc \"w\"", true}));

TEST_F(ShellRun, AltF1ShowsHelpPage2AndRunsNothing) {
  Put("INDEX.DAT", books_builder::IndexFileBytes(2024, 1));
  PutLauncher(2024, 3, 10);
  PutMoves(Moves(31, 2024, 3, 2));
  Put("HELP.DOC", shell_books::HelpFileBytes(10));
  EXPECT_EQ(Run("dump Alt+F1 dump Esc dump Esc \"F\"", "2024-03-10"), 0);
  ASSERT_EQ(screens_.size(), 4u);
  EXPECT_NE(screens_[1].find(shell_books::HelpPageTitle(2)), std::string::npos);
  // Closing the help must restore the menu exactly, so the whole screens are compared.
  EXPECT_EQ(screens_[2], screens_[0]);
  EXPECT_FALSE(Exists("REMAINDER.DAT"));
}

TEST_F(ShellRun, BalanceEnteredAndLeft) {
  Put("INDEX.DAT", books_builder::IndexFileBytes(2024, 1));
  PutLauncher(2024, 3, 10);
  PutMoves(Moves(40, 2024, 3, 2));
  EXPECT_EQ(Run("F8 Esc Esc \"F\"", "2024-03-10"), 0);
  EXPECT_FALSE(Exists("REMAINDER.DAT"));
  EXPECT_EQ(Run("F8 \"1234.5\" Enter Esc \"F\"", "2024-03-10"), 0);
  const std::string balance = Read("REMAINDER.DAT");
  // The size is asserted before decoding because the decoder gets a bare pointer without a length.
  ASSERT_EQ(balance.size(), 8u);
  RemainderRecord r = DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(balance.data()));
  EXPECT_EQ(ToDouble(r.balance), 1234.5);
  // The balance remembers how many transactions there were when it was entered, here the 40 put
  // above.
  EXPECT_EQ(r.recordCount, 40);
}

TEST_F(ShellRun, IndexListPagesAndTakesAValue) {
  Put("INDEX.DAT", books_builder::IndexFileBytes(2022, 1));
  PutLauncher(2024, 7, 10);
  // Months count from 0 at January 2022, so June 2024 is 24 + 5 = 29. The page holds twelve
  // months, 18 to 29, on rows 12 to 23; four Downs from its top reach month 22, November 2023, on
  // row 16. PgDn moves twelve months on, to June 2025.
  PutMoves(Moves(31, 2024, 7, 2));
  // The page ends with month 29 (June 2024); item 5 is month 22.
  EXPECT_EQ(Run("F6 dump PgDn dump PgUp Down Down Down Down Enter \"1.5\" Enter dump Esc Esc \"F\"",
                "2024-07-10"),
            0);
  ASSERT_EQ(screens_.size(), 4u);
  EXPECT_TRUE(Shows(screens_[0], kIndexListTitle));
  const std::string june = PadLeft(MonthName(6), 13) + "   6/2024";
  const std::string june2025 = PadLeft(MonthName(6), 13) + "   6/2025";
  EXPECT_EQ(Row(0, 23).substr(42, 22), june);
  EXPECT_EQ(Row(1, 23).substr(42, 22), june2025);
  EXPECT_EQ(Row(2, 16).substr(34, 30), "  1.5000" + PadLeft(MonthName(11), 13) + "  11/2023");

  const IndexRecord r = books_builder::IndexRecordOf(Read("INDEX.DAT"), 22);
  EXPECT_EQ(ToDouble(r.indexChange), ToDouble(ToReal48(1.5)));
  EXPECT_EQ(r.year, 2023);
  EXPECT_EQ(r.month, 11);
}

TEST_F(ShellRun, CategoryRenamedWithThreeLetters) {
  Put("INDEX.DAT", books_builder::IndexFileBytes(2024, 1));
  Put("OBJECT.LST", books_builder::CategoryFileBytes({{7, "abcdefghij"}}));
  PutLauncher(2024, 3, 10);
  PutMoves(Moves(31, 2024, 3, 2));
  // The bar starts on category 1, so six Downs reach 7, which is row 10 of the screen.
  EXPECT_EQ(Run("F7 Down Down Down Down Down Down F3 \"xyz\" Enter dump Esc Esc \"F\"", "2024-03-10"), 0);
  // The three typed letters replace the last three of the ten: "abcdefg" stays, and x, y, z follow
  // in reverse order, each mapped to its Hebrew key, because names are stored in display order.
  // The length remains 10.
  std::string renamed = "abcdefg";
  for (char c : std::string("zyx")) renamed += static_cast<char>(HebrewKeyMap(static_cast<uint8_t>(c)));
  const ObjectName name = books_builder::NameOf(Read("OBJECT.LST"), 7);
  EXPECT_EQ(name.length, 10);
  EXPECT_EQ(NameText(name), renamed);
  ASSERT_EQ(screens_.size(), 2u);
  EXPECT_TRUE(Shows(screens_[0], kCategoryListTitle));
  EXPECT_EQ(Row(0, 10).substr(50, 15), renamed + "    7");
}

TEST_F(ShellRun, CategoryNamesPrinted) {
  Put("INDEX.DAT", books_builder::IndexFileBytes(2024, 1));
  Put("OBJECT.LST", books_builder::CategoryFileBytes({{3, "SHALOM"}, {50, "abcdefghij"}}));
  PutLauncher(2024, 3, 10);
  PutMoves(Moves(31, 2024, 3, 2));
  EXPECT_EQ(Run("F7 Alt+P Esc Esc \"F\"", "2024-03-10"), 0);
  const std::string printed = Read("printer.prn");
  const std::string top = PadLeft("┌──────────────┐"_cp, 58) + "\r\n";
  const std::string bottom = PadLeft("└──────────────┘"_cp, 58) + "\r\n";
  const size_t from = printed.find(top);
  const size_t to = printed.find(bottom);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // Everything between the borders is compared, so a line for an unnamed category would fail.
  // Inside the frame are 14 columns, ten for the right-aligned name and four for the number; with
  // its sides a row is 16 wide and ends at column 58.
  const std::string rows = printed.substr(from + top.size(), to - from - top.size());
  const std::string side = std::string("│"_cp);
  EXPECT_EQ(rows, PadLeft(side + "    SHALOM   3" + side, 58) + "\r\n" +
                      PadLeft(side + "abcdefghij  50" + side, 58) + "\r\n");
  // A form feed and a line end close the printout, and nothing may follow them.
  EXPECT_EQ(printed.substr(to + bottom.size()), "\x0C\r\n");
}

TEST_F(ShellRun, DateOutsideTheMonthTableStopsWithStatus1) {
  const std::string index = books_builder::IndexFileBytes(2024, 3);
  Put("INDEX.DAT", index);
  // The four extra bytes leave a broken tail on the file; finding it unchanged afterwards shows
  // that the run stopped without touching the transactions.
  const std::string moves = books_builder::MoveFileBytes(Moves(40, 2024, 3, 2)) + "torn";
  Put("MOVE.DAT", moves);
  EXPECT_EQ(Run("dump Space", "2024-02-20"), 1);
  ASSERT_EQ(screens_.size(), 2u);
  EXPECT_TRUE(Shows(screens_[0], screen_texts::kTodayBeforeBaseMonth));
  // Neither the category file, the lock file nor the mark of whole books has been made, unlike
  // after a normal first start.
  EXPECT_EQ(Files(), (std::set<std::string>{"INDEX.DAT", "MOVE.DAT"}));
  EXPECT_EQ(Read("INDEX.DAT"), index);
  EXPECT_EQ(Read("MOVE.DAT"), moves);

  Put("INDEX.DAT", "\x07");
  // This date lies inside the table's former range, so the stop comes from the one-byte file and
  // not from the date.
  EXPECT_EQ(Run("dump Space", "2024-03-20"), 1);
  ASSERT_FALSE(screens_.empty());
  EXPECT_TRUE(Shows(screens_[0], screen_texts::kIndexFileDamaged));
  EXPECT_EQ(Read("INDEX.DAT"), "\x07");
}

}  // namespace
