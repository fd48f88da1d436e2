// SPDX-License-Identifier: GPL-3.0-or-later
// The common start of both programs: command line and environment, the
// platform set up, the front end chosen, the program run, the run ended.
#pragma once

// Parses argv (and the ZORVIK_* environment), sets the platform up, installs
// the headless front end (--keys) or the terminal one, runs programMain and
// ends the run with its exit code. Returns only for --help / --version / a
// bad command line (the status to exit with).
int RunProgram(int argc, char** argv, const char* programName, int (*programMain)());
