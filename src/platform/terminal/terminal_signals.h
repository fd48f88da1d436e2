// SPDX-License-Identifier: GPL-3.0-or-later
// The signals the terminal front end answers.
//
// SIGTERM, SIGHUP and SIGINT ask the run to end (RequestTermination): the
// front end carries it out at its next safe point, never in the middle of
// writing a data file (see BeginCriticalWrite). SIGWINCH (the terminal was
// resized) and SIGCONT (back from a stop) are noted for the front end to act
// on. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) first gives the
// terminal back, then takes its previous course. The handlers only set
// flags and wake the front end's blocking wait through a pipe.
#pragma once

#include <termios.h>

#include <string>

// Makes the wake pipe and installs the handlers. False when the pipe cannot
// be made; nothing is installed then.
bool InstallTerminalSignals();

// The pipe's end to wait on (poll for input) alongside the terminal, and the
// emptying of it once it woke the wait.
int SignalWakeFd();
void DrainSignalWake();

// True once for each SIGWINCH / SIGCONT since the last call.
bool TakeResized();
bool TakeContinued();

// What a crash writes to the terminal to give it back, and the keyboard
// modes it restores; `modes` null restores none. Empty bytes: nothing to
// give back (the terminal is not ours).
void SetEmergencyLeave(const std::string& bytes, const termios* modes);
