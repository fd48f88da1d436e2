// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/start.h"
#include "programs/common/run_program.h"

// Hands RunStart to RunProgram, which sets up and ends the run.
int main(int argc, char** argv) { return RunProgram(argc, argv, "start", RunStart); }
