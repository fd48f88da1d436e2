// SPDX-License-Identifier: GPL-3.0-or-later
// Copying a file to and from a diskette drive, and a file's date stamp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/maintenance/copy_file.h"
#include "core/store/journal.h"
#include "app/shell/file_date.h"
#include "maint_fixture.h"
#include "platform/files.h"
#include "support/fault_plan.h"
#include "screen/io_error.h"
#include "screen/window_stack.h"

namespace {

class CopyFileTest : public MaintTest {
 protected:
  // Bytes that differ from block to block, so a block written twice or
  // skipped shows.
  static std::string Pattern(std::size_t n, int seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 15360 + seed) & 0xFF);
    return s;
  }
  // Whether a dump shows the error window's message for a code.
  bool ShowsError(int code) const {
    std::string_view text = IOErrorMessage(code);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    for (const ScreenSnapshot& s : Dumps())
      for (int row = 1; row <= 25; ++row) {
        if (SnapshotText(s, row, 1, 80).find(text) != std::string::npos) return true;
      }
    return false;
  }
};

TEST_F(CopyFileTest, TwoAndAHalfBuffersGoInThreeReadsAndAFourthThatEnds) {
  const std::string data = Pattern(2 * 15360 + 7680, 1);
  WriteFileBytes("MOVE.DAT", data);
  ResetFileSteps();

  EXPECT_TRUE(CopyFile("MOVE.DAT", "A:MOVE.DAT"));

  EXPECT_EQ(ReadFileBytes("A:MOVE.DAT"), data);
  EXPECT_EQ(FileStepsCounted(FileStep::Read), 4);
  EXPECT_EQ(FileStepsCounted(FileStep::Write), 3);
  EXPECT_EQ(FilesIn("A"), std::vector<std::string>{"MOVE.DAT"});  // no temporary left
  EXPECT_EQ(EscKeysFed(), 0);  // no error window
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(CopyFileTest, EmptyFileMakesAnEmptyTargetAndReplacesAnOldOne) {
  WriteFileBytes("HELP.DOC", "");
  WriteFileBytes("A:HELP.DOC", "old text");

  EXPECT_TRUE(CopyFile("HELP.DOC", "A:HELP.DOC"));

  EXPECT_TRUE(FileExistsHere("A:HELP.DOC"));
  EXPECT_EQ(ReadFileBytes("A:HELP.DOC"), "");
  EXPECT_EQ(FilesIn("A"), std::vector<std::string>{"HELP.DOC"});
}

TEST_F(CopyFileTest, ReplacesATargetWhoseNameIsInAnotherCase) {
  WriteFileBytes("MOVE.DAT", "new");
  WriteFileBytes("A:move.dat", "old");

  EXPECT_TRUE(CopyFile("MOVE.DAT", "A:MOVE.DAT"));

  EXPECT_EQ(FilesIn("A"), std::vector<std::string>{"MOVE.DAT"});
  EXPECT_EQ(ReadFileBytes("A:MOVE.DAT"), "new");
}

TEST_F(CopyFileTest, MissingSourceIsReportedAndTheTargetIsLeftAlone) {
  Keys("dump Esc");
  WriteFileBytes("A:HELP.DOC", "old text");

  EXPECT_FALSE(CopyFile("HELP.DOC", "A:HELP.DOC"));
  EXPECT_FALSE(CopyFile("NOTHERE.DOC", "A:NOTHERE.DOC"));

  EXPECT_TRUE(ShowsError(2));
  EXPECT_EQ(ReadFileBytes("A:HELP.DOC"), "old text");
  EXPECT_FALSE(FileExistsHere("A:NOTHERE.DOC"));
  EXPECT_EQ(FilesIn("A"), std::vector<std::string>{"HELP.DOC"});
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(CopyFileTest, DriveNotReadyIsReportedAndNothingIsWritten) {
  Keys("dump Esc");
  WriteFileBytes("MOVE.DAT", "data");
  std::filesystem::remove_all(BooksDir() + "/A");

  EXPECT_FALSE(CopyFile("MOVE.DAT", "A:MOVE.DAT"));

  EXPECT_TRUE(ShowsError(152));
  EXPECT_FALSE(KeysRanOut());
  EXPECT_FALSE(std::filesystem::exists(BooksDir() + "/A"));
}

// The room on the target's drive is judged before anything is written: a
// file one byte too big is refused with a message naming file and drive,
// and the old target stays; a file that just fits is copied.
TEST_F(CopyFileTest, RoomIsCheckedOnTheTargetsDriveFirst) {
  const std::string data = Pattern(20000, 2);
  WriteFileBytes("MOVE.DAT", data);
  WriteFileBytes("A:MOVE.DAT", "the good old backup");  // 19 bytes it gives back
  Keys("dump \"x\"");
  InjectDiskFree('A', 19980);
  InjectDiskFree('C', 0);  // the source's drive does not matter

  EXPECT_FALSE(CopyFile("MOVE.DAT", "A:MOVE.DAT"));

  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(DumpShows("MOVE.DAT תקתעהל A ןנוכב םוקמ קיפסמ ןיא"_cp));
  EXPECT_EQ(Bells(), 1);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ReadFileBytes("A:MOVE.DAT"), "the good old backup");
  EXPECT_EQ(FilesIn("A"), std::vector<std::string>{"MOVE.DAT"});
  EXPECT_EQ(StackDepth, 0);

  InjectDiskFree('A', 20000);
  EXPECT_TRUE(CopyFile("MOVE.DAT", "A:MOVE.DAT"));
  EXPECT_EQ(ReadFileBytes("A:MOVE.DAT"), data);
}

// A disk that fills (or fails) during the copy: the part written never
// takes the place of the old file.
TEST_F(CopyFileTest, FailedWriteLeavesTheOldTargetWhole) {
  struct Case {
    int failingWrite;
    int code;
  };
  for (const Case c : {Case{1, 101}, Case{2, 101}, Case{3, 150}}) {
    SCOPED_TRACE(c.failingWrite);
    Keys("dump Esc");
    WriteFileBytes("MOVE.DAT", Pattern(2 * 15360 + 100, 3));
    WriteFileBytes("A:MOVE.DAT", "the good old backup");
    InjectFileFault(FileStep::Write, c.failingWrite, c.code);

    EXPECT_FALSE(CopyFile("MOVE.DAT", "A:MOVE.DAT"));

    EXPECT_TRUE(ShowsError(c.code));
    EXPECT_EQ(ReadFileBytes("A:MOVE.DAT"), "the good old backup");
    EXPECT_EQ(FilesIn("A"), std::vector<std::string>{"MOVE.DAT"});
    EXPECT_FALSE(KeysRanOut());
  }
}

// When a new file cannot be renamed into place, every old file of the set
// comes back and nothing of the new ones stays.
// A set whose second file cannot be put in place after the first was: the
// failure is reported, the set's journal stays on the diskette, and it is
// completed from the copies already written there (at the next start, or
// before the next change on that drive).
TEST_F(CopyFileTest, SetCutShortAfterItsFirstFileIsCompletedFromItsJournal) {
  WriteFileBytes("MOVE.DAT", "new move");
  WriteFileBytes("INDEX.DAT", "new index");
  WriteFileBytes("A:MOVE.DAT", "old move");
  WriteFileBytes("A:INDEX.DAT", "old index");
  const FileCopy copies[] = {{"MOVE.DAT", "A:MOVE.DAT"}, {"INDEX.DAT", "A:INDEX.DAT"}};
  // The second rename into place is refused.
  SetFileStepObserver([](FileStep kind, std::string_view name, bool writing) {
    if (kind == FileStep::Open && writing && name == "A:INDEX.$$N") {
      static int renames = 0;
      if (++renames == 2) {  // its creation, then its rename
        SetFileStepObserver(nullptr);
        InjectFileFault(FileStep::Open, 1, 5);
      }
    }
  });
  Keys("dump Esc");
  bool partlyDone = false;
  EXPECT_FALSE(CopyFileSet(copies, &partlyDone));
  EXPECT_TRUE(partlyDone);
  EXPECT_TRUE(ShowsError(5));
  EXPECT_EQ(ReadFileBytes("A:MOVE.DAT"), "new move");
  EXPECT_EQ(ReadFileBytes("A:INDEX.DAT"), "old index");
  EXPECT_TRUE(JournalPending("A:"));

  const JournalRecovery recovery = RecoverJournal("A:");
  EXPECT_TRUE(recovery.completed);
  EXPECT_EQ(ReadFileBytes("A:MOVE.DAT"), "new move");
  EXPECT_EQ(ReadFileBytes("A:INDEX.DAT"), "new index");
  EXPECT_EQ(FilesIn("A"), (std::vector<std::string>{"INDEX.DAT", "MOVE.DAT"}));
}

TEST_F(CopyFileTest, TemporaryNamesStayOnTheTargetsDrive) {
  EXPECT_EQ(TemporaryCopyName("A:MOVE.DAT"), "A:MOVE.$$N");
  EXPECT_EQ(TemporaryCopyName("REMAINDER.DAT"), "REMAINDER.$$N");
  EXPECT_EQ(TemporaryCopyName("B:NOEXT"), "B:NOEXT.$$N");
  EXPECT_EQ(TemporaryCopyName("X.$$N"), "X.$$M");  // never the target itself
}

TEST_F(CopyFileTest, SetFileDateIsReadBackByTheStartUpReminder) {
  WriteLauncher();

  SetFileDate("START.EXE", 2024, 3, 15);

  uint16_t year = 0;
  uint8_t month = 0, day = 0;
  EXPECT_TRUE(GetFileDate("START.EXE", year, month, day));
  EXPECT_EQ(year, 2024);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 15);
  EXPECT_EQ(ReadFileBytes("START.EXE"), "MZ launcher");
  EXPECT_EQ(EscKeysFed(), 0);
}

