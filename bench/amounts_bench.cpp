// SPDX-License-Identifier: GPL-3.0-or-later
// Amounts: Real48 conversion and fixed-point text, which every screen and
// report runs once per amount shown.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/amounts/format_real.h"
#include "core/amounts/parse_real.h"
#include "core/amounts/real48.h"

namespace {

// Amounts as a household books them: cents, expenses and income, small and
// large.
std::vector<double> SampleAmounts() {
  std::vector<double> amounts;
  unsigned seed = 1992;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    const long cents = static_cast<long>(seed % 50000000u) - 10000000;
    amounts.push_back(static_cast<double>(cents) / 100.0);
  }
  return amounts;
}

void BM_ToReal48(benchmark::State& state) {
  const std::vector<double> amounts = SampleAmounts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ToReal48(amounts[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToReal48);

void BM_ToDouble(benchmark::State& state) {
  std::vector<Real48> stored;
  for (double a : SampleAmounts()) stored.push_back(ToReal48(a));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ToDouble(stored[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToDouble);

// The summary tables' form: at least 7 characters, 2 decimals.
void BM_FormatReal_7_2(benchmark::State& state) {
  const std::vector<double> amounts = SampleAmounts();
  size_t i = 0;
  for (auto _ : state) {
    std::string text = FormatReal(amounts[i++ & 4095], 7, 2);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatReal_7_2);

// A whole table of stored amounts read and shown: 4096 cells.
void BM_FormatStoredTable(benchmark::State& state) {
  std::vector<Real48> stored;
  for (double a : SampleAmounts()) stored.push_back(ToReal48(a));
  for (auto _ : state) {
    size_t length = 0;
    for (const Real48& r : stored) length += FormatReal(r, 7, 2).size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stored.size()));
}
BENCHMARK(BM_FormatStoredTable);

void BM_ParseReal(benchmark::State& state) {
  std::vector<std::string> texts;
  for (double a : SampleAmounts()) texts.push_back(FormatReal(a, 1, 2));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseReal(texts[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseReal);

}  // namespace
