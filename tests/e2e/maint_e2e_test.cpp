// SPDX-License-Identifier: GPL-3.0-or-later
// The built programs run headless through whole maintenance paths: backup
// and restore with directories standing for the diskette drives, the
// system diskette, the date-entry batch file, the index-linking switch,
// and the launcher.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/maint_fixture.h"
#include "app/maintenance/backup_restore.h"
#include "app/maintenance/system_diskette.h"
#include "platform/cp862.h"
#include "support/headless_fixture.h"
#include "support/screen_texts.h"
#include "zorvik_version.h"

namespace {

using maint_test::CurrentBooks;
using maint_test::kFour;
using maint_test::OlderBooks;

// Text searched for on the dumped screens, in visual order and CP862 bytes; it has to go through
// cp862::ToUtf8 before it can match a dump, which is UTF-8.
constexpr std::string_view kMaintenanceOn = "   ON  - דדמ ידומצ םינותנ - F1"_cp;
constexpr std::string_view kNotLinked = "דדמ דומצ אל "_cp;

// Each test gets a temporary directory whose A and B stand for the drives. Run starts a program in
// books_ and refills screens_, so checks on screens must come before the next Run.
class MaintRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-maint-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs the string's own buffer.
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    dir_ = base;
    // The books lie beside A and B unless a test moves books_; it must do so before putting any
    // files, since Path follows books_.
    books_ = dir_;
    std::filesystem::create_directory(dir_ + "/A");
    std::filesystem::create_directory(dir_ + "/B");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return books_ + "/" + name; }
  // The ASSERT leaves this helper only: a failed write marks the test failed, but the caller goes
  // on.
  void Put(const std::string& path, std::string_view bytes) const {
    ASSERT_TRUE(headless_test::WriteWholeFile(path, bytes)) << path;
  }
  std::string Read(const std::string& path) const { return headless_test::ReadWholeFile(path); }

  // The four data files in a directory; a launcher dated long ago.
  void PutBooks(const maint_test::Books& b, const std::string& where) const {
    for (std::string_view name : kFour) Put(where + "/" + std::string(name), b.Of(name));
  }
  // The category bytes in step with the transactions, so start-up has
  // nothing to repair.
  void PutCategoryIndex(std::string_view bytes) const { Put(Path("OBJTINDEX.DAT"), bytes); }
  void PutCurrentBooks() const {
    PutBooks(CurrentBooks(), books_);
    PutCategoryIndex("\x05\x06\x07");
    PutLauncher();
  }
  void PutLauncher() const {
    Put(Path("START.EXE"), "launcher");
    // A date far from the --date of every run, so a launcher restamped by a backup differs from an
    // untouched one.
    Stamp(Path("START.EXE"), 2020, 1, 2);
  }
  static void Stamp(const std::string& path, int y, int m, int d) {
    ASSERT_TRUE(headless_test::StampFile(path, y, m, d));
  }
  static std::tm StampOf(const std::string& path) {
    const auto ft = std::filesystem::last_write_time(path);
    // Carries the file clock's time over to the system clock by its distance from now. The two
    // clocks are read a moment apart, which is close enough for the calendar date the tests check.
    const auto sys = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        ft - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t t = std::chrono::system_clock::to_time_t(sys);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
  }

  // Runs a program headless in the books directory; returns its status and
  // keeps the dumped screens.
  int Run(const char* program, const std::string& keys, const std::string& options = "") {
    Put(dir_ + "/keys.txt", keys);
    // The env -u options keep the caller's own ZORVIK settings out of the run. Paths stand in
    // single quotes, and the program's output is dropped, so a test sees only the status, the
    // screens and the files.
    const std::string line = "cd '" + books_ +
                             "' && env -u ZORVIK_DIR -u ZORVIK_DATE -u ZORVIK_PRINTER "
                             "-u ZORVIK_DRIVE_A -u ZORVIK_DRIVE_B -u ZORVIK_MONO '" +
                             program + "' --keys '" + dir_ + "/keys.txt' --screen '" + dir_ +
                             "/screens.txt' --printer off --date 2024-03-15 --drive-a '" + dir_ +
                             "/A' --drive-b '" + dir_ + "/B' " + options + " >/dev/null 2>&1 </dev/null";
    const int status = std::system(line.c_str());
    screens_.clear();
    const std::string all = Read(dir_ + "/screens.txt");
    // Removed after reading, so that the next run cannot be judged by these screens.
    std::filesystem::remove(dir_ + "/screens.txt");
    std::filesystem::remove(dir_ + "/keys.txt");
    std::size_t at = 0;
    // Every 25 lines make one entry, line ends kept. An attribute dump is also 25 lines and so
    // becomes an entry of its own.
    while (at < all.size()) {
      std::string screen;
      for (int row = 0; row < 25 && at < all.size(); ++row) {
        const std::size_t end = all.find('\n', at);
        if (end == std::string::npos) break;
        screen += all.substr(at, end - at + 1);
        at = end + 1;
      }
      screens_.push_back(screen);
    }
    // An end without an exit status gives -1, which no expected status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Zorvik(const std::string& keys, const std::string& options = "") {
    return Run(ZORVIK_BIN, keys, options);
  }
  bool AnyShows(std::string_view cp862Text) const {
    const std::string utf8 = cp862::ToUtf8(cp862Text);
    for (const std::string& s : screens_)
      if (s.find(utf8) != std::string::npos) return true;
    return false;
  }
  // Counts screens, not occurrences: a screen that holds the text twice adds one.
  int CountShowing(std::string_view cp862Text) const {
    const std::string utf8 = cp862::ToUtf8(cp862Text);
    int n = 0;
    for (const std::string& s : screens_) n += s.find(utf8) != std::string::npos;
    return n;
  }
  // The four files of two directories byte for byte (start-up stores the
  // month sums in INDEX.DAT, so the books are compared as they are now).
  void ExpectSameFiles(const std::string& a, const std::string& b) {
    for (std::string_view name : kFour) {
      const std::string x = Read(a + "/" + std::string(name));
      // Without this, a file missing or empty on both sides could pass as equal.
      EXPECT_FALSE(x.empty()) << name;
      EXPECT_TRUE(x == Read(b + "/" + std::string(name))) << name;
    }
  }
  void ExpectBooksIn(const maint_test::Books& b, const std::string& where, bool withIndex = true) {
    for (std::string_view name : kFour) {
      // Start-up writes month sums into INDEX.DAT, so after a run it need not equal the bytes
      // first put there.
      if (!withIndex && name == "INDEX.DAT") continue;
      EXPECT_TRUE(Read(where + "/" + std::string(name)) == b.Of(name)) << where << " " << name;
    }
  }

  std::string dir_;
  std::string books_;
  std::vector<std::string> screens_;
};

