// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal front end sends: bytes and time for a one-cell change
// (a typed character), a changed row, and a full repaint.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_output.h"

namespace {

struct BenchScreen {
  std::array<uint8_t, 4001> video{};
  BenchScreen() {
    // A window in the first level's colours over a grey background, as the
    // program's screens look.
    for (int i = 0; i < 2000; ++i) {
      const int row = i / 80, column = i % 80;
      const bool inWindow = row >= 5 && row <= 18 && column >= 10 && column <= 70;
      video[static_cast<size_t>(2 * i)] = inWindow ? static_cast<uint8_t>(0x80 + (i % 27)) : 0xB0;
      video[static_cast<size_t>(2 * i + 1)] = inWindow ? 0x5F : 0x07;
    }
  }
  void Put(int row, int column, uint8_t ch, uint8_t attr) {
    video[static_cast<size_t>(2 * (row * 80 + column))] = ch;
    video[static_cast<size_t>(2 * (row * 80 + column) + 1)] = attr;
  }
};

// One cell typed in a field with the cursor visible: the cell's character
// and colours change, and the cursor moves one column left (Hebrew typing).
void BM_TerminalOneCellChange(benchmark::State& state) {
  const TerminalCaps caps = AnsiTerminalCaps(static_cast<int>(state.range(0)));
  TerminalView view;
  ForgetTerminalView(view);
  BenchScreen screen;
  std::string out;
  ClearTerminal(view, caps, out);
  RenderScreen(view, caps, screen.video.data(), false, 10, 41, true, out);
  size_t bytes = 0;
  int64_t frames = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    screen.Put(10, 40, flip ? 0x94 : 0x80, flip ? 0x4F : 0x5F);
    out.clear();
    RenderScreen(view, caps, screen.video.data(), false, 10, flip ? 39 : 41, true, out);
    bytes += out.size();
    ++frames;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(frames));
}
BENCHMARK(BM_TerminalOneCellChange)->Arg(8)->Arg(16);

// A row of a list redrawn in new colours (moving a highlight bar).
void BM_TerminalRowChange(benchmark::State& state) {
  const TerminalCaps caps = AnsiTerminalCaps(16);
  TerminalView view;
  ForgetTerminalView(view);
  BenchScreen screen;
  std::string out;
  ClearTerminal(view, caps, out);
  RenderScreen(view, caps, screen.video.data(), false, 0, 0, false, out);
  size_t bytes = 0;
  int64_t frames = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    for (int c = 10; c <= 70; ++c)
      screen.video[static_cast<size_t>(2 * (8 * 80 + c) + 1)] = flip ? 0x0F : 0x5F;
    out.clear();
    RenderScreen(view, caps, screen.video.data(), false, 0, 0, false, out);
    bytes += out.size();
    ++frames;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(frames));
}
BENCHMARK(BM_TerminalRowChange);

// Everything drawn after a clear (start, resize, back from a child program).
void BM_TerminalFullRepaint(benchmark::State& state) {
  const TerminalCaps caps = AnsiTerminalCaps(16);
  TerminalView view;
  BenchScreen screen;
  std::string out;
  size_t bytes = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    out.clear();
    ClearTerminal(view, caps, out);
    RenderScreen(view, caps, screen.video.data(), false, 0, 0, false, out);
    bytes += out.size();
    ++frames;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(frames));
}
BENCHMARK(BM_TerminalFullRepaint);

// Decoding what a terminal sends for a burst of keys.
void BM_TerminalKeyDecoding(benchmark::State& state) {
  const std::string burst = "\x1b[1;3P\x1bOP\x1b[A\x1b[15~abc\xd7\xa4\x1bp\r\x7f";
  std::vector<BiosKey> keys;
  for (auto _ : state) {
    std::string pending = burst;
    keys.clear();
    DrainKeys(pending, false, {}, keys);
    benchmark::DoNotOptimize(keys.data());
  }
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_TerminalKeyDecoding);

}  // namespace
