// DOS files: names and drives, I/O results, records, text, stamps, faults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/files.h"
#include "support/headless_fixture.h"

class FilesTest : public HeadlessTest {};

TEST(FileErrorsTest, LinuxErrorsMapToDosCodes) {
  struct Case {
    int err;
    int read, write;
  } cases[] = {
      {ENOENT, 2, 2},     {ENOTDIR, 3, 3},    {EMFILE, 4, 4},     {ENFILE, 4, 4},
      {EACCES, 5, 5},     {EPERM, 5, 5},      {EBADF, 6, 6},      {EROFS, 150, 150},
      {ENXIO, 152, 152},  {ENODEV, 152, 152}, {ENOMEDIUM, 152, 152}, {EIO, 100, 101},
      {ENOSPC, 101, 101}, {EDQUOT, 101, 101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorOf(c.err, false), c.read) << c.err;
    EXPECT_EQ(DosErrorOf(c.err, true), c.write) << c.err;
  }
}

TEST_F(FilesTest, TypedRecordsRoundTripAndReadPastTheEndIs100) {
  DosFile f;
  Assign(f, "MOVE.DAT");
  Rewrite(f, 4);
  const char data[] = "aaaabbbbcccc";
  WriteRecords(f, data, 3);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(FileSize(f), 3);
  Seek(f, 1);
  char buf[9] = {};
  ReadRecords(f, buf, 2);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(std::string(buf, 8), "bbbbcccc");
  EXPECT_TRUE(Eof(f));
  Seek(f, 2);
  ReadRecords(f, buf, 2);  // only one record left
  EXPECT_EQ(IOResult(), 100);
  EXPECT_EQ(std::string(buf, 4), "cccc");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), "aaaabbbbcccc");

  Reset(f, 4);
  EXPECT_EQ(FilePos(f), 0);
  Seek(f, 3);
  WriteRecords(f, "dddd", 1);  // one past the end extends the file
  Truncate(f);
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), "aaaabbbbccccdddd");
}

TEST_F(FilesTest, OpenFailuresGiveDosCodes) {
  DosFile f;
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"MISSING.DAT", 2},
      {"../ESCAPE.DAT", 3},
      {"SUB/FILE.DAT", 3},
      {"..", 3},
      {"A:..", 3},
      {"D:FILE.DAT", 15},
      {"", 102},
  };
  for (const Case& c : cases) {
    Assign(f, c.name);
    Reset(f, 1);
    EXPECT_EQ(IOResult(), c.code) << c.name;
    EXPECT_EQ(f.fd, -1) << c.name;
  }
  // A drive whose directory is missing is not ready, for opening and for
  // free space alike.
  std::filesystem::remove(PathOf("A:"));
  Assign(f, "A:MOVE.DAT");
  Rewrite(f, 1);
  EXPECT_EQ(IOResult(), 152);
  EXPECT_EQ(DiskFree(1), -1);
  EXPECT_GT(DiskFree(2), 0);
  EXPECT_EQ(DiskFree(4), -1);
  // Operations on a file that is not open.
  DosFile closed;
  Assign(closed, "X.DAT");
  ReadRecords(closed, nullptr, 1);
  EXPECT_EQ(IOResult(), 103);
}

TEST_F(FilesTest, ReadOnlyFileOpensForReadingAndRefusesWrites) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anything";
  WriteFileBytes("RO.DAT", "xy");
  chmod(PathOf("RO.DAT").c_str(), 0444);
  DosFile f;
  Assign(f, "RO.DAT");
  Reset(f, 1);
  EXPECT_EQ(IOResult(), 0);
  char c;
  ReadRecords(f, &c, 1);
  EXPECT_EQ(c, 'x');
  WriteRecords(f, "z", 1);
  EXPECT_EQ(IOResult(), 5);
  Close(f);
  Rewrite(f, 1);
  EXPECT_EQ(IOResult(), 5);
}

