// SPDX-License-Identifier: GPL-3.0-or-later
// The list of one category's transactions in a full book: 65,535
// transactions, of which a rare category has 20, all near the start of the
// file. Paging to the newest page or past the last one searches the whole of
// OBJTINDEX.DAT (128 blocks of 512 category bytes); MOVE.DAT is read only
// for the rows of the page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/categories/category_list.h"
#include "app/categories/category_transactions.h"
#include "core/amounts/today.h"
#include "core/store/category_names.h"
#include "core/store/records.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/headless/headless.h"
#include "screen/window_stack.h"

namespace {

constexpr int kTransactions = 65535;
constexpr uint8_t kRare = 7;

// A books directory with the full MOVE.DAT and OBJTINDEX.DAT, made once.
const std::string& FullBook() {
  static std::string dir;
  if (!dir.empty()) return dir;
  dir = (std::filesystem::temp_directory_path() / "zorvik-catrep-bench").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(FullBook(), ec);
  });
  std::string moves, categories;
  moves.reserve(static_cast<size_t>(kTransactions) * kMoveRecordSize);
  for (int p = 0; p < kTransactions; ++p) {
    MoveRecord r;
    r.year = 2024;
    r.month = 3;
    r.day = 1;
    r.category = static_cast<uint8_t>(p < 1000 && p % 50 == 0 ? kRare : 1 + p % 5);
    std::string description = "P";
    description += std::to_string(p);
    SetDescription(r, description);
    r.amount = ToReal48(-12.5);
    const MoveBytes b = EncodeMoveRecord(r);
    moves.append(reinterpret_cast<const char*>(b.data()), b.size());
    categories.push_back(static_cast<char>(r.category));
  }
  std::ofstream(dir + "/MOVE.DAT", std::ios::binary) << moves;
  std::ofstream(dir + "/OBJTINDEX.DAT", std::ios::binary) << categories;
  return dir;
}

void UseFullBook() {
  ResetPlatform();
  SetBooksDirectory(FullBook());
  SetDateOverride(2024, 3, 15);
  ReadToday();
}

// The newest page of the rare category: the backward scan runs from the end
// of the file down to its 20 transactions.
void BM_RareCategoryNewestPage(benchmark::State& state) {
  UseFullBook();
  for (auto _ : state) {
    CategoryScanPosition = -1;
    CategoryBackwardPage(kRare);
  }
  benchmark::DoNotOptimize(CategoryPageRows[0]);
}
BENCHMARK(BM_RareCategoryNewestPage)->Unit(benchmark::kMicrosecond);

// PgDn past the rare category's last transaction: the forward scan reads
// every block to the end of the file and finds nothing.
void BM_RareCategoryPgDnToEnd(benchmark::State& state) {
  UseFullBook();
  for (auto _ : state) {
    CategoryPageEnd = 1000;
    CategoryForwardPage(kRare);
  }
  benchmark::DoNotOptimize(CategoryPageRows[0]);
}
BENCHMARK(BM_RareCategoryPgDnToEnd)->Unit(benchmark::kMicrosecond);

// PgUp from the empty page past the end back to the newest page.
void BM_RareCategoryPgUpFromEnd(benchmark::State& state) {
  UseFullBook();
  for (auto _ : state) {
    CategoryScanPosition = kTransactions;
    CategoryBackwardPage(kRare);
  }
  benchmark::DoNotOptimize(CategoryPageRows[0]);
}
BENCHMARK(BM_RareCategoryPgUpFromEnd)->Unit(benchmark::kMicrosecond);

// A whole visit of the screen: open on the newest page, PgDn (empty page),
// PgUp (newest page again), Esc; each page drawn with its rows read from
// MOVE.DAT.
void BM_RareCategoryListVisit(benchmark::State& state) {
  UseFullBook();
  KeyScript script;
  std::string error;
  if (!ParseKeyScript("PgDn PgUp Esc", script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  HeadlessOptions options;
  options.inProcess = true;
  for (auto _ : state) {
    state.PauseTiming();
    StartHeadless(script, options, error);
    ResetWindowStack();
    CurrentCategory = kRare;
    CategoryScanPosition = -1;
    state.ResumeTiming();
    CategoryTransactions();
    state.PauseTiming();
    StopHeadless();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(CategoryPageRows[0]);
}
BENCHMARK(BM_RareCategoryListVisit)->Unit(benchmark::kMicrosecond);

}  // namespace
