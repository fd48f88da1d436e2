// SPDX-License-Identifier: GPL-3.0-or-later
// The installed front end, the end of the run, and termination requests
// held back while a data file is being written.
#include "platform/front_end.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/printer.h"

namespace {

// Ends the run in an orderly way. A signal only records an exit code; CheckTermination acts on it
// later, outside critical writes, through PlatformExit. LeaveRun runs a one-shot action first,
// which a termination request skips.
const FrontEnd* gFrontEnd = nullptr;
int gCriticalDepth = 0;
volatile std::sig_atomic_t gTerminationPending = 0;
volatile std::sig_atomic_t gTerminationCode = 0;
bool gExiting = false;
void (*gLeaveAction)() = nullptr;

// SIGTERM (15) gives exit code 143.
void OnTerminationSignal(int signal) { RequestTermination(128 + signal); }

}  // namespace

void InstallFrontEnd(const FrontEnd* frontEnd) { gFrontEnd = frontEnd; }

const FrontEnd* CurrentFrontEnd() { return gFrontEnd; }

void PlatformExit(int exitCode) {
  // Set before the cleanup, so a nested call from finish or ClosePrinter goes straight to the
  // exit.
  if (!gExiting) {
    gExiting = true;
    if (gFrontEnd && gFrontEnd->finish) gFrontEnd->finish(exitCode);
    ClosePrinter();
  }
  std::fflush(nullptr);
  std::exit(exitCode);
}

void SetLeaveAction(void (*action)()) { gLeaveAction = action; }

void LeaveRun(int exitCode) {
  // Cleared before it runs, so an action that calls LeaveRun does not start itself again.
  void (*action)() = gLeaveAction;
  gLeaveAction = nullptr;
  if (action != nullptr && !gExiting) action();
  PlatformExit(exitCode);
}

void BeginCriticalWrite() { ++gCriticalDepth; }

void EndCriticalWrite() {
  if (gCriticalDepth > 0) --gCriticalDepth;
  // Sections nest: from depth 2 the first end still holds a request back; the second may exit here
  // and not return.
  if (gCriticalDepth == 0) CheckTermination();
}

bool InCriticalWrite() { return gCriticalDepth > 0; }

void RequestTermination(int exitCode) {
  // Code before flag, so a pending request already has its code.
  gTerminationCode = exitCode;
  gTerminationPending = 1;
}

bool TerminationRequested() { return gTerminationPending != 0; }

void CheckTermination() {
  if (gTerminationPending && gCriticalDepth == 0) PlatformExit(gTerminationCode);
}

void InstallTerminationSignals() {
  struct sigaction sa{};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking wait returns EINTR and checks
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

void ResetTermination() {
  gCriticalDepth = 0;
  gTerminationPending = 0;
  gTerminationCode = 0;
}
