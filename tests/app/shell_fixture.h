// SPDX-License-Identifier: GPL-3.0-or-later
// In-process tests of start-up and the main menu: a books directory to fill,
// the program run to its end, and the screens it showed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell_books.h"
#include "app/app_fixture.h"

class ShellTest : public AppTest {
 protected:
  void SetUp() override;

  // The transactions in MOVE.DAT with OBJTINDEX.DAT in step.
  void PutMoves(const std::vector<MoveRecord>& moves) const;
  // START.EXE, dated (the date of the last backup).
  void PutLauncher(int year, int month, int day) const;
  // The program's date and a launcher dated that day (no backup due).
  void Today(int year, int month, int day);

  // Runs the whole program with the keys; returns its exit code.
  int Run(std::string_view keys);

  // The dumps taken (UTF-8), and whether one of them shows a CP862 text.
  std::string DumpText(size_t i) const;
  bool AnyDumpShows(std::string_view cp862Text) const;
  static bool Shows(const std::string& utf8Screen, std::string_view cp862Text);
  // Whether a screen shows the message of an I/O error report.
  static bool ShowsAnIOError(const std::string& utf8Screen);
};
