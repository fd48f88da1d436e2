// SPDX-License-Identifier: GPL-3.0-or-later
// The main program ZORVIK: start-up, main menu, the way out.
#pragma once

// Runs the program; returns its exit code.
int RunZorvik();
