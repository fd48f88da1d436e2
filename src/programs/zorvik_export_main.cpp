// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/export/run_export.h"

// Passes the command line on; RunExport's result is the exit status.
int main(int argc, char** argv) { return RunExport(argc, argv); }