// Few transactions: the introduction takes the first key (Space). Main menu
// F10, maintenance F2, a key at the prompt; Esc Esc and yes leave.
TEST_F(MaintRun, BackupFromCLandsInA) {
  PutCurrentBooks();

  // The script has no dump key; the message is looked for among the screens that --dump-delays
  // brings.
  EXPECT_EQ(Zorvik("Space F10 F2 \"x\" Esc Esc \"F\"", "--dump-delays"), 0);

  EXPECT_TRUE(AnyShows(screen_texts::kBackupDone));
  ExpectSameFiles(books_, dir_ + "/A");
  // INDEX.DAT is left out here; the comparison above already holds it against the books as they
  // are now.
  ExpectBooksIn(CurrentBooks(), dir_ + "/A", false);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/B/MOVE.DAT"));
  const std::tm stamp = StampOf(Path("START.EXE"));
  EXPECT_EQ(stamp.tm_year + 1900, 2024);
  EXPECT_EQ(stamp.tm_mon + 1, 3);
  EXPECT_EQ(stamp.tm_mday, 15);
}

TEST_F(MaintRun, BackupFromALandsInB) {
  // Books kept under the directory of drive A must be backed up to the other drive, B.
  books_ = dir_ + "/A/BOOKS";
  std::filesystem::create_directory(books_);
  PutCurrentBooks();

  EXPECT_EQ(Zorvik("Space F10 F2 \"x\" Esc Esc \"F\""), 0);

  ExpectSameFiles(books_, dir_ + "/B");
  EXPECT_EQ(StampOf(Path("START.EXE")).tm_mday, 15);
}

