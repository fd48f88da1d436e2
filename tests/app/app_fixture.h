// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the program's screen tests: a fresh books directory on the
// headless platform (HeadlessTest), and the program as it stands before
// start-up loads the books: no window saved, the store's tables empty,
// today's date read from the clock, and every program-wide variable at its
// start value (ResetProgramState). An area's fixture adds its books.
#pragma once

#include "app/shell/program_state.h"
#include "core/amounts/today.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "screen/window_stack.h"
#include "support/headless_fixture.h"

class AppTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetProgram();
  }
  void TearDown() override {
    ResetProgram();
    HeadlessTest::TearDown();
  }

  // The state the program starts from; a test may call it again after it
  // has loaded its books, so that the summary range covers their months.
  void ResetProgram() {
    ResetWindowStack();
    ClearStoreTables();
    ReadToday();
    ResetProgramState(ProgramStateReset::StartUp);
  }

  // Today's date: the system date, read by the program as at start-up.
  void UseDate(int year, int month, int day) {
    SetDate(year, month, day);
    ReadToday();
    ForgetLinkFactor();
  }
};
