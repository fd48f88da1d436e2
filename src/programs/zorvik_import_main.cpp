// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/run_import.h"

// Passes the command line on; RunImport's result is the exit status.
int main(int argc, char** argv) { return RunImport(argc, argv); }
