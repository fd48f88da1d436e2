// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC's hot paths, and a whole headless run of the program.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/front_end.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

// A report row written into a window that scrolls: the console's main work.
void BM_ConsoleWriteRow(benchmark::State& state) {
  ResetPlatform();
  // The window is 78 columns wide, so the 76 characters of a row fit without wrapping and the line
  // feed alone moves down, scrolling once the bottom row is reached.
  Window(2, 3, 79, 22);
  const std::string row(76, 'x');
  for (auto _ : state) {
    Write(row);
    Write("\r\n");
  }
  benchmark::DoNotOptimize(VideoMemory()[0]);
  // 76 characters plus CR and LF make the 78 bytes of one iteration.
  state.SetBytesProcessed(state.iterations() * 78);
}
BENCHMARK(BM_ConsoleWriteRow);

void BM_ConsoleWriteChar(benchmark::State& state) {
  ResetPlatform();
  for (auto _ : state) WriteChar('a');
  benchmark::DoNotOptimize(VideoMemory()[0]);
}
BENCHMARK(BM_ConsoleWriteChar);

void BM_InsertDeleteLine(benchmark::State& state) {
  ResetPlatform();
  Window(1, 3, 80, 22);
  GotoXY(1, 5);
  for (auto _ : state) {
    // Inserting and deleting at the same cursor row are paired, so lines do not pile up from one
    // iteration to the next.
    InsLine();
    DelLine();
  }
}
BENCHMARK(BM_InsertDeleteLine);

void BM_KeyRingPushRead(benchmark::State& state) {
  ResetPlatform();
  for (auto _ : state) {
    // A key with character 0 is an extended key and takes two reads, first the 0 and then the code
    // 72, so each iteration empties what it pushed.
    PushKey(0, 72);
    benchmark::DoNotOptimize(ReadKey());
    benchmark::DoNotOptimize(ReadKey());
  }
}
BENCHMARK(BM_KeyRingPushRead);

void BM_ScreenDump(benchmark::State& state) {
  ResetPlatform();
  // Fills the character byte of all 80 x 25 cells, leaving the attribute bytes between them, with
  // codes 0x80 to 0x9A, all outside ASCII.
  for (int i = 0; i < 2000; ++i) VideoMemory()[2 * i] = static_cast<uint8_t>(0x80 + i % 27);
  for (auto _ : state) benchmark::DoNotOptimize(FormatSnapshot(TakeSnapshot(), true));
}
BENCHMARK(BM_ScreenDump);

std::string ZorvikBinary() {
  char self[4096];
  // readlink adds no terminator; one byte is held back for the one set below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));        // build/bench
  // Two levels are cut in all: build/bench/NAME becomes build/bench, then build, giving
  // build/zorvik.
  return dir.substr(0, dir.rfind('/')) + "/zorvik";
}

// Start and end of the program: `zorvik --keys` with an empty script, in a
// fresh books directory, until it exits (status 3: no keys).
void BM_ZorvikHeadlessStartExit(benchmark::State& state) {
  std::string zorvik = ZorvikBinary();
  if (access(zorvik.c_str(), X_OK) != 0) {
    state.SkipWithError("zorvik not built next to the benchmarks");
    return;
  }
  char dir[] = "/tmp/zorvik-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::string books = dir;
  for (auto _ : state) {
    state.PauseTiming();
    // Each run starts from an emptied directory holding only the empty script; this is done with
    // the timer paused.
    std::string clean = "rm -rf '" + books + "'/* && : > '" + books + "/empty.keys'";
    if (std::system(clean.c_str()) != 0) state.SkipWithError("cannot prepare");
    state.ResumeTiming();
    pid_t pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stderr);
      execl(zorvik.c_str(), zorvik.c_str(), "-C", books.c_str(), "--date", "2024-03-15",
            "--keys", (books + "/empty.keys").c_str(), static_cast<char*>(nullptr));
      // Reached only if exec failed; 127 then fails the status check below, and _exit skips the
      // exit handlers inherited from the benchmark process.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) {
      state.SkipWithError("zorvik did not end with status 3");
      break;
    }
  }
  std::system(("rm -rf '" + books + "'").c_str());
}
// The work happens in a child process, whose time the benchmark's own CPU clock leaves out, so
// wall time is used.
BENCHMARK(BM_ZorvikHeadlessStartExit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
