// SPDX-License-Identifier: GPL-3.0-or-later
// The system diskette and the start-up batch file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/maintenance/system_diskette.h"
#include "maint_fixture.h"
#include "platform/files.h"
#include "support/fault_plan.h"
#include "screen/window_stack.h"

namespace {

class SystemDisketteTest : public MaintTest {
 protected:
  void SetUp() override {
    MaintTest::SetUp();
    WriteFileBytes("START.EXE", "start program");
    WriteFileBytes("ZORVIK.EXE", "main program");
    WriteFileBytes("HELP.DOC", "help text");
    WriteFileBytes("AUTOEXEC.BAT", "START\r\n");
    WriteBooks(maint_test::CurrentBooks());
  }
  // Record n of an OBJECT.LST.
  static std::string Record(const std::string& file, int n) {
    return file.substr(static_cast<std::size_t>(n) * 11, 11);
  }
  static std::string NameRecord(std::string_view ten) { return std::string("\x0a") + std::string(ten); }
};

TEST_F(SystemDisketteTest, CopiesTheProgramFilesAndWritesTheDefaultCategories) {
  Keys("dump \"x\"");

  MakeSystemDiskette();

  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(DumpShows("םישקמה דחא לע ץחלו A ןנוכל SYSTEM םע טמרופמ טקסיד סנכה"_cp));
  EXPECT_EQ(FilesIn("A"), (std::vector<std::string>{"AUTOEXEC.BAT", "HELP.DOC", "OBJECT.LST",
                                                     "START.EXE", "ZORVIK.EXE"}));
  for (const char* name : {"START.EXE", "ZORVIK.EXE", "HELP.DOC", "AUTOEXEC.BAT"})
    EXPECT_EQ(ReadFileBytes(std::string("A:") + name), ReadFileBytes(name)) << name;

  const std::string list = ReadFileBytes("A:OBJECT.LST");
  ASSERT_EQ(list.size(), 1111u);
  EXPECT_EQ(Record(list, 0), NameRecord("          "));
  EXPECT_EQ(Record(list, 1), NameRecord("   םיביצקת"_cp));
  EXPECT_EQ(Record(list, 3), NameRecord("     ןופלט"_cp));
  EXPECT_EQ(Record(list, 13), NameRecord("     םיטרס"_cp));
  for (int n = 14; n <= 100; ++n) EXPECT_EQ(Record(list, n), NameRecord("          ")) << n;
  for (int n = 0; n < kDefaultCategoryNameCount; ++n) {
    uint8_t b[11];
    EncodeObjectName(DefaultCategoryNames()[n], b);
    EXPECT_EQ(Record(list, n), std::string(reinterpret_cast<const char*>(b), 11)) << n;
  }
  // The books here are not touched.
  ExpectBooks(maint_test::CurrentBooks());
  EXPECT_EQ(EscKeysFed(), 0);
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(SystemDisketteTest, GoesToBWhenTheBooksAreOnA) {
  SetDriveDirectory('A', BooksDir());
  Keys("\"x\"");

  MakeSystemDiskette();

  EXPECT_EQ(ReadFileBytes("B:ZORVIK.EXE"), "main program");
  EXPECT_EQ(ReadFileBytes("B:OBJECT.LST").size(), 1111u);
}

// Each file is copied on its own: missing ones are reported, the others and
// the category list are still written.
TEST_F(SystemDisketteTest, MissingFilesAreReportedAndTheRestIsWritten) {
  std::filesystem::remove(PathOf("HELP.DOC"));
  std::filesystem::remove(PathOf("AUTOEXEC.BAT"));
  Keys("\"x\" Esc Esc");

  MakeSystemDiskette();

  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);  // two error reports, one Esc each
  EXPECT_EQ(FilesIn("A"), (std::vector<std::string>{"OBJECT.LST", "START.EXE", "ZORVIK.EXE"}));
}

TEST_F(SystemDisketteTest, EscOrANotReadyDriveWritesNothing) {
  Keys("Esc");
  MakeSystemDiskette();
  EXPECT_TRUE(FilesIn("A").empty());
  EXPECT_FALSE(KeysRanOut());

  std::filesystem::remove_all(BooksDir() + "/A");
  DumpDelays(true);
  Keys("\"x\" Esc");
  MakeSystemDiskette();
  EXPECT_TRUE(DumpShows("ןכומ וניא A ןנוכ"_cp));
  EXPECT_EQ(Bells(), 1);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_FALSE(std::filesystem::exists(BooksDir() + "/A"));
}

// A diskette that already holds books keeps the names of its categories.
TEST_F(SystemDisketteTest, DisketteWithBooksKeepsItsCategoryNames) {
  WriteBooks(maint_test::OlderBooks(), "A:");
  Keys("\"x\"");

  MakeSystemDiskette();

  EXPECT_EQ(ReadFileBytes("A:ZORVIK.EXE"), "main program");
  ExpectBooks(maint_test::OlderBooks(), "A:");
}

TEST_F(SystemDisketteTest, ReplacesAnOldCategoryListOnABlankDiskette) {
  WriteFileBytes("A:OBJECT.LST", "old");
  Keys("\"x\"");

  MakeSystemDiskette();

  EXPECT_EQ(ReadFileBytes("A:OBJECT.LST").size(), 1111u);
}

// The clock question: K (no clock) asks DOS for the date first; any other
// key but Esc means the computer keeps the date.
TEST_F(SystemDisketteTest, DateEntrySetupWritesTheBatchFileForTheAnswer) {
  struct Case {
    const char* key;
    const char* file;
  };
  const Case cases[] = {
      {"\"k\"", "DATE\r\nSTART\r\n"}, {"\"K\"", "DATE\r\nSTART\r\n"},
      {"0x8C", "DATE\r\nSTART\r\n"},  // ל typed on the Hebrew layout
      {"\"f\"", "START\r\n"},         {"\"x\"", "START\r\n"},
      {"Enter", "START\r\n"},         {"F5", "START\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    WriteFileBytes("AUTOEXEC.BAT", "old batch file with more lines\r\n");
    Keys(std::string("dump ") + c.key);

    DateEntrySetup();

    ASSERT_EQ(Dumps().size(), 1u);
    EXPECT_TRUE(DumpShows("? (ל/כ) עובק ןועש םייק ךלש בשחמב םאה"_cp));
    EXPECT_EQ(ReadFileBytes("AUTOEXEC.BAT"), c.file);
    EXPECT_EQ(FilesIn("").size(), 8u);  // no temporary left beside it
    EXPECT_FALSE(KeysRanOut());
  }
}

TEST_F(SystemDisketteTest, DateEntrySetupEscWritesNothing) {
  WriteFileBytes("AUTOEXEC.BAT", "kept\r\n");
  Keys("Esc");

  DateEntrySetup();

  EXPECT_EQ(ReadFileBytes("AUTOEXEC.BAT"), "kept\r\n");
  std::filesystem::remove(PathOf("AUTOEXEC.BAT"));
  Keys("Esc");
  DateEntrySetup();
  EXPECT_FALSE(FileExistsHere("AUTOEXEC.BAT"));
}

TEST_F(SystemDisketteTest, DateEntrySetupFailureKeepsTheOldFile) {
  WriteFileBytes("AUTOEXEC.BAT", "kept\r\n");
  Keys("\"k\" Esc");
  InjectFileFault(FileStep::Write, 2, 101);  // the START line

  DateEntrySetup();

  EXPECT_EQ(ReadFileBytes("AUTOEXEC.BAT"), "kept\r\n");
  EXPECT_EQ(FilesIn("").size(), 8u);
  EXPECT_FALSE(KeysRanOut());  // the Esc closed the error report
}

}  // namespace

// The diskette is made file by file, on past a file that failed: each
// failure is reported in its own window as it happens, so the last window
// shows the last failure. The start-up batch file tries both its lines and
// tells the last one that failed.
TEST_F(SystemDisketteTest, EachFailedStepIsToldAndTheLastWindowShowsTheLastOne) {
  struct Case {
    const char* what;
    bool batchFile;  // DateEntrySetup (K: both lines) instead of MakeSystemDiskette
    std::vector<fault_plan::Fault> faults;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"two program files",
       false,
       {{FileStep::Write, "A:START.$$N", 1, 101}, {FileStep::Write, "A:HELP.$$N", 1, 150}},
       {101, 150}},
      {"a program file, then the category list",
       false,
       {{FileStep::Open, "A:ZORVIK.$$N", 1, 152}, {FileStep::Write, "A:OBJECT.$$N", 1, 162}},
       {152, 162}},
      {"the category list's write and its close: the write's",
       false,
       {{FileStep::Write, "A:OBJECT.$$N", 1, 101}, {FileStep::Close, "A:OBJECT.$$N", 1, 162}},
       {101}},
      {"both lines of the batch file: the second's", true,
       {{FileStep::Write, "", 1, 101}, {FileStep::Write, "", 2, 150}}, {150}},
      {"the first line only", true, {{FileStep::Write, "", 1, 162}}, {162}},
      {"the second line and the close: the line's", true,
       {{FileStep::Write, "", 2, 101}, {FileStep::Close, "AUTOEXEC.$$N", 1, 162}}, {101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : std::filesystem::directory_iterator(BooksDir() + "/A")) std::filesystem::remove(e.path());
    WriteFileBytes("AUTOEXEC.BAT", "START\r\n");
    std::string keys = "\"k\"";
    for (std::size_t i = 0; i < c.shown.size(); ++i) keys += " dump Esc";
    Keys(keys);
    fault_plan::ArmFaults(c.faults);

    if (c.batchFile) DateEntrySetup();
    else MakeSystemDiskette();

    EXPECT_EQ(fault_plan::FaultsFired(), static_cast<int>(c.faults.size()));
    fault_plan::DisarmFaults();
    EXPECT_EQ(ErrorCodesShown({2, 5, 101, 150, 152, 162}), c.shown);
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(KeysLeft(), 0u);
    if (c.batchFile) {
      EXPECT_EQ(ReadFileBytes("AUTOEXEC.BAT"), "START\r\n");  // the old file stays
    } else {
      // Every file that did not fail is on the diskette whole.
      for (const char* name : {"START.EXE", "ZORVIK.EXE", "HELP.DOC", "AUTOEXEC.BAT"}) {
        const std::string target = std::string("A:") + name;
        if (FileExistsHere(target)) {
          EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(name)) << name;
        }
      }
    }
  }
}
