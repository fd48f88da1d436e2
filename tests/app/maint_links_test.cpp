// SPDX-License-Identifier: GPL-3.0-or-later
// Backup and restore never write through a symbolic link: a link named like
// a temporary copy (in another case, as names match without case) or like
// a data file is refused with the I/O message, the file it points to stays
// as it was, the operation says it was not done, and nothing is made
// outside the two folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/maintenance/backup_restore.h"
#include "maint_fixture.h"
#include "platform/files.h"
#include "screen/window_stack.h"
#include "support/screen_texts.h"

namespace {

using maint_test::CurrentBooks;
using maint_test::OlderBooks;

// " ץבוקל השיג ןיא" (file access denied), as the I/O report shows it.
constexpr std::string_view kAccessDenied = " ץבוקל השיג ןיא"_cp;

class MaintLinksTest : public MaintTest {
 protected:
  void SetUp() override {
    MaintTest::SetUp();
    DumpDelays(true);
    WriteBooks(CurrentBooks());
    WriteFileBytes("OBJTINDEX.DAT", "\x05\x06\x07");
    WriteLauncher();
    // The file a link points to lies outside both folders.
    std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-victim-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    outside_ = base;
    victim_ = outside_ + "/victim";
    ASSERT_TRUE(headless_test::WriteWholeFile(victim_, "the user's other file"));
  }
  void TearDown() override {
    std::filesystem::remove_all(outside_);
    MaintTest::TearDown();
  }
  void Link(const std::string& target, std::string_view dosName) const {
    ASSERT_EQ(symlink(target.c_str(), PathOf(dosName).c_str()), 0);
  }
  bool AnyDumpShows(std::string_view text) const {
    for (const ScreenSnapshot& s : Dumps())
      for (int row = 1; row <= 25; ++row)
        if (SnapshotText(s, row, 1, 80).find(text) != std::string::npos) return true;
    return false;
  }
  void ExpectVictimKept() const {
    EXPECT_EQ(headless_test::ReadWholeFile(victim_), "the user's other file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside_), {}), 1);
  }
  std::string outside_, victim_;
};

TEST_F(MaintLinksTest, BackupRefusesALinkNamedLikeATemporaryCopyOnTheDiskette) {
  WriteBooks(OlderBooks(), "A:");
  Link(victim_, "A:index.$$n");
  Keys("Enter dump Esc");

  BackupData();

  ExpectVictimKept();
  EXPECT_TRUE(AnyDumpShows(kAccessDenied));
  EXPECT_TRUE(DumpShows(screen_texts::kBackupNotDone));
  EXPECT_FALSE(DumpShows(screen_texts::kBackupDone));
  ExpectBooks(OlderBooks(), "A:");  // the previous backup unchanged
  ExpectStamp("START.EXE", 2020, 1, 2);
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(MaintLinksTest, BackupRefusesADanglingLinkNamedLikeADataFile) {
  const std::string made = outside_ + "/made";
  Link(made, "A:Remainder.Dat");
  Keys("Enter dump Esc Esc");

  BackupData();

  EXPECT_FALSE(std::filesystem::exists(made));
  ExpectVictimKept();
  EXPECT_TRUE(AnyDumpShows(kAccessDenied));
  EXPECT_TRUE(DumpShows(screen_texts::kBackupNotDone));
  ExpectStamp("START.EXE", 2020, 1, 2);
}

TEST_F(MaintLinksTest, RestoreRefusesALinkNamedLikeATemporaryCopyInTheBooks) {
  WriteBooks(OlderBooks(), "A:");
  Link(victim_, "Move.$$N");
  Keys("\"F\" Enter \"F\" dump Esc");

  RestoreData();

  ExpectVictimKept();
  EXPECT_TRUE(AnyDumpShows(kAccessDenied));
  EXPECT_TRUE(DumpShows(screen_texts::kRestoreNotDone));
  ExpectBooks(CurrentBooks());
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x05\x06\x07");
  EXPECT_EQ(StackDepth, 0);
}

}  // namespace
