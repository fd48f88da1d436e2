// SPDX-License-Identifier: GPL-3.0-or-later
// Backing the data up to the diskette drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/maintenance/backup_restore.h"
#include "app/maintenance/copy_file.h"
#include "app/maintenance/diskette.h"
#include "maint_fixture.h"
#include "platform/files.h"
#include "support/fault_plan.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"
#include "support/screen_texts.h"

namespace {

using maint_test::CurrentBooks;
using maint_test::OlderBooks;

class BackupTest : public MaintTest {
 protected:
  void SetUp() override {
    MaintTest::SetUp();
    DumpDelays(true);
    WriteBooks(CurrentBooks());
    WriteLauncher();
  }
  static std::string Prompt(char drive) {
    return std::string("יוביגה תליחתל םישקמה דחא לע ץחלו "_cp) + drive +
           std::string(" ןנוכל יוביג טקסיד סנכה"_cp);
  }
  const std::vector<std::string> kFourSorted = {"INDEX.DAT", "MOVE.DAT", "OBJECT.LST",
                                                "REMAINDER.DAT"};
};

TEST_F(BackupTest, CopiesTheFourFilesToAAndStampsTheLauncherWithToday) {
  SetDate(2024, 5, 20);
  ReadToday();
  Keys("dump \"x\"");

  BackupData();

  EXPECT_TRUE(DumpShows(Prompt('A')));
  EXPECT_EQ(FilesIn("A"), kFourSorted);
  ExpectBooks(CurrentBooks(), "A:");
  ExpectBooks(CurrentBooks());  // the books themselves are untouched
  ExpectStamp("START.EXE", 2024, 5, 20);
  EXPECT_TRUE(DumpShows(screen_texts::kBackupDone));
  // Drive A's folder lies in the books: the backup is on their disk, and
  // the program says so (the one bell of the run).
  EXPECT_TRUE(DumpShows("הרוצתה ץבוקב םיעבוק ןנוכה תא .םינותנה לש קסיד ותואב A ןנוכ :הרהזא"_cp));
  EXPECT_EQ(LastKey, 'x');
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(EscKeysFed(), 0);
  EXPECT_EQ(StackDepth, 0);
}

// A drive folder on another file system (a stick, a second disk) gets the
// backup without the warning.
TEST_F(BackupTest, DriveOnAnotherDiskGetsNoWarning) {
  std::string other = "/dev/shm/zorvik-drive-XXXXXX";
  if (mkdtemp(other.data()) == nullptr) GTEST_SKIP() << "no /dev/shm to stand for another disk";
  SetDriveDirectory('A', other);
  if (DriveOnBooksDisk('A')) {
    std::filesystem::remove_all(other);
    GTEST_SKIP() << "/dev/shm is on the books' file system here";
  }
  Keys("\"x\"");
  BackupData();
  EXPECT_TRUE(DumpShows(screen_texts::kBackupDone));
  EXPECT_FALSE(DumpShows(SameDiskText('A')));
  EXPECT_EQ(Bells(), 0);
  EXPECT_TRUE(std::filesystem::exists(other + "/MOVE.DAT"));
  SetDriveDirectory('A', BooksDir() + "/A");
  std::filesystem::remove_all(other);
}

TEST_F(BackupTest, ReplacesAnOlderBackup) {
  WriteBooks(OlderBooks(), "A:");
  WriteFileBytes("A:NOTES.TXT", "the user's own");
  Keys("Enter");

  BackupData();

  ExpectBooks(CurrentBooks(), "A:");
  EXPECT_EQ(ReadFileBytes("A:NOTES.TXT"), "the user's own");
  ExpectStamp("START.EXE", 2024, 3, 15);
}

// The diskette drive follows the current drive: A: when the books are on
// C: or B:, B: when they are on A:.
TEST_F(BackupTest, DiskettesDriveFollowsTheCurrentDrive) {
  EXPECT_EQ(DisketteDrive(), 'A');

  SetDriveDirectory('B', BooksDir());
  EXPECT_EQ(CurrentDrive(), 'B');
  EXPECT_EQ(DisketteDrive(), 'A');
  SetDriveDirectory('B', BooksDir() + "/B");

  SetDriveDirectory('A', BooksDir());
  ASSERT_EQ(CurrentDrive(), 'A');
  EXPECT_EQ(DisketteDrive(), 'B');
  Keys("dump \"x\"");

  BackupData();

  EXPECT_TRUE(DumpShows(Prompt('B')));
  EXPECT_EQ(FilesIn("B"), kFourSorted);
  ExpectBooks(CurrentBooks(), "B:");
  ExpectStamp("START.EXE", 2024, 3, 15);
}

TEST_F(BackupTest, DriveNotReadyShowsItsMessageAndAsksAgainUntilEsc) {
  std::filesystem::remove_all(BooksDir() + "/A");
  Keys("\"x\" \"y\" Esc");

  BackupData();

  EXPECT_EQ(DumpsShowing(screen_texts::kDriveNotReady), 2);
  EXPECT_EQ(Bells(), 2);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(LastKey, 27);
  EXPECT_FALSE(std::filesystem::exists(BooksDir() + "/A"));
  ExpectStamp("START.EXE", 2020, 1, 2);
  EXPECT_FALSE(DumpShows(screen_texts::kBackupDone));
}

TEST_F(BackupTest, EscAtThePromptCopiesNothing) {
  Keys("Esc");

  BackupData();

  EXPECT_TRUE(FilesIn("A").empty());
  ExpectStamp("START.EXE", 2020, 1, 2);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(StackDepth, 0);
}

// A backup that fails part way leaves the previous backup whole, does not
// stamp the launcher (the start-up reminder would take it for a backup) and
// says that it was not completed.
TEST_F(BackupTest, FailedCopyLeavesThePreviousBackupAndNoStamp) {
  WriteBooks(OlderBooks(), "A:");
  Keys("\"x\" Esc");
  InjectFileFault(FileStep::Write, 3, 101);  // the third file's only write

  BackupData();

  ExpectBooks(OlderBooks(), "A:");
  EXPECT_EQ(FilesIn("A"), kFourSorted);  // no temporaries left
  ExpectStamp("START.EXE", 2020, 1, 2);
  EXPECT_TRUE(DumpShows(screen_texts::kBackupNotDone));
  EXPECT_FALSE(DumpShows(screen_texts::kBackupDone));
  EXPECT_FALSE(KeysRanOut());
}

// The room that counts is the free space and what the old backup gives back.
TEST_F(BackupTest, DisketteWithoutRoomForAllFourIsRefused) {
  WriteBooks(OlderBooks(), "A:");
  std::size_t bytes = 0;
  for (std::string_view name : maint_test::kFour) bytes += CurrentBooks().Of(name).size();
  for (std::string_view name : maint_test::kFour) bytes -= OlderBooks().Of(name).size();
  InjectDiskFree('A', static_cast<int64_t>(bytes) - 1);
  Keys("\"x\" dump \"y\"");

  BackupData();

  EXPECT_TRUE(DumpShows(NoRoomText("A:MOVE.DAT")) || DumpShows(NoRoomText("A:REMAINDER.DAT")));
  ExpectBooks(OlderBooks(), "A:");
  EXPECT_EQ(FilesIn("A"), kFourSorted);
  ExpectStamp("START.EXE", 2020, 1, 2);
  EXPECT_TRUE(DumpShows(screen_texts::kBackupNotDone));
  EXPECT_FALSE(KeysRanOut());

  InjectDiskFree('A', static_cast<int64_t>(bytes));
  Keys("\"x\"");
  BackupData();
  ExpectBooks(CurrentBooks(), "A:");
}

// Before the first balance entry there is no REMAINDER.DAT: the backup is
// whole without it, and an older balance file on the diskette goes, so a
// restore cannot bring back a balance these books never had.
TEST_F(BackupTest, FileTheBooksDoNotHaveIsNotBackedUp) {
  std::filesystem::remove(PathOf("REMAINDER.DAT"));
  WriteBooks(OlderBooks(), "A:");
  Keys("\"x\"");

  BackupData();

  EXPECT_EQ(FilesIn("A"), (std::vector<std::string>{"INDEX.DAT", "MOVE.DAT", "OBJECT.LST"}));
  EXPECT_TRUE(ReadFileBytes("A:MOVE.DAT") == CurrentBooks().move);
  ExpectStamp("START.EXE", 2024, 3, 15);
  EXPECT_TRUE(DumpShows(screen_texts::kBackupDone));
  EXPECT_EQ(EscKeysFed(), 0);
}

TEST_F(BackupTest, MissingLauncherIsReportedAndTheBackupStands) {
  std::filesystem::remove(PathOf("START.EXE"));
  Keys("\"x\" Esc");

  BackupData();

  ExpectBooks(CurrentBooks(), "A:");
  EXPECT_TRUE(DumpShows(screen_texts::kBackupDone));
  EXPECT_FALSE(KeysRanOut());  // the Esc closed the "file not found" report
}

}  // namespace

