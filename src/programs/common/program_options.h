// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and environment of both programs.
//
//   option                          environment        default
//   -C DIR, --dir DIR               ZORVIK_DIR         the current directory
//   --date YYYY-MM-DD               ZORVIK_DATE        today
//   --printer PATH|'|CMD'|off       ZORVIK_PRINTER     LPT1.PRN in the books directory
//   --drive-a DIR, --drive-b DIR    ZORVIK_DRIVE_A/_B  A and B in the books directory
//   --mono                          ZORVIK_MONO        colour
//   --keys FILE|-, --screen FILE, --attrs, --dump-delays   headless run
//   --keytest (zorvik only), --help, --version
//
// The command line wins over the environment. Options take their value as
// the next argument or after '=' (--dir=/books).
#pragma once

#include <string>

struct ProgramOptions {
  std::string dir;          // as given ("" = current directory)
  std::string date;         // YYYY-MM-DD or ""
  int year = 0, month = 0, day = 0;
  std::string printer;      // as given ("" = default)
  std::string driveA, driveB;
  bool mono = false;
  std::string keys;         // key script path, "-" = stdin, "" = terminal
  std::string screen;
  bool attrs = false;
  bool dumpDelays = false;
  bool keytest = false;
  bool help = false;
  bool version = false;
};

// Reads the ZORVIK_* environment, then argv over it. On a bad option or
// value returns false with one line (without the program name) in error.
bool ParseProgramOptions(int argc, char** argv, const char* programName, ProgramOptions& options,
                         std::string& error);

// The --help text.
std::string UsageText(const char* programName);
