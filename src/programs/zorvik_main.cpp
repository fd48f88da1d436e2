// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/zorvik.h"
#include "programs/common/run_program.h"

// Hands RunZorvik to RunProgram; the name "zorvik" also enables --keytest.
int main(int argc, char** argv) { return RunProgram(argc, argv, "zorvik", RunZorvik); }