TEST_F(CopyFileTest, SetFileDateOfAMissingFileReportsIt) {
  Keys("dump Esc");

  SetFileDate("START.EXE", 2024, 3, 15);

  EXPECT_TRUE(ShowsError(2));
  EXPECT_FALSE(FileExistsHere("START.EXE"));
  EXPECT_FALSE(KeysRanOut());
}

}  // namespace

namespace {

// Two steps of one copy fail. A copy stops at its first failure, and what it
// tidies after it (closing the copy, removing a temporary) is no failure of
// its own to tell: the one report names the step the copy stopped at, and
// every target keeps its old content.
TEST_F(CopyFileTest, TwoFailedStepsTellTheStepTheCopyStoppedAt) {
  using fault_plan::Fault;
  struct Case {
    const char* what;
    bool set;  // MOVE.DAT and INDEX.DAT together, else MOVE.DAT alone
    std::vector<Fault> faults;
    int shown;
  };
  const Case cases[] = {
      {"a write, then the close of the copy", false,
       {{FileStep::Write, "A:MOVE.$$N", 2, 101}, {FileStep::Close, "A:MOVE.$$N", 1, 162}}, 101},
      {"a read of the source, then the close of the copy", false,
       {{FileStep::Read, "MOVE.DAT", 2, 100}, {FileStep::Close, "A:MOVE.$$N", 1, 150}}, 100},
      {"the close of the copy, then the removal of the temporary", false,
       {{FileStep::Close, "A:MOVE.$$N", 1, 162}, {FileStep::Open, "A:MOVE.$$N", 2, 5, true}}, 162},
      {"the second file's write, then the removal of the first temporary", true,
       {{FileStep::Write, "A:INDEX.$$N", 1, 150}, {FileStep::Open, "A:MOVE.$$N", 2, 5, true}}, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : FilesIn("A")) std::filesystem::remove(PathOf("A:" + name));
    WriteFileBytes("MOVE.DAT", Pattern(2 * 15360 + 100, 5));
    WriteFileBytes("INDEX.DAT", "new index");
    WriteFileBytes("A:MOVE.DAT", "the good old backup");
    WriteFileBytes("A:INDEX.DAT", "old index");
    Keys("dump Esc");
    fault_plan::ArmFaults(c.faults);

    const FileCopy copies[] = {{"MOVE.DAT", "A:MOVE.DAT"}, {"INDEX.DAT", "A:INDEX.DAT"}};
    const bool copied = c.set ? CopyFileSet(copies) : CopyFile("MOVE.DAT", "A:MOVE.DAT");

    EXPECT_EQ(fault_plan::FaultsFired(), static_cast<int>(c.faults.size()));
    fault_plan::DisarmFaults();
    EXPECT_FALSE(copied);
    EXPECT_EQ(ErrorCodesShown({2, 5, 100, 101, 150, 152, 162}), std::vector<int>{c.shown});
    EXPECT_EQ(ReadFileBytes("A:MOVE.DAT"), "the good old backup");
    EXPECT_EQ(ReadFileBytes("A:INDEX.DAT"), "old index");
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(KeysLeft(), 0u);
  }
}

}  // namespace
