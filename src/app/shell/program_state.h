// SPDX-License-Identifier: GPL-3.0-or-later
// The program-wide state of the screens, set back to its start values in
// one place: at start-up, after the data refresh and after a restore.
//
// What each occasion resets (every wider one includes the narrower):
// - DerivedDataRebuilt (the data refresh): the chosen category and the page
//   of its transaction list, the page of the table by categories, the
//   summary range (from the base month to today's month).
// - BooksReplaced (a restore): also the transaction screen: its page,
//   cursor and half-typed new transaction (EditRecord with today's date).
// - StartUp: also LastKey, index linking (on), the report lines, the
//   totals of the table by categories, and the data store's reports shown
//   in the program's windows (store_report_window.h).
//
// The summary range is worked out from the month table, so at start-up the
// reset comes after INDEX.DAT has been loaded. The window stack (the screen
// kit's) and the store's tables in memory are not part of it; nor is today's
// date, which is read from the clock (ReadToday).
#pragma once

#include <cstdint>

enum class ProgramStateReset : uint8_t {
  DerivedDataRebuilt,
  BooksReplaced,
  StartUp,
};

void ResetProgramState(ProgramStateReset occasion);
