// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_front_end.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/front_end.h"
#include "platform/keyboard.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_terminfo.h"
#include "platform/video.h"

namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

// How long an ESC waits for the rest of a sequence before it counts as the
// Esc key on its own. Terminals send a sequence in one write, so this only
// has to cover its arrival in pieces.
constexpr int64_t kEscapeWaitMs = 25;

constexpr uint8_t kCtrlC = 3;

struct TerminalState {
  bool installed = false;
  bool active = false;  // the terminal is ours (raw, alternate screen)
  TerminalCaps caps;
  std::vector<KeySequence> keySequences;
  TerminalView view;
  termios saved{};
  bool savedValid = false;
  bool bidi = true;  // send the modes that stop right-to-left reordering
  bool xtermModes = true;  // send xterm's private modes (Alt sends ESC)
  bool tmux = false;
  bool tooSmall = false;
  bool repaint = true;  // clear and draw everything at the next presentation
  std::string pending;  // bytes read that are not a whole key yet
  int64_t lastInputMs = 0;
  bool inputGone = false;  // the terminal hung up: read no more
  int leaveCode = -1;  // Esc or Ctrl-C typed at the too-small notice: the exit status
  std::vector<BiosKey> decoded;  // the keys DeliverKeys moves on
  FrontEnd frontEnd;
};

TerminalState g;

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(kOut, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{kOut, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;  // the terminal is gone
    }
  }
}