TEST_F(MaintRun, MissingDriveDirectoryGivesTheNotReadyMessageAndThePromptAgain) {
  PutCurrentBooks();
  std::filesystem::remove_all(dir_ + "/A");

  // Two keys make two attempts, and each must give the message. One Esc more than after a finished
  // backup is needed to leave the prompt.
  EXPECT_EQ(Zorvik("Space F10 F2 \"x\" \"y\" dump Esc Esc Esc \"F\"", "--dump-delays"), 0);

  EXPECT_EQ(CountShowing(screen_texts::kDriveNotReady), 2);
  EXPECT_TRUE(AnyShows("יוביגה תליחתל םישקמה דחא לע ץחלו A ןנוכל יוביג טקסיד סנכה"_cp));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/A"));
  // A backup that failed must not restamp the launcher: it keeps its year 2020.
  EXPECT_EQ(StampOf(Path("START.EXE")).tm_year + 1900, 2020);
}

TEST_F(MaintRun, RestoreNoDoesNothingAndYesTwiceReplacesAndRebuilds) {
  PutCurrentBooks();
  PutBooks(OlderBooks(), dir_ + "/A");

  // The key k answers no and f yes. In the second run f is the first yes, x passes the diskette
  // prompt and F is the second yes.
  EXPECT_EQ(Zorvik("Space F10 F5 \"k\" Esc Esc \"F\""), 0);
  ExpectBooksIn(CurrentBooks(), books_, false);
  EXPECT_EQ(Read(Path("OBJTINDEX.DAT")), "\x05\x06\x07");

  EXPECT_EQ(Zorvik("Space F10 F5 \"f\" \"x\" \"F\" Esc Esc \"F\"", "--dump-delays"), 0);
  EXPECT_TRUE(AnyShows(screen_texts::kRestoreDone));
  ExpectBooksIn(OlderBooks(), books_, false);
  // Two bytes in place of three: rebuilt from the restored transactions, not left over from the
  // current books.
  EXPECT_EQ(Read(Path("OBJTINDEX.DAT")), "\x05\x09");
  // January's totals are stored again from the restored transactions.
  const std::string index = Read(Path("INDEX.DAT"));
  // The size is asserted first because substr throws when its start lies past the end.
  ASSERT_EQ(index.size(), 5543u);
  // The low byte comes first, so 01 00 reads as 1. The explicit length 2 keeps the zero byte, at
  // which a plain literal would end.
  EXPECT_EQ(index.substr(21, 2), std::string("\x01\x00", 2));  // January's last record: 1
}

TEST_F(MaintRun, BlankDisketteRepeatsItsMessageUntilEsc) {
  PutCurrentBooks();

  // Drive A exists but is empty. Each of the three x keys tries again and brings the message once
  // more.
  EXPECT_EQ(Zorvik("Space F10 F5 \"f\" \"x\" \"x\" \"x\" Esc Esc Esc \"F\"", "--dump-delays"), 0);

  EXPECT_EQ(CountShowing(screen_texts::kNotBackupDiskette), 3);
  ExpectBooksIn(CurrentBooks(), books_, false);
}

TEST_F(MaintRun, ClockQuestionWritesTheBatchFile) {
  PutCurrentBooks();
  struct Case {
    const char* key;
    const char* file;
  };
  // The k answer runs first, so the longer file it writes must then be replaced whole by the
  // shorter one. A key that is neither answer, z, gives the same file as f.
  for (const Case c : {Case{"\"k\"", "DATE\r\nSTART\r\n"}, Case{"\"f\"", "START\r\n"},
                       Case{"\"z\"", "START\r\n"}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Zorvik(std::string("Space F10 F6 ") + c.key + " Esc Esc \"F\""), 0);
    EXPECT_EQ(Read(Path("AUTOEXEC.BAT")), c.file);
  }
}

TEST_F(MaintRun, SystemDisketteHoldsTheProgramAndTheDefaultCategories) {
  PutCurrentBooks();
  Put(Path("ZORVIK.EXE"), "main program");
  Put(Path("HELP.DOC"), "help");
  Put(Path("AUTOEXEC.BAT"), "START\r\n");

  EXPECT_EQ(Zorvik("Space F10 F4 \"x\" Esc Esc \"F\""), 0);

  for (const char* name : {"START.EXE", "ZORVIK.EXE", "HELP.DOC", "AUTOEXEC.BAT"})
    EXPECT_EQ(Read(dir_ + "/A/" + name), Read(Path(name))) << name;
  const std::string list = Read(dir_ + "/A/OBJECT.LST");
  // 101 records of 11 bytes, 1111 in all. Each is a length byte, here 10, and ten characters, so
  // category 3 starts at byte 33 and category 14, a blank name, at 154.
  ASSERT_EQ(list.size(), 1111u);
  EXPECT_EQ(list.substr(3 * 11, 11), "\x0a" + std::string("     ןופלט"_cp));
  EXPECT_EQ(list.substr(14 * 11, 11), "\x0a" + std::string(10, ' '));
}

