// SPDX-License-Identifier: GPL-3.0-or-later
// Today's date as the program keeps it.
#include "core/amounts/today.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(Today, KeepsTheDateItRead) {
  ASSERT_TRUE(SetDateOverride(1995, 2, 28));
  ReadToday();
  ClearDateOverride();
  EXPECT_EQ(TodayYear(), 1995);
  EXPECT_EQ(TodayMonth(), 2);
  EXPECT_EQ(TodayDay(), 28);
}

// The system date is read when asked, and not again while the program runs
// (a run that passes midnight keeps the old date).
TEST(Today, ReadsTheSystemDateOnlyWhenAsked) {
  ASSERT_TRUE(SetDateOverride(1996, 2, 29));
  ReadToday();
  ASSERT_TRUE(SetDateOverride(1996, 3, 1));
  EXPECT_EQ(TodayYear(), 1996);
  EXPECT_EQ(TodayMonth(), 2);
  EXPECT_EQ(TodayDay(), 29);
  ReadToday();
  EXPECT_EQ(TodayMonth(), 3);
  EXPECT_EQ(TodayDay(), 1);
  ClearDateOverride();
}

}  // namespace
