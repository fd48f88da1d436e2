// SPDX-License-Identifier: GPL-3.0-or-later
// DOS files: names and drives, I/O results, records, text, stamps, faults.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "platform/files.h"
#include "platform/io_result.h"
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

// A Seek to where the file already stands makes no call: after every kind
// of read and write the place must be where the file really is. Each case
// seeks back to where it stood before it moved, which a place not kept up
// to date would take for the place it is at.
TEST_F(FilesTest, SeekAfterReadsAndWritesLandsOnTheRecordAsked) {
  struct Case {
    const char* name;
    void (*before)(DosFile& f);  // moves the file's place
    int32_t record;              // then Seek here and read one record
    const char* expected;
  };
  const Case cases[] = {
      {"after a read", [](DosFile& f) { char b[8]; ReadRecords(f, b, 2); }, 0, "aaaa"},
      {"after a read of the same record", [](DosFile& f) { char b[4]; Seek(f, 1); ReadRecords(f, b, 1); }, 1, "bbbb"},
      {"after a read past the end",
       [](DosFile& f) {
         char b[12];
         Seek(f, 3);
         ReadRecords(f, b, 3);
       },
       3, "dddd"},
      {"after a part record read by BlockRead",
       [](DosFile& f) {
         char b[16];
         uint16_t done = 0;
         Seek(f, 2);
         BlockRead(f, b, 4, &done);
       },
       2, "cccc"},
      {"after a write", [](DosFile& f) { Seek(f, 0); WriteRecords(f, "AAAA", 1); }, 0, "AAAA"},
      {"after a write over the record asked", [](DosFile& f) { Seek(f, 2); WriteRecords(f, "CCCC", 1); }, 2, "CCCC"},
      {"after a block write", [](DosFile& f) { uint16_t done = 0; Seek(f, 0); BlockWrite(f, "AAAA", 1, &done); }, 0,
       "AAAA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes("SEEK.DAT", std::string("aaaabbbbccccdddd") + "ee");  // a part record at the end
    DosFile f;
    Assign(f, "SEEK.DAT");
    Reset(f, 4);
    c.before(f);
    IOResult();
    Seek(f, c.record);
    char got[4] = {};
    ReadRecords(f, got, 1);
    EXPECT_EQ(IOResult(), 0);
    EXPECT_EQ(std::string(got, 4), c.expected);
    Close(f);
  }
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

TEST_F(FilesTest, EraseReplaceAndCurrentDrive) {
  WriteFileBytes("OLD.DAT", "1");
  WriteFileBytes("TAKEN.DAT", "2");
  DosFile f;
  Assign(f, "OLD.DAT");
  ReplaceFile(f, "A:NEW.DAT");
  EXPECT_EQ(IOResult(), 17);
  EXPECT_EQ(ReadFileBytes("OLD.DAT"), "1");
  ReplaceFile(f, "TAKEN.DAT");
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFileBytes("TAKEN.DAT"), "1");
  EXPECT_FALSE(FileExistsHere("OLD.DAT"));
  Erase(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_FALSE(FileExistsHere("TAKEN.DAT"));
  Erase(f);
  EXPECT_EQ(IOResult(), 2);

  EXPECT_EQ(CurrentDrive(), 'C');
  SetBooksDirectory(PathOf("A:"));
  EXPECT_EQ(CurrentDrive(), 'A');
  SetBooksDirectory(BooksDir());
}

TEST_F(FilesTest, DiskFullWriteIs101AndBlockWriteCountsWhatFitted) {
  // A file that may not grow past 12 bytes stands for a disk with 12 bytes
  // free: the write that reaches the limit puts only part of its bytes.
  WriteFileBytes("FULL.DAT", "");
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 12;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  DosFile f;
  Assign(f, "FULL.DAT");
  Reset(f, 8);
  EXPECT_EQ(IOResult(), 0);
  WriteRecords(f, "12345678", 1);
  EXPECT_EQ(IOResult(), 0);
  WriteRecords(f, "12345678", 1);
  EXPECT_EQ(IOResult(), 101);
  uint16_t done = 99;
  BlockWrite(f, "12345678", 1, &done);
  EXPECT_EQ(done, 0);
  IOResult();
  BlockWrite(f, "12345678", 1, nullptr);
  EXPECT_EQ(IOResult(), 101);
  Close(f);
  IOResult();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(ReadFileBytes("FULL.DAT"), "123456781234");
}

// Nothing is ever written through a symbolic link, and only plain files
// open: each writing step on a link (to a file outside the books, or
// dangling), a directory or a FIFO is refused with 5, never waits, and
// leaves the file the link points to as it was (or not there at all).
TEST_F(FilesTest, LinksAndSpecialFilesAreNeverWrittenThrough) {
  const std::string outside = BooksDir() + "/A/outside";
  const std::string nowhere = BooksDir() + "/A/nowhere";
  enum class Kind { LinkToFile, DanglingLink, Directory, Fifo };
  struct Step {
    const char* what;
    void (*run)(DosFile&);
  } steps[] = {
      {"Rewrite", [](DosFile& f) { Rewrite(f, 1); }},
      {"RewriteText", [](DosFile& f) { RewriteText(f); }},
      {"AppendText", [](DosFile& f) { AppendText(f); }},
      {"ReplaceFile", [](DosFile& f) { ReplaceFile(f, "OTHER.DAT"); }},
      {"Stamp", [](DosFile& f) { SetFileStamp(f.dosName, 2024, 1, 2); }},
      {"Reset then write", [](DosFile& f) {
         Reset(f, 1);
         const int code = IOResult();
         if (code != 0) SetIOResult(code);
         else WriteRecords(f, "!", 1);
       }},
  };
  for (Kind kind : {Kind::LinkToFile, Kind::DanglingLink, Kind::Directory, Kind::Fifo}) {
    for (const Step& step : steps) {
      // Named in another case than the program asks for, as a temporary
      // copy would be.
      const std::string name = PathOf("move.$$n");
      std::filesystem::remove_all(name);
      headless_test::WriteWholeFile(outside, "kept");
      std::filesystem::remove(nowhere);
      switch (kind) {
        case Kind::LinkToFile: ASSERT_EQ(symlink(outside.c_str(), name.c_str()), 0); break;
        case Kind::DanglingLink: ASSERT_EQ(symlink(nowhere.c_str(), name.c_str()), 0); break;
        case Kind::Directory: std::filesystem::create_directory(name); break;
        case Kind::Fifo: ASSERT_EQ(mkfifo(name.c_str(), 0644), 0); break;
      }
      SCOPED_TRACE(std::string(step.what) + " kind " + std::to_string(static_cast<int>(kind)));
      IOResult();
      DosFile f;
      Assign(f, "MOVE.$$N");
      step.run(f);
      EXPECT_EQ(IOResult(), 5);
      if (f.fd >= 0) Close(f);
      IOResult();
      EXPECT_EQ(headless_test::ReadWholeFile(outside), "kept");
      EXPECT_FALSE(std::filesystem::exists(nowhere));
      EXPECT_FALSE(std::filesystem::exists(PathOf("OTHER.DAT")));
    }
  }
}

// A link is followed for reading; a FIFO, a directory or a device is not a
// file at all (5), and opening one never waits.
TEST_F(FilesTest, ReadingFollowsALinkToAFileButRefusesSpecialFiles) {
  WriteFileBytes("A:help.txt", "line 1\r\nline 2\r\n");
  ASSERT_EQ(symlink(PathOf("A:help.txt").c_str(), PathOf("HELP.DOC").c_str()), 0);
  DosFile f;
  Assign(f, "HELP.DOC");
  ResetText(f);
  EXPECT_EQ(IOResult(), 0);
  std::string line;
  EXPECT_TRUE(ReadLine(f, line));
  EXPECT_EQ(line, "line 1");
  Close(f);
  Reset(f, 1);  // read only through the link
  EXPECT_EQ(IOResult(), 0);
  char c = 0;
  ReadRecords(f, &c, 1);
  EXPECT_EQ(c, 'l');
  Close(f);
  IOResult();

  ASSERT_EQ(mkfifo(PathOf("INDEX.DAT").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", PathOf("ZERO.DOC").c_str()), 0);
  std::filesystem::create_directory(PathOf("DIR.DAT"));
  for (const char* name : {"INDEX.DAT", "ZERO.DOC", "DIR.DAT"}) {
    SCOPED_TRACE(name);
    Assign(f, name);
    Reset(f, 23);
    EXPECT_EQ(IOResult(), 5);
    EXPECT_EQ(f.fd, -1);
    ResetText(f);
    EXPECT_EQ(IOResult(), 5);
    EXPECT_EQ(f.fd, -1);
  }
}

// A text file is read a buffer at a time, only as far as the lines asked
// for: a file of three gigabytes opens at once, and a line without an end
// comes in parts of 255 bytes.
TEST_F(FilesTest, TextIsReadOnlyAsFarAsItsLines) {
  {
    std::string text = std::string(600, 'x') + "\r";  // a CR at a buffer's end
    text.resize(9999, 'y');
    text += "\r\nlast";
    WriteFileBytes("LONG.TXT", text);
  }
  DosFile f;
  Assign(f, "LONG.TXT");
  ResetText(f);
  std::string line;
  std::vector<size_t> sizes;
  std::string last;
  while (ReadLine(f, line)) {
    sizes.push_back(line.size());
    last = line;
  }
  EXPECT_EQ(IOResult(), 0);
  // 600 x: 255 + 255 + 90; 9398 y: 36 parts of 255 and 218; then "last".
  ASSERT_EQ(sizes.size(), 3u + 37u + 1u);
  EXPECT_EQ(sizes[2], 90u);
  EXPECT_EQ(sizes[39], 218u);
  EXPECT_EQ(last, "last");
  Close(f);

  const std::string huge = PathOf("HUGE.DOC");
  ASSERT_TRUE(headless_test::WriteWholeFile(huge, ""));
  ASSERT_EQ(truncate(huge.c_str(), 3LL << 30), 0);  // sparse: no room taken
  Assign(f, "HUGE.DOC");
  ResetText(f);
  EXPECT_EQ(IOResult(), 0);
  for (int i = 0; i < 21 * 10; ++i) ASSERT_TRUE(ReadLine(f, line));
  EXPECT_EQ(line, std::string(255, '\0'));
  EXPECT_FALSE(EofText(f));
  EXPECT_LE(f.textBuffer.capacity(), 64u * 1024u);
  Close(f);
  std::filesystem::remove(huge);
}
