// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/files.h"
#include "platform/io_result.h"
#include "screen/file_exists.h"
#include "screen_kit_fixture.h"

namespace {

class FileExistsTest : public ScreenKitTest {};

TEST_F(FileExistsTest, FileExistsLeavesNoErrorBehind) {
  WriteFileBytes("HELP.DOC", "text");
  EXPECT_TRUE(FileExists("HELP.DOC"));
  EXPECT_EQ(IOResult(), 0);
  EXPECT_FALSE(FileExists("MISSING.DAT"));
  EXPECT_EQ(IOResult(), 0);
  EXPECT_FALSE(FileExists("Q:NODRIVE.DAT"));
  EXPECT_EQ(IOResult(), 0);
  // An error left pending by an earlier step does not hide an existing file.
  SetIOResult(103);
  EXPECT_TRUE(FileExists("HELP.DOC"));
  // The file was closed: it can be removed and is then gone.
  std::remove(PathOf("HELP.DOC").c_str());
  EXPECT_FALSE(FileExists("HELP.DOC"));
}

}  // namespace
