// SPDX-License-Identifier: GPL-3.0-or-later
// Every way through the main menu and the screens it runs (the planned
// items, the balance with its help, the index list, the category list, the
// transaction screen, the exit question) closes every window it opened.
#include <gtest/gtest.h>

#include "screen/window_stack.h"
#include "shell_fixture.h"

namespace {

class ShellWindowStackTest : public ShellTest {};

TEST_F(ShellWindowStackTest, TheProgramEndsWithNoWindowOpen) {
  const char* paths[] = {
      "Space Esc \"F\"",
      "Space F4 Esc \"F\"",                            // the planned item's box
      "Space F8 Alt+F1 \"12\" Enter Esc \"F\"",        // balance: help, then a value
      "Space F8 Esc Esc \"F\"",
      "Space F6 PgUp PgDn F3 \"1\" Enter Enter \"2\" Enter Alt+P Alt+F1 Esc Esc \"F\"",
      "Space F6 Enter Esc Esc Esc \"F\"",              // a value's entry left with Esc
      "Space F7 F3 \"ab\" Enter PgDn Alt+P Alt+F1 F3 Esc Esc \"F\"",
      "Space F7 F3 Alt+P Enter Esc \"F\"",             // rename left with Alt+P, a category chosen
      "Space F1 Esc Esc \"F\"",
      "Space Esc Esc Esc \"x\" Esc \"F\"",              // the exit question answered no twice
  };
  for (const char* keys : paths) {
    SCOPED_TRACE(keys);
    Today(2024, 3, 10);
    EXPECT_EQ(Run(keys), 0);
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(StackDepth, 0);
    EXPECT_EQ(WindowLevel, 0);
  }
}

}  // namespace
