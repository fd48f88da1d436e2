// SPDX-License-Identifier: GPL-3.0-or-later
// The link between the emulated PC and the world. A front end (terminal or
// headless) installs one of these before the program runs. The platform
// calls it only when the program blocks, rings the bell or ends.
#pragma once

#include <cstdint>

struct FrontEnd {
  // The program blocks for a key and the BIOS buffer is empty: put at least
  // one key into the buffer (PushKey) before returning, or end the run.
  void (*waitForKey)() = nullptr;
  // KeyPressed was called: move keys that have already arrived into the
  // buffer, without blocking. May be null.
  void (*pollKeys)() = nullptr;
  // A delay of the given length.
  void (*delay)(uint32_t milliseconds) = nullptr;
  // The bell.
  void (*bell)() = nullptr;
  // Before and after a child program runs in the same terminal.
  void (*suspend)() = nullptr;
  void (*resume)() = nullptr;
  // The run ends: show the final screen, restore the terminal, write dumps.
  void (*finish)(int exitCode) = nullptr;
};

void InstallFrontEnd(const FrontEnd* frontEnd);
const FrontEnd* CurrentFrontEnd();

// Ends the run: the front end's finish, the printer closed, then exit with
// the code. Deferred while a data file is being written (see below).
[[noreturn]] void PlatformExit(int exitCode);

// What the program does to end its run when the user leaves it from where
// the front end cannot show it (a terminal too small): the same end as its
// own exit (put back what the run took: the mark of books left whole, the
// lock). Set by the program while it holds the books; null for nothing.
void SetLeaveAction(void (*action)());
// The user left: the leave action, then PlatformExit(exitCode). Front ends
// call it only while the program waits for a key outside a data-file write.
[[noreturn]] void LeaveRun(int exitCode);

// Data-file writes run inside a critical section: a termination signal that
// arrives meanwhile takes effect when the outermost section ends.
void BeginCriticalWrite();
void EndCriticalWrite();
// Called from signal handlers (async-signal-safe): request the run to end.
void RequestTermination(int exitCode);

// True inside a critical section.
bool InCriticalWrite();
// A termination has been requested (by a signal) and not yet carried out.
bool TerminationRequested();
// Ends the run now if a termination was requested and no data file is being
// written. The keyboard and delay services call it; a front end calls it
// when its blocking wait is interrupted by a signal.
void CheckTermination();
// SIGTERM and SIGHUP request termination with status 128 + signal. The
// handlers are installed without SA_RESTART, so a blocking read or poll in a
// front end returns with EINTR and the front end can call CheckTermination.
void InstallTerminationSignals();
// No section open, no request pending (tests).
void ResetTermination();

// Back to power-on state: video memory and BIOS data area, console window
// and attribute, keyboard buffer, pending I/O result, fault injection,
// printer (closed, status computed), termination requests. Settings made by
// the program's command line (books directory, drives, printer target, date
// override, monochrome adapter) are kept.
void ResetPlatform();
