// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front end: shows the emulated PC's text screen in the
// terminal the program runs in and turns the terminal's keys into BIOS key
// codes.
//
// InstallTerminalFrontEnd takes over the terminal (alternate screen, raw
// keyboard, right-to-left reordering switched off) and installs the front
// end; the run's end (PlatformExit -> finish), SIGTERM and SIGHUP give the
// terminal back as it was. The screen is sent as a difference each time the
// program blocks (waiting for a key, a delay) and at the end.
#pragma once

// False when standard input or output is not a terminal, or the terminal
// cannot place its cursor; nothing is changed then.
bool InstallTerminalFrontEnd();

// Gives the terminal back now (normal screen, cooked keyboard, cursor
// shown) if the front end holds it. The finish of the front end does this;
// it is also run at exit(), so that no way out leaves the terminal raw.
void RestoreTerminal();
