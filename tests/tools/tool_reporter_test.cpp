// SPDX-License-Identifier: GPL-3.0-or-later
// What the store reports, as a tool prints it: a line a message on standard
// error, UTF-8 in reading order, counted.
#include <gtest/gtest.h>

#include <string>

#include "core/store/store_report.h"
#include "tools/common/tool_books.h"

namespace {

TEST(ToolReporter, PrintsEachMessageInReadingOrderAndCountsIt) {
  InstallToolReporter();
  const int before = ToolStoreMessages();
  testing::internal::CaptureStderr();
  TellUser({StoreMessage::IOError, 100});
  TellUser({StoreMessage::TornTailCut, 0});
  TellUser({StoreMessage::None, 0});
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ToolStoreMessages(), before + 2);

  const size_t end = printed.find('\n');
  ASSERT_NE(end, std::string::npos);
  const std::string first = printed.substr(0, end);
  const std::string second = printed.substr(end + 1);
  EXPECT_NE(first.find("שגיאת קריאה מהדיסק"), std::string::npos) << first;
  EXPECT_NE(first.find("100"), std::string::npos) << first;
  EXPECT_EQ(second.rfind("בסוף קובץ התנועות MOVE.DAT", 0), 0u) << second;
  EXPECT_EQ(second.back(), '\n');
  EXPECT_EQ(second.find('\n'), second.size() - 1) << "one line a message";
}

}  // namespace