void UpdateSize() {
  winsize ws{};
  if (ioctl(kOut, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    g.tooSmall = ws.ws_row < kScreenRows || ws.ws_col < kScreenColumns;
  else
    g.tooSmall = false;  // size unknown: assume it fits
}

void ShowSmallNotice() {
  winsize ws{};
  ioctl(kOut, TIOCGWINSZ, &ws);
  std::string out;
  RenderSmallTerminalNotice(g.view, g.caps, ws.ws_row, ws.ws_col, out);
  WriteAll(out);
  g.repaint = true;
}

// The bytes that give the terminal back.
std::string LeaveSequence() {
  std::string out = g.caps.normal;
  out += g.caps.showCursor;
  out += g.caps.autoWrap;
  if (g.bidi) out += BidiModeSequence(false, g.tmux);
  if (g.xtermModes) out += MetaSendsEscapeSequence(false);
  if (!g.caps.leaveScreen.empty()) {
    out += g.caps.leaveScreen;
  } else if (!g.caps.cursorAt.empty()) {
    // No alternate screen: leave the cursor below the program's screen.
    out += g.caps.cursorAt[static_cast<size_t>((kScreenRows - 1) * kScreenColumns)];
    out += "\r\n";
  }
  return out;
}

void EnterTerminal() {
  if (g.active) return;
  // The modes to give back are the ones found at the start, whatever a
  // child program or a stop left behind.
  if (!g.savedValid && tcgetattr(kIn, &g.saved) == 0) g.savedValid = true;
  if (g.savedValid) {
    termios raw = g.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(kIn, TCSANOW, &raw);
  }
  g.active = true;
  SetEmergencyLeave(LeaveSequence(), g.savedValid ? &g.saved : nullptr);
  std::string out = g.caps.enterScreen;
  if (g.bidi) out += BidiModeSequence(true, g.tmux);
  if (g.xtermModes) out += MetaSendsEscapeSequence(true);
  out += g.caps.noAutoWrap;
  ForgetTerminalView(g.view);
  WriteAll(out);
  g.repaint = true;
  g.pending.clear();
  UpdateSize();
  if (g.tooSmall) ShowSmallNotice();
}

void LeaveTerminal() {
  if (!g.active) return;
  g.active = false;
  SetEmergencyLeave({}, nullptr);
  WriteAll(LeaveSequence());
  if (g.savedValid) tcsetattr(kIn, TCSADRAIN, &g.saved);
  ForgetTerminalView(g.view);
}

// Sends what changed on the PC's screen since the last time.
void Present() {
  if (!g.active || g.tooSmall) return;
  std::string out;
  if (g.repaint) {
    ClearTerminal(g.view, g.caps, out);
    g.repaint = false;
  }
  RenderScreen(g.view, g.caps, VideoMemory(), VideoMode() == 7, CursorRow0(), CursorColumn0(),
               !CursorHidden(), out);
  WriteAll(out);
}

// Carries out what the signal handlers noted. A termination ends the run
// here unless a data file is being written.
void HandleSignals() {
  if (TerminationRequested()) CheckTermination();
  if (TakeContinued()) {
    // Back from a stop: the shell may have reset the terminal.
    if (g.active) {
      g.active = false;
      EnterTerminal();
      Present();
    }
  }
  if (TakeResized()) {
    if (g.active) {
      UpdateSize();
      if (g.tooSmall) {
        ShowSmallNotice();
      } else {
        g.repaint = true;
        Present();
      }
    }
  }
}

// Reads what the terminal has sent; false when it is gone.
bool ReadInput() {
  char buffer[256];
  ssize_t n = read(kIn, buffer, sizeof buffer);
  if (n > 0) {
    g.pending.append(buffer, static_cast<size_t>(n));
    g.lastInputMs = NowMs();
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;
}

void TerminalGone() {
  // As a hangup: end the run at the next safe point.
  g.inputGone = true;
  RequestTermination(128 + SIGHUP);
  CheckTermination();
}

bool MoreMayFollow() { return NowMs() - g.lastInputMs < kEscapeWaitMs; }

// Moves the keys that have fully arrived into the BIOS buffer.
bool DeliverKeys() {
  if (g.tooSmall) {
    // Typed blind: dropped, except the two keys the notice offers for
    // leaving (a lone Esc still waits to be told from a sequence).
    g.decoded.clear();
    DrainKeys(g.pending, MoreMayFollow(), g.keySequences, g.decoded);
    for (const BiosKey& key : g.decoded) {
      if (key.character == kKeyEsc && g.leaveCode < 0) g.leaveCode = 0;
      if (key.character == kCtrlC) g.leaveCode = 128 + SIGINT;
    }
    return false;
  }
  // No more keys than the buffer has room for: the rest wait in `pending`.
  g.decoded.clear();
  DrainKeys(g.pending, MoreMayFollow(), g.keySequences, g.decoded, kKeyBufferSize - KeysWaiting());
  for (const BiosKey& key : g.decoded) PushKey(key.character, key.scanCode);
  return !g.decoded.empty();
}

// Waits for input or a signal; timeoutMs -1 waits without end. With
// `readKeys`, what the terminal sends is read into the pending bytes.
void WaitForEvent(int timeoutMs, bool readKeys) {
  pollfd fds[2] = {{SignalWakeFd(), POLLIN, 0}, {kIn, POLLIN, 0}};
  const int count = readKeys && !g.inputGone ? 2 : 1;
  int r = poll(fds, static_cast<nfds_t>(count), timeoutMs);
  if (r <= 0) return;
  if (fds[0].revents & POLLIN) DrainSignalWake();
  if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
    if (!ReadInput()) TerminalGone();
  }
}

void TerminalWaitForKey() {
  Present();
  for (;;) {
    HandleSignals();
    if (!g.pending.empty() && DeliverKeys()) return;
    // The program waits for a key, so it is between two of its steps: the
    // user may leave here, the way its own exit ends the run.
    if (g.leaveCode >= 0 && g.tooSmall && !InCriticalWrite()) LeaveRun(g.leaveCode);
    if (!g.tooSmall) g.leaveCode = -1;
    int timeout = -1;
    if (!g.pending.empty()) {
      const int64_t left = kEscapeWaitMs - (NowMs() - g.lastInputMs);
      timeout = left > 0 ? static_cast<int>(left) + 1 : 0;
    }
    WaitForEvent(timeout, true);
  }
}

void TerminalPollKeys() {
  HandleSignals();
  if (!g.active) return;
  for (int round = 0; round < 16 && !g.inputGone; ++round) {
    pollfd p{kIn, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
    if (!ReadInput()) {
      TerminalGone();
      break;
    }
  }
  if (!g.pending.empty()) DeliverKeys();
}

void TerminalDelay(uint32_t milliseconds) {
  Present();
  const int64_t end = NowMs() + milliseconds;
  for (;;) {
    HandleSignals();
    const int64_t left = end - NowMs();
    if (left <= 0) break;
    // Keys typed meanwhile are read (so that a lone Esc ages) but stay for
    // the program to take.
    WaitForEvent(static_cast<int>(left), g.active);
  }
}

void TerminalBell() {
  if (g.active) WriteAll(g.caps.bell);
}

void TerminalSuspend() {
  Present();
  LeaveTerminal();
}

void TerminalResume() { EnterTerminal(); }

void TerminalFinish(int) {
  if (g.active) Present();
  RestoreTerminal();
}

void RestoreAtExit() { RestoreTerminal(); }

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

void RestoreTerminal() {
  if (!g.installed) return;
  LeaveTerminal();
}

bool InstallTerminalFrontEnd() {
  if (g.installed) return true;
  if (!isatty(kIn) || !isatty(kOut)) return false;

  std::setlocale(LC_CTYPE, "");  // only the character set: numbers stay as C writes them
  if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");

  if (LoadTerminfo(g.caps, g.keySequences) == TerminfoResult::kUnsuitable) return false;
  const char* term = std::getenv("TERM");
  // The Linux console neither reorders text nor knows these modes.
  g.bidi = !(term != nullptr && std::strncmp(term, "linux", 5) == 0);
  g.xtermModes = g.bidi;
  g.tmux = std::getenv("TMUX") != nullptr;

  if (!InstallTerminalSignals()) return false;

  g.frontEnd.waitForKey = TerminalWaitForKey;
  g.frontEnd.pollKeys = TerminalPollKeys;
  g.frontEnd.delay = TerminalDelay;
  g.frontEnd.bell = TerminalBell;
  g.frontEnd.suspend = TerminalSuspend;
  g.frontEnd.resume = TerminalResume;
  g.frontEnd.finish = TerminalFinish;

  g.installed = true;
  std::atexit(RestoreAtExit);
  EnterTerminal();
  InstallFrontEnd(&g.frontEnd);
  return true;
}