namespace {

// Two steps of one backup fail. The copies stop at their first failure (a
// temporary copy that cannot be removed after it is not told: the backup's
// failure is the copy's); once every file is on the diskette, the backup
// goes on to stamp the launcher after an old file could not be removed, and
// each failure is told in its own window: the stamp's as it fails, then the
// removal's with the backup's outcome.
TEST_F(BackupTest, TwoFailedStepsAreToldAsTheBackupGoesOn) {
  using fault_plan::Fault;
  struct Case {
    const char* what;
    bool noBalance;  // the books have no REMAINDER.DAT: the diskette's old one goes
    std::vector<Fault> faults;
    std::vector<int> shown;
    std::string_view message;
  };
  const Case cases[] = {
      {"an old file's removal, then the stamp", true,
       {{FileStep::Open, "A:REMAINDER.DAT", 1, 5, true}, {FileStep::Write, "START.EXE", 1, 162}},
       {162, 5}, {}},
      {"a copy, then the removal of its temporary: the copy's", false,
       {{FileStep::Write, "A:INDEX.$$N", 1, 101}, {FileStep::Open, "A:INDEX.$$N", 2, 5, true}},
       {101}, screen_texts::kBackupNotDone},
      {"a copy's write and its close: the write's", false,
       {{FileStep::Write, "A:OBJECT.$$N", 1, 150}, {FileStep::Close, "A:OBJECT.$$N", 1, 162}},
       {150}, screen_texts::kBackupNotDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : std::filesystem::directory_iterator(BooksDir() + "/A")) std::filesystem::remove(e.path());
    WriteBooks(OlderBooks(), "A:");
    WriteBooks(CurrentBooks());
    if (c.noBalance) std::filesystem::remove(PathOf("REMAINDER.DAT"));
    std::string keys = "\"x\"";
    for (std::size_t i = 0; i < c.shown.size(); ++i) keys += " dump Esc";
    Keys(keys);
    fault_plan::ArmFaults(c.faults);

    BackupData();

    EXPECT_EQ(fault_plan::FaultsFired(), static_cast<int>(c.faults.size()));
    fault_plan::DisarmFaults();
    EXPECT_EQ(ErrorCodesShown({2, 5, 100, 101, 150, 152, 162}), c.shown);
    if (c.message.empty()) {
      EXPECT_TRUE(DumpShows(StaleNotRemovedText("REMAINDER.DAT")));
      EXPECT_TRUE(ReadFileBytes("A:MOVE.DAT") == CurrentBooks().move);
    } else {
      EXPECT_TRUE(DumpShows(c.message));
      ExpectBooks(OlderBooks(), "A:");
    }
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(KeysLeft(), 0u);
  }
}

}  // namespace
