// SPDX-License-Identifier: GPL-3.0-or-later
// The headless front end.
#include "platform/headless/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bios_keys.h"
#include "platform/cp862.h"
#include "platform/front_end.h"
#include "platform/keyboard.h"

namespace {

// Plays a parsed key script into the keyboard buffer through the FrontEnd hooks, with time kept as
// a counter that delays advance. StartHeadless resets the file-wide state below and installs the
// hooks; from then on the platform drives the run. A key wait takes pending dumps and pushes one
// step of keys, a delay moves the clock, and a poll is counted. When the script or the idle limit
// is used up, these paths meet in NoMoreKeys. The hooks share these globals, so only one headless
// run can exist at a time.
KeyScript gScript;
size_t gNext = 0;
HeadlessOptions gOptions;
FILE* gScreenFile = nullptr;
std::vector<ScreenSnapshot> gDumps;
bool gRanOut = false;
bool gIdleTimedOut = false;
int gEscFed = 0;
uint64_t gClock = 0;
uint64_t gLastReadAt = 0;    // virtual time a key was last seen read
uint64_t gKeysReadSeen = 0;
int gBells = 0;
uint64_t gPollsInARow = 0;  // KeyPressed calls with no wait or delay between
FrontEnd gFrontEnd;

// A loop that only polls for a key, never waiting or pausing, would run
// forever on a virtual clock; after this many polls it counts as idle.
constexpr uint64_t kPollLimit = 20'000'000;

void TakeDump() {
  ScreenSnapshot s = TakeSnapshot();
  if (gOptions.inProcess) gDumps.push_back(s);
  if (gScreenFile) {
    std::string text = FormatSnapshot(s, gOptions.attrs);
    std::fwrite(text.data(), 1, text.size(), gScreenFile);
    // Flushed after each dump, because the abort in NoMoreKeys closes no stream and buffered dumps
    // could be lost.
    std::fflush(gScreenFile);
  }
}

// Notes a key read since the last look, which restarts the idle clock.
void WatchReads() {
  if (KeysRead() != gKeysReadSeen) {
    gKeysReadSeen = KeysRead();
    gLastReadAt = gClock;
  }
}

// The script cannot go on: end the run, or in a test feed an Esc.
void NoMoreKeys() {
  if (!gOptions.inProcess) PlatformExit(kKeysRanOutStatus);
  // With escLimit 500, the 500th call still pushes an Esc and the 501st aborts. PlatformExit above
  // does not return, so only in-process runs get here.
  if (++gEscFed > gOptions.escLimit) {
    std::fprintf(stderr,
                 "headless: the screen under test still wants keys after %d Esc keys fed "
                 "(keys ran out: %s, idle for 10 minutes: %s); aborting\n",
                 gOptions.escLimit, gRanOut ? "yes" : "no", gIdleTimedOut ? "yes" : "no");
    std::fflush(stderr);
    std::abort();
  }
  PushKey(kKeyEsc, kScanEsc);
}

void WaitForKeyHook() {
  gPollsInARow = 0;
  WatchReads();
  // Dumps in a row are all taken at this one wait, and a dump that ends the script is taken before
  // the keys count as run out.
  while (gNext < gScript.steps.size() && gScript.steps[gNext].kind == ScriptStepKind::Dump) {
    TakeDump();
    ++gNext;
  }
  if (gNext < gScript.steps.size()) {
    for (const ScriptKey& k : gScript.steps[gNext].keys) PushKey(k.character, k.scanCode);
    ++gNext;
    return;
  }
  gRanOut = true;
  NoMoreKeys();
}

void DelayHook(uint32_t milliseconds) {
  gPollsInARow = 0;
  // Look before the clock moves: a key read before this delay is stamped with the delay's start,
  // so the whole delay counts as idle. A single delay of 600000 ms therefore reaches the limit.
  WatchReads();
  if (gOptions.dumpDelays && milliseconds >= 100) TakeDump();
  gClock += milliseconds;
  if (gClock - gLastReadAt >= kIdleLimitMs) {
    gIdleTimedOut = true;
    // Restarts the idle clock for the Esc about to be fed; otherwise every further delay would
    // feed another one until a read is seen.
    gLastReadAt = gClock;
    NoMoreKeys();
  }
}

void PollHook() {
  if (++gPollsInARow < kPollLimit) return;
  gPollsInARow = 0;
  WatchReads();
  // A key already waiting gives the polling loop something to find, so no Esc is added and the
  // count starts again.
  if (KeysWaiting() > 0) return;
  gIdleTimedOut = true;
  NoMoreKeys();
}

void BellHook() { ++gBells; }

void FinishHook(int) {
  if (gScreenFile) {
    TakeDump();
    std::fclose(gScreenFile);
    gScreenFile = nullptr;
  }
}

}  // namespace

ScreenSnapshot TakeSnapshot() {
  ScreenSnapshot s;
  const uint8_t* v = VideoMemory();
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    s.chars[i] = v[2 * i];
    s.attrs[i] = v[2 * i + 1];
  }
  return s;
}

std::string FormatSnapshot(const ScreenSnapshot& s, bool attrs) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    out += cp862::ToUtf8(std::string_view(reinterpret_cast<const char*>(s.chars + r * kScreenColumns),
                                          kScreenColumns));
    out.push_back('\n');
  }
  if (attrs) {
    static const char kHex[] = "0123456789abcdef";
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenColumns; ++c) {
        uint8_t a = s.attrs[r * kScreenColumns + c];
        out.push_back(kHex[a >> 4]);
        out.push_back(kHex[a & 15]);
      }
      out.push_back('\n');
    }
  }
  return out;
}

bool StartHeadless(const KeyScript& script, const HeadlessOptions& options, std::string& error) {
  // Ends an earlier run first, so its screen file is closed before gScreenFile is overwritten.
  StopHeadless();
  gScript = script;
  gNext = 0;
  gOptions = options;
  gDumps.clear();
  gRanOut = false;
  gIdleTimedOut = false;
  gEscFed = 0;
  gClock = 0;
  gLastReadAt = 0;
  gKeysReadSeen = KeysRead();
  gBells = 0;
  gPollsInARow = 0;
  if (!options.screenFile.empty()) {
    gScreenFile = std::fopen(options.screenFile.c_str(), "wb");
    if (!gScreenFile) {
      error = "cannot create screen file " + options.screenFile + ": " + std::strerror(errno);
      return false;
    }
  }
  gFrontEnd = FrontEnd{};
  gFrontEnd.waitForKey = WaitForKeyHook;
  gFrontEnd.pollKeys = PollHook;
  gFrontEnd.delay = DelayHook;
  gFrontEnd.bell = BellHook;
  gFrontEnd.finish = FinishHook;
  InstallFrontEnd(&gFrontEnd);
  return true;
}

void StopHeadless() {
  // Removes only this front end; another one installed since then stays.
  if (CurrentFrontEnd() == &gFrontEnd) InstallFrontEnd(nullptr);
  if (gScreenFile) {
    std::fclose(gScreenFile);
    gScreenFile = nullptr;
  }
}

const std::vector<ScreenSnapshot>& HeadlessDumps() { return gDumps; }
bool HeadlessKeysRanOut() { return gRanOut; }
bool HeadlessIdleTimedOut() { return gIdleTimedOut; }
int HeadlessEscKeysFed() { return gEscFed; }
uint64_t HeadlessVirtualMs() { return gClock; }
int HeadlessBells() { return gBells; }
size_t HeadlessStepsLeft() { return gScript.steps.size() - gNext; }
