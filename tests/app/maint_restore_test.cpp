// SPDX-License-Identifier: GPL-3.0-or-later
// Restoring the data from the backup diskette.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/categories/category_list.h"
#include "app/categories/category_report_menu.h"
#include "app/maintenance/backup_restore.h"
#include "app/summaries/summary_menu.h"
#include "core/store/month_tables.h"
#include "maint_fixture.h"
#include "platform/files.h"
#include "support/fault_plan.h"
#include "screen/window_stack.h"
#include "support/screen_texts.h"

namespace {

using maint_test::CurrentBooks;
using maint_test::OlderBooks;

class RestoreTest : public MaintTest {
 protected:
  void SetUp() override {
    MaintTest::SetUp();
    DumpDelays(true);
    WriteBooks(CurrentBooks());
    WriteFileBytes("OBJTINDEX.DAT", "\x05\x06\x07");
    WriteBooks(OlderBooks(), "A:");
  }
  static std::string Prompt(char drive) {
    return std::string("םינותנה רוזחיש תליחתל םישקמה דחא לע ץחלו "_cp) + drive +
           std::string(" ןנוכל יוביג טקסיד סנכה"_cp);
  }
  // Nothing in the books directory changed.
  void ExpectUntouched() const {
    ExpectBooks(CurrentBooks());
    EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x05\x06\x07");
    EXPECT_EQ(FilesIn(""), (std::vector<std::string>{"INDEX.DAT", "MOVE.DAT", "OBJECT.LST",
                                                     "OBJTINDEX.DAT", "REMAINDER.DAT"}));
  }
};

TEST_F(RestoreTest, TwoYesAnswersReplaceTheFourFilesAndRebuildTheDerivedData) {
  CurrentCategory = 5;
  CategoryTableFirst = 17;
  SummaryFrom = 1;
  SummaryTo = 1;
  Keys("dump \"f\" dump \"x\" dump \"F\"");

  RestoreData();

  ASSERT_GE(Dumps().size(), 4u);
  EXPECT_TRUE(DumpShows(screen_texts::kRestoreWarning));
  EXPECT_TRUE(DumpShows(Prompt('A')));
  EXPECT_TRUE(DumpShows(screen_texts::kRestoreSecondWarning));
  EXPECT_TRUE(DumpShows(screen_texts::kRestoreDone));
  EXPECT_EQ(Bells(), 2);  // both warnings
  EXPECT_EQ(EscKeysFed(), 0);

  ExpectBooks(OlderBooks(), "", false);
  ExpectBooks(OlderBooks(), "A:");  // the diskette is only read
  // Derived from the restored transactions: the category bytes, January's
  // stored totals and the tables in memory.
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x05\x09");
  EXPECT_EQ(ToDouble(ExpenseByMonth(0)), -14.0);
  EXPECT_EQ(MonthLastRecord(0), 1);
  EXPECT_EQ(ToDouble(IndexByMonth(0)), 0.25);
  EXPECT_EQ(CategoryNameText(5).substr(0, 5), "older");
  EXPECT_EQ(CurrentCategory, 0);
  EXPECT_EQ(CategoryTableFirst, 1);
  EXPECT_EQ(SummaryFrom, 0);
  EXPECT_EQ(SummaryTo, 2);
  // No temporary or set-aside file is left behind.
  for (const std::string& name : FilesIn("")) EXPECT_EQ(name.find('$'), std::string::npos) << name;
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(RestoreTest, AnyAnswerButYesAtTheFirstWarningDoesNothing) {
  for (const char* key : {"\"k\"", "\"K\"", "Enter", "Esc", "F5", "\" \""}) {
    SCOPED_TRACE(key);
    Keys(std::string("dump ") + key);

    RestoreData();

    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(Dumps().size(), 1u);  // the warning, and nothing after it
    EXPECT_TRUE(DumpShows(screen_texts::kRestoreWarning));
    ExpectUntouched();
  }
}

TEST_F(RestoreTest, NoAtTheSecondWarningDoesNothing) {
  Keys("\"f\" \"x\" \"k\"");

  RestoreData();

  EXPECT_FALSE(KeysRanOut());
  ExpectUntouched();
}

TEST_F(RestoreTest, DisketteWithoutMoveDatRepeatsItsMessageUntilEsc) {
  std::filesystem::remove(PathOf("A:MOVE.DAT"));
  Keys("\"f\" \"x\" \"y\" Esc");

  RestoreData();

  EXPECT_EQ(DumpsShowing(screen_texts::kNotBackupDiskette), 2);
  EXPECT_EQ(Bells(), 3);  // the warning and both messages
  EXPECT_FALSE(KeysRanOut());
  EXPECT_FALSE(DumpShows(screen_texts::kRestoreSecondWarning));
  ExpectUntouched();
}

TEST_F(RestoreTest, DriveNotReadyAsksAgain) {
  std::filesystem::remove_all(BooksDir() + "/A");
  Keys("\"f\" \"x\" Esc");

  RestoreData();

  EXPECT_EQ(DumpsShowing(screen_texts::kDriveNotReady), 1);
  EXPECT_FALSE(KeysRanOut());
  ExpectUntouched();
}

// All or nothing: a copy that fails on the third file leaves all four old
// files as they were, removes the partial copies and does not refresh.
TEST_F(RestoreTest, FailureOnTheThirdFileLeavesAllFourOldFiles) {
  Keys("\"f\" \"x\" \"f\" Esc");
  InjectFileFault(FileStep::Write, 3, 101);

  RestoreData();

  EXPECT_FALSE(KeysRanOut());  // the Esc closed the error report
  ExpectUntouched();
  EXPECT_TRUE(DumpShows(screen_texts::kRestoreNotDone));
  EXPECT_FALSE(DumpShows(screen_texts::kRestoreDone));
}

// A diskette from books that had no balance yet: the balance file here is
// left as it is, the others are restored.
TEST_F(RestoreTest, FileTheDisketteLacksIsLeftAsItIs) {
  std::filesystem::remove(PathOf("A:REMAINDER.DAT"));
  Keys("\"f\" \"x\" \"f\"");

  RestoreData();

  EXPECT_TRUE(ReadFileBytes("MOVE.DAT") == OlderBooks().move);
  EXPECT_EQ(ToDouble(IndexByMonth(0)), 0.25);
  EXPECT_TRUE(ReadFileBytes("REMAINDER.DAT") == CurrentBooks().remainder);
  EXPECT_TRUE(DumpShows(screen_texts::kRestoreDone));
  EXPECT_EQ(EscKeysFed(), 0);
}

}  // namespace

namespace {

// Two steps of one restore fail: it stops at the first, and a temporary copy
// that cannot be removed after it is not told; the failure told is the
// copy's, and the books stay as they were.
TEST_F(RestoreTest, TwoFailedStepsTellTheCopyThatStoppedIt) {
  using fault_plan::Fault;
  struct Case {
    const char* what;
    std::vector<Fault> faults;
    int shown;
  };
  const Case cases[] = {
      {"a copy, then the removal of its temporary",
       {{FileStep::Write, "INDEX.$$N", 1, 101}, {FileStep::Open, "INDEX.$$N", 2, 5, true}}, 101},
      {"a copy's write and its close", {{FileStep::Write, "OBJECT.$$N", 1, 162}, {FileStep::Close, "OBJECT.$$N", 1, 150}},
       162},
      {"a read of the diskette, then the removal of the first temporary",
       {{FileStep::Read, "A:OBJECT.LST", 1, 100}, {FileStep::Open, "MOVE.$$N", 2, 5, true}}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keys("\"f\" \"x\" \"f\" dump Esc");
    fault_plan::ArmFaults(c.faults);

    RestoreData();

    EXPECT_EQ(fault_plan::FaultsFired(), static_cast<int>(c.faults.size()));
    fault_plan::DisarmFaults();
    EXPECT_EQ(ErrorCodesShown({2, 5, 100, 101, 150, 152, 162}), std::vector<int>{c.shown});
    EXPECT_TRUE(DumpShows(screen_texts::kRestoreNotDone));
    ExpectBooks(CurrentBooks());
    EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), "\x05\x06\x07");
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(KeysLeft(), 0u);
    // A temporary that could not be removed is left for the next start.
    for (const std::string& name : FilesIn(""))
      if (name.find(".$$") != std::string::npos) std::filesystem::remove(PathOf(name));
  }
}

}  // namespace
