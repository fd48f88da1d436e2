// SPDX-License-Identifier: GPL-3.0-or-later
// The file probe: present, missing, or the code of another failure; the
// pending I/O result untouched.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_probe.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "support/headless_fixture.h"

namespace {

class FileProbeTest : public HeadlessTest {};

TEST_F(FileProbeTest, AnswersPresentMissingOrTheFailure) {
  WriteFileBytes("MOVE.DAT", "data");
  std::filesystem::create_directory(PathOf("INDEX.DAT"));  // there, but no file to open
  struct Case {
    const char* name;
    bool present, missing;
    int code;
  } cases[] = {
      {"MOVE.DAT", true, false, 0},
      {"move.dat", true, false, 0},  // a DOS name matches whatever case
      {"NOTHERE.DAT", false, true, 2},
      {"Q:MOVE.DAT", false, false, 15},   // no such drive
      {"SUB/MOVE.DAT", false, false, 3},  // a path is refused
      {"INDEX.DAT", false, false, 5},
  };
  for (const Case& c : cases) {
    const FileProbe probe = ProbeFile(c.name);
    EXPECT_EQ(probe.present, c.present) << c.name;
    EXPECT_EQ(probe.missing, c.missing) << c.name;
    EXPECT_EQ(probe.code, c.code) << c.name;
    EXPECT_EQ(IOResult(), 0) << c.name << ": the probe leaves no result of its own";
  }
}

TEST_F(FileProbeTest, KeepsAPendingResultAndTellsAFailedClose) {
  WriteFileBytes("MOVE.DAT", "data");
  SetIOResult(101);
  EXPECT_TRUE(ProbeFile("NOTHERE.DAT").missing);
  EXPECT_EQ(IOResult(), 101);

  InjectFileFault(FileStep::Close, 1, 152);
  const FileProbe probe = ProbeFile("MOVE.DAT");
  EXPECT_TRUE(probe.present);
  EXPECT_EQ(probe.code, 152);
  EXPECT_EQ(IOResult(), 0);
}

}  // namespace
