// Today's date as the program keeps it.
#include "core/amounts/today.h"

#include <gtest/gtest.h>

namespace {

TEST(Today, KeepsTheDateItWasGiven) {
  SetToday(1995, 2, 28);
  EXPECT_EQ(TodayYear(), 1995);
  EXPECT_EQ(TodayMonth(), 2);
  EXPECT_EQ(TodayDay(), 28);
  SetToday(2024, 12, 31);
  EXPECT_EQ(TodayYear(), 2024);
  EXPECT_EQ(TodayMonth(), 12);
  EXPECT_EQ(TodayDay(), 31);
}

}  // namespace
