// SPDX-License-Identifier: GPL-3.0-or-later
// Every way through the transaction screen closes every window it opened:
// the window stack, the colour level and the screen beneath are as before.
#include <gtest/gtest.h>

#include "app/trans_fixture.h"

namespace {

class TransWindowStackTest : public TransTest {};

TEST_F(TransWindowStackTest, EveryPathLeavesTheStackAsItFoundIt) {
  const char* paths[] = {
      "Esc",
      "Up Up Enter Enter Enter Esc Esc Esc",           // category list left with Esc, change dropped
      "Up Up Enter Enter Enter Down Enter \"7\" Enter Esc Esc",  // chosen from the list, amount, save
      "F3 Esc Esc",                                    // start month asked from the new-entry row
      "Up F3 \"0224\" Up F3 Up Esc Esc",               // and from a list row
      "Alt+P Esc Esc Esc",                             // range dialog left with Esc
      "Alt+P Enter Enter Enter Enter Esc",             // whole printout
      "Up Alt+P Enter Enter Enter Enter Alt+F1 Esc",
      "\"d\" Enter \"5\" Enter \"9\" Enter Esc",       // a new transaction saved
      "\"d\" Enter Alt+F1 Enter Esc Esc",              // help asked in the category cell
      "\"d\" Enter Alt+P Esc Esc Esc Esc",             // print asked in the category cell
      "Up Enter Enter \"250\" Enter Esc Esc",          // category over 100 refused
      "Up Up Up PgUp PgUp PgDn Home Down Esc",
      "Up Enter PgUp Enter Esc Esc",
  };
  for (const char* keys : paths) {
    SCOPED_TRACE(keys);
    Books(Numbered(40));
    ResetTransactionScreenState();
    ResetWindowStack();
    const std::string before = headless_test::ScreenUtf8();
    RunScreen(keys);
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(StackDepth, 0);
    EXPECT_EQ(WindowLevel, 0);
    EXPECT_FALSE(TransactionState.ListWindowOpen);
    EXPECT_EQ(headless_test::ScreenUtf8(), before);
    EXPECT_EQ(LastKey, 27);
  }
}

}  // namespace
