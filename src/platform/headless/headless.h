// SPDX-License-Identifier: GPL-3.0-or-later
// The headless front end: keys from a key script, a virtual clock, and
// screen dumps. No terminal is touched.
//
// Delivery: a key (or a { } group) enters the keyboard buffer only when the
// program blocks for a key and the buffer is empty; `dump` steps before it
// are taken at that moment, before the key enters. A non-blocking KeyPressed
// sees only what is already in the buffer. Delays advance the virtual clock
// at once.
//
// The run ends (command-line use):
//   - with the program's own exit code when it ends;
//   - with status 3 when the program blocks for a key and the script has no
//     keys left, or after 10 minutes of virtual time without reading a key
//     (a loop that only polls KeyPressed, never waiting or pausing, counts
//     as idle after 20 million polls).
// The final screen is appended to the screen file before the run ends.
//
// In-process use (tests): nothing ever exits. When the keys run out, or the
// idle limit passes, that is recorded and Esc keys are fed instead; after
// escLimit such keys the process aborts with a message (the screen under
// test is looping).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/key_script.h"
#include "platform/video.h"

struct ScreenSnapshot {
  uint8_t chars[kScreenColumns * kScreenRows];
  uint8_t attrs[kScreenColumns * kScreenRows];
};

// The current screen.
ScreenSnapshot TakeSnapshot();
// The dump format: 25 lines of 80 characters in UTF-8, each ended by LF;
// with attrs, then 25 lines of 160 lower-case hex digits.
std::string FormatSnapshot(const ScreenSnapshot& s, bool attrs);

struct HeadlessOptions {
  std::string screenFile;   // "" = no screen file
  bool attrs = false;       // --attrs
  bool dumpDelays = false;  // --dump-delays: dump at each delay of 100 ms or more
  bool inProcess = false;   // tests: never exit, feed Esc when keys run out
  int escLimit = 500;       // in-process: Esc keys fed before aborting
};

inline constexpr uint64_t kIdleLimitMs = 10 * 60 * 1000;
inline constexpr int kKeysRanOutStatus = 3;

// Installs the headless front end with the script. Creates (truncates) the
// screen file; false with a message when it cannot be created.
bool StartHeadless(const KeyScript& script, const HeadlessOptions& options, std::string& error);
// Uninstalls it (in-process use) and closes the screen file.
void StopHeadless();

// What the run has done so far.
const std::vector<ScreenSnapshot>& HeadlessDumps();  // in-process: every dump taken
bool HeadlessKeysRanOut();     // blocked for a key with the script exhausted
bool HeadlessIdleTimedOut();   // 10 minutes of virtual time without a key read
int HeadlessEscKeysFed();      // in-process: Esc keys fed after either of those
uint64_t HeadlessVirtualMs();  // the virtual clock
int HeadlessBells();           // bells rung
size_t HeadlessStepsLeft();    // script steps not yet used