TEST_F(FilesTest, NamesMatchWithoutCaseAndDrivesMapToFolders) {
  WriteFileBytes("Help.Doc", "text");
  WriteFileBytes("A:move.dat", "diskette");
  DosFile f;
  Assign(f, "HELP.DOC");
  Reset(f, 1);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(FileSize(f), 4);
  Close(f);
  Assign(f, "a:MOVE.DAT");
  Reset(f, 1);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(FileSize(f), 8);
  Close(f);
  // Rewriting reuses the existing file rather than making a second one.
  Assign(f, "HELP.DOC");
  Rewrite(f, 1);
  WriteRecords(f, "new", 3);
  Close(f);
  EXPECT_EQ(ReadFileBytes("Help.Doc"), "new");
  EXPECT_FALSE(FileExistsHere("HELP.DOC"));
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(FilesTest, TextFilesReadAnyLineEndAndStopAtCtrlZ) {
  WriteFileBytes("T.TXT", std::string("one\r\ntwo\nthree\rfour\r\n\x1A" "after"));
  DosFile f;
  Assign(f, "T.TXT");
  ResetText(f);
  std::vector<std::string> lines;
  std::string line;
  while (!EofText(f) && ReadLine(f, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
  Close(f);

  Assign(f, "OUT.BAT");
  RewriteText(f);
  WriteTextLine(f, "DATE");
  WriteText(f, "ST");
  Close(f);
  AppendText(f);
  WriteTextLine(f, "ART");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFileBytes("OUT.BAT"), "DATE\r\nSTART\r\n");
  ReadLine(f, line);
  EXPECT_EQ(IOResult(), 103);
}

TEST_F(FilesTest, DateStampRoundTrip) {
  WriteFileBytes("START.EXE", "x");
  struct Case {
    int y, m, d;
  } cases[] = {{2024, 3, 15}, {1980, 1, 1}, {2099, 12, 31}, {2024, 2, 29}, {2023, 7, 2}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SetFileStamp("START.EXE", static_cast<uint16_t>(c.y), static_cast<uint8_t>(c.m),
                             static_cast<uint8_t>(c.d)));
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    ASSERT_TRUE(GetFileStamp("start.exe", y, m, d));
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
  EXPECT_EQ(IOResult(), 0);
  uint16_t y;
  uint8_t m, d;
  EXPECT_FALSE(GetFileStamp("NONE.EXE", y, m, d));
  EXPECT_EQ(IOResult(), 2);
  EXPECT_FALSE(SetFileStamp("START.EXE", 2023, 2, 29));
  EXPECT_NE(IOResult(), 0);
  // DOS counts 2100 as a leap year, Linux time does not: the day would come
  // back as 1 March, so it is refused and the stamp stays.
  EXPECT_FALSE(SetFileStamp("START.EXE", 2100, 2, 29));
  EXPECT_EQ(IOResult(), 5);
  ASSERT_TRUE(GetFileStamp("START.EXE", y, m, d));
  EXPECT_EQ(y, 2023);
}

TEST_F(FilesTest, InjectedFaultsFailTheNthStepOnly) {
  DosFile f;
  Assign(f, "F.DAT");
  Rewrite(f, 1);
  InjectFileFault(FileStep::Write, 2, 101);
  WriteRecords(f, "a", 1);
  WriteRecords(f, "b", 1);  // fails, writes nothing
  WriteRecords(f, "c", 1);
  EXPECT_EQ(FileStepsCounted(FileStep::Write), 3);
  Close(f);
  EXPECT_EQ(IOResult(), 101);
  EXPECT_EQ(ReadFileBytes("F.DAT"), "ac");

  InjectFileFault(FileStep::Open, 1, 152);
  Reset(f, 1);
  EXPECT_EQ(IOResult(), 152);
  EXPECT_EQ(f.fd, -1);
  Reset(f, 1);
  EXPECT_EQ(IOResult(), 0);
  InjectFileFault(FileStep::Close, 1, 162);
  Close(f);
  EXPECT_EQ(IOResult(), 162);
  EXPECT_EQ(f.fd, -1);  // the handle is released all the same
}

TEST_F(FilesTest, PendingResultKeepsTheLastFailure) {
  DosFile f;
  Assign(f, "NONE.DAT");
  Reset(f, 1);
  Assign(f, "D:X");
  Reset(f, 1);
  WriteFileBytes("OK.DAT", "x");
  Assign(f, "OK.DAT");
  Reset(f, 1);  // success leaves the pending failure
  Close(f);
  EXPECT_EQ(IOResult(), 15);
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(FilesTest, EraseRenameAndCurrentDrive) {
  WriteFileBytes("OLD.DAT", "1");
  WriteFileBytes("TAKEN.DAT", "2");
  DosFile f;
  Assign(f, "OLD.DAT");
  Rename(f, "TAKEN.DAT");
  EXPECT_EQ(IOResult(), 5);
  Rename(f, "A:NEW.DAT");
  EXPECT_EQ(IOResult(), 17);
  Rename(f, "NEW.DAT");
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFileBytes("NEW.DAT"), "1");
  Erase(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_FALSE(FileExistsHere("NEW.DAT"));
  Erase(f);
  EXPECT_EQ(IOResult(), 2);

  EXPECT_EQ(CurrentDrive(), 'C');
  SetBooksDirectory(PathOf("A:"));
  EXPECT_EQ(CurrentDrive(), 'A');
  SetBooksDirectory(BooksDir());
}

TEST_F(FilesTest, DiskFullWriteIs101AndBlockWriteCountsWhatFitted) {
  ASSERT_EQ(symlink("/dev/full", PathOf("FULL.DAT").c_str()), 0);
  DosFile f;
  Assign(f, "FULL.DAT");
  Reset(f, 8);
  ASSERT_EQ(IOResult(), 0);
  WriteRecords(f, "12345678", 1);
  EXPECT_EQ(IOResult(), 101);
  uint16_t done = 99;
  BlockWrite(f, "12345678", 1, &done);
  EXPECT_EQ(done, 0);
  BlockWrite(f, "12345678", 1, nullptr);
  EXPECT_EQ(IOResult(), 101);
  Close(f);
  IOResult();
}
