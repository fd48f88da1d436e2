// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "platform/front_end.h"

namespace {

// Turns signals into flags and a wake-up that an event loop can poll for. The ordinary handlers
// record what happened and write a byte to a pipe, whose read end is SignalWakeFd; the loop drains
// it and then takes the flags. Crash signals go another way: OnCrash writes the bytes stored by
// SetEmergencyLeave, restores the terminal modes and passes the signal on.
int gWakePipe[2] = {-1, -1};
volatile std::sig_atomic_t gWakeFd = -1;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gContinued = 0;

// What gives the terminal back, ready to be written from a signal handler
// when the program crashes.
char gEmergencyLeave[512];
volatile std::sig_atomic_t gEmergencyLength = 0;
termios gEmergencyModes{};
volatile std::sig_atomic_t gEmergencyModesValid = 0;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction gPreviousCrashAction[std::size(kCrashSignals)];

void Wake() {
  if (gWakeFd >= 0) {
    const char byte = 0;
    // If the pipe is full the write fails, which does no harm: the bytes already in it will wake
    // the reader.
    ssize_t ignored = write(gWakeFd, &byte, 1);
    (void)ignored;
  }
}

void OnTermination(int signal) {
  // The interrupted code may be about to read errno, which the write can change.
  const int saved = errno;
  // The shell's convention for death by signal: SIGTERM (15) gives 143.
  RequestTermination(128 + signal);
  Wake();
  errno = saved;
}

void OnResize(int) {
  const int saved = errno;
  gResized = 1;
  Wake();
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  gContinued = 1;
  Wake();
  errno = saved;
}

// A crash: give the terminal back, then let the signal take its previous
// course with the previous action: a real fault recurs when the handler
// returns; a signal that was sent (kill, abort) is sent again.
void OnCrash(int signal, siginfo_t* info, void*) {
  const int length = gEmergencyLength;
  if (length > 0) {
    // Cleared before writing, so a second crash signal does not send the bytes again.
    gEmergencyLength = 0;
    ssize_t ignored = write(STDOUT_FILENO, gEmergencyLeave, static_cast<size_t>(length));
    (void)ignored;
    if (gEmergencyModesValid) tcsetattr(STDIN_FILENO, TCSANOW, &gEmergencyModes);
  }
  for (size_t i = 0; i < std::size(kCrashSignals); ++i)
    if (kCrashSignals[i] == signal) sigaction(signal, &gPreviousCrashAction[i], nullptr);
  // The signal is blocked while its handler runs, so a raised one is delivered on return, to the
  // action just restored.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

void InstallCrashHandlers() {
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    struct sigaction sa{};
    sa.sa_sigaction = OnCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigaction(kCrashSignals[i], &sa, &gPreviousCrashAction[i]);
  }
}

void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction sa{};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking poll returns at once
  sigaction(signal, &sa, nullptr);
}

}  // namespace

bool InstallTerminalSignals() {
  if (gWakePipe[0] < 0) {
    if (pipe(gWakePipe) != 0) return false;
    for (int fd : gWakePipe) {
      // Without O_NONBLOCK a full pipe would hang a handler, and DrainSignalWake would block once
      // the pipe is empty.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    gWakeFd = gWakePipe[1];
  }
  SetHandler(SIGTERM, OnTermination);
  SetHandler(SIGHUP, OnTermination);
  SetHandler(SIGINT, OnTermination);
  SetHandler(SIGWINCH, OnResize);
  SetHandler(SIGCONT, OnContinue);
  InstallCrashHandlers();
  return true;
}

int SignalWakeFd() { return gWakePipe[0]; }

// Call this before TakeResized and TakeContinued. In the other order, a signal arriving in between
// would lose its byte and leave its flag unnoticed until the next wake-up.
void DrainSignalWake() {
  char buffer[64];
  while (gWakePipe[0] >= 0 && read(gWakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

bool TakeResized() {
  if (!gResized) return false;
  // Several resizes merge into one. Clearing before the caller acts lets a later resize set the
  // flag again.
  gResized = 0;
  return true;
}

bool TakeContinued() {
  if (!gContinued) return false;
  gContinued = 0;
  return true;
}

void SetEmergencyLeave(const std::string& bytes, const termios* modes) {
  // Zero while the data changes, and set last, so a crash halfway finds nothing to send. Input
  // over 512 bytes leaves it at zero, and OnCrash then restores no modes either.
  gEmergencyLength = 0;
  if (modes != nullptr) gEmergencyModes = *modes;
  gEmergencyModesValid = modes != nullptr;
  if (bytes.size() > sizeof gEmergencyLeave) return;
  std::memcpy(gEmergencyLeave, bytes.data(), bytes.size());
  gEmergencyLength = static_cast<std::sig_atomic_t>(bytes.size());
}