// Linking switched off shows on the next report beside its title.
TEST_F(MaintRun, LinkingOffShowsOnTheNextReport) {
  PutCurrentBooks();

  // The first dump shows the menu before F1 switches linking off, the second the report opened
  // after it.
  EXPECT_EQ(Zorvik("Space F10 dump F1 Esc F2 dump Esc Esc \"F\""), 0);

  ASSERT_GE(screens_.size(), 2u);
  EXPECT_NE(screens_[0].find(cp862::ToUtf8(kMaintenanceOn)), std::string::npos);
  EXPECT_NE(screens_[1].find(cp862::ToUtf8(kNotLinked)), std::string::npos) << screens_[1];
}

TEST_F(MaintRun, LauncherWithoutZorvikShowsItsBoxAndEndsWithZero) {
  EXPECT_EQ(Run(START_BIN, "", "--attrs"), 0);

  ASSERT_EQ(screens_.size(), 2u);  // the final screen and its attributes
  // Splits a dump into rows without their line ends; screen row 1 is at index 0.
  auto rowsOf = [](const std::string& screen) {
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = screen.find('\n', at)) != std::string::npos; at = end + 1)
      rows.push_back(screen.substr(at, end - at));
    return rows;
  };
  const std::vector<std::string> rows = rowsOf(screens_[0]);
  const std::vector<std::string> attrs = rowsOf(screens_[1]);
  ASSERT_EQ(rows.size(), 25u);
  ASSERT_EQ(attrs.size(), 25u);
  for (int row = 1; row <= 9; ++row) {
    // Back in CP862 one byte is one cell, so byte offsets are columns; in UTF-8 the frame's
    // characters take several bytes each.
    const std::string bytes = cp862::FromUtf8(rows[row - 1]);
    const std::string_view edges = row == 1   ? "╔╗"_cp
                                   : row == 9 ? "╚╝"_cp
                                   : row == 3 || row == 6 ? "╟╢"_cp
                                                          : "║║"_cp;
    // The box is 26 cells wide, so its edges are columns 0 and 25; rows 3 and 6 carry the dividing
    // lines.
    EXPECT_EQ(bytes.substr(0, 1) + bytes.substr(25, 1), edges) << row;
    std::string boxAttrs;
    // The attribute dump has two hex digits a cell: 26 cells fill the first 52 characters of a
    // row.
    for (int c = 0; c < 26; ++c) boxAttrs += "1f";
    EXPECT_EQ(attrs[row - 1].substr(0, 52), boxAttrs) << row;
  }
  // The shadow: two cells right of the box from row 2, and row 10 below it.
  for (int row = 2; row <= 9; ++row) {
    EXPECT_EQ(cp862::FromUtf8(rows[row - 1]).substr(26, 3), "\xB1\xB1 ") << row;
    EXPECT_EQ(attrs[row - 1].substr(52, 6), "666607") << row;
  }
  // The bottom shadow starts one column in: a blank, 27 shaded cells in columns 1 to 27, and a
  // blank, 29 in all. Their attributes take 58 digits.
  EXPECT_EQ(cp862::FromUtf8(rows[9]).substr(0, 29), " " + std::string(27, '\xB1') + " ");
  std::string shadowAttrs = "07";
  for (int c = 0; c < 27; ++c) shadowAttrs += "66";
  EXPECT_EQ(attrs[9].substr(0, 58), shadowAttrs + "07");
  EXPECT_EQ(attrs[0].substr(52, 4), "0707");  // nothing right of row 1
  // The _cp on the last piece applies to the whole joined literal, so the version from the macro
  // is converted with the rest and the expected text follows it.
  constexpr std::string_view kVersionText = " ZORVIK הסרג " ZORVIK_VERSION ""_cp;
  EXPECT_EQ(cp862::FromUtf8(rows[1]).substr(1, kVersionText.size()), kVersionText);
}

}  // namespace
