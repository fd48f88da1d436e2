// SPDX-License-Identifier: GPL-3.0-or-later
// The summaries on full books: 240 months of history (January 2004 to
// January 2024, today's month the last of the tables) and 65,535
// transactions spread over them in 100 categories, every past month's sums
// stored. Opening the overall summary, a page of each table and a category
// summary, and printing the table by months over the whole history.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/store/category_sums.h"
#include "app/summaries/month_table.h"
#include "app/summaries/overall_summary.h"
#include "app/summaries/summary_menu.h"
#include "app/summaries/year_table.h"
#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "platform/printer.h"
#include "screen/window_stack.h"

namespace {

// The base month is month 0 of the tables, so month 240 falls in January 2024, the month of the
// date set in Books(). Moving the base means moving that date and the 240 and 2024 passed in the
// benchmarks too.
constexpr int kBaseYear = 2004;
constexpr int kBaseMonth = 1;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lays the books out once, in a temporary directory.
const std::string& Books() {
  // The lambda runs once, on the first call from whichever benchmark starts first, and later calls
  // only return the path. It also sets process-wide state (platform, books directory, date), so
  // all the benchmarks here share one set of books.
  static const std::string dir = [] {
    char name[] = "/tmp/zorvik-summ-bench-XXXXXX";
    // mkdtemp fills in the X's in place, hence a writable array. On failure the empty path is
    // kept, and Ready() turns it into a skipped benchmark.
    if (mkdtemp(name) == nullptr) return std::string();
    const std::string books = name;
    ResetPlatform();
    SetBooksDirectory(books);
    SetPrinterTarget(books + "/LPT1.PRN");
    SetDateOverride(2024, 1, 15);
    ReadToday();

    std::vector<Real48> changes(kIndexRecordCount, ToReal48(0.3));
    std::vector<IndexRecord> records(kIndexRecordCount);
    BuildIndexRecords(kBaseYear, kBaseMonth, 1, changes.data(), records.data());
    std::string index(kIndexRecordCount * kIndexRecordSize, '\0');
    for (int m = 0; m < kIndexRecordCount; ++m)
      EncodeIndexRecord(records[static_cast<size_t>(m)],
                        reinterpret_cast<uint8_t*>(index.data()) + m * kIndexRecordSize);
    WriteBytes(books + "/INDEX.DAT", index);

    std::string moves;
    const YearMonth base{kBaseYear, kBaseMonth};
    for (int32_t i = 0; i < kMaxTransactions; ++i) {
      // Multiplying before dividing spreads the records evenly and in month order: i = 0 gives
      // month 0, and the last i gives kMonthCount - 1, never kMonthCount.
      const int m = static_cast<int>(static_cast<int64_t>(i) * kMonthCount / kMaxTransactions);
      const YearMonth ym = MonthOfNumber(m, base);
      MoveRecord r;
      r.year = static_cast<uint16_t>(ym.year);
      r.month = static_cast<uint8_t>(ym.month);
      // Days run from 1 to 28, so the date exists in February too: i = 27 gives 28 and i = 28
      // gives 1 again.
      r.day = static_cast<uint8_t>(1 + i % 28);
      SetDescription(r, "bench");
      r.category = static_cast<uint8_t>(1 + i % kCategoryCount);
      // Every third amount is positive, from 1000 to 1096; the others are negative quarters, so i
      // = 1 gives -(10 + 1) / 4 = -2.75 and i = 500 gives -127.50.
      r.amount = ToReal48(i % 3 == 0 ? 1000.0 + i % 97 : -(10.0 + i % 501) / 4.0);
      const MoveBytes b = EncodeMoveRecord(r);
      moves.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    WriteBytes(books + "/MOVE.DAT", moves);

    RemainderRecord balance;
    balance.balance = ToReal48(12345.67);
    std::string remainder(kRemainderRecordSize, '\0');
    EncodeRemainderRecord(balance, reinterpret_cast<uint8_t*>(remainder.data()));
    WriteBytes(books + "/REMAINDER.DAT", remainder);

    // INDEX.DAT is loaded before the catch-up, which works on the month table, and again after the
    // sums have been stored in it.
    LoadIndexFile();
    CatchUpMonthSums();  // stores months 0..239 in INDEX.DAT and OBJECTSUM.DAT
    LoadIndexFile();
    SetIndexLinked(true);
    ResetSummaryRange();
    return books;
  }();
  return dir;
}

// Calling Books() here builds the files before any timed loop. After false the caller must return
// at once, since the benchmark is already marked as skipped.
bool Ready(benchmark::State& state) {
  if (Books().empty()) {
    state.SkipWithError("no books directory");
    return false;
  }
  ResetWindowStack();
  return true;
}

// A screen run in-process on the headless front end with a key script.
template <typename Screen>
void RunScreen(benchmark::State& state, const char* keys, Screen screen) {
  // The script is parsed once and replayed in every pass, so it has to end with the key that
  // leaves the screen. Starting and stopping the headless front end fall within the measured time.
  if (!Ready(state)) return;
  KeyScript script;
  std::string error;
  if (!ParseKeyScript(keys, script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  HeadlessOptions options;
  options.inProcess = true;
  for (auto _ : state) {
    StartHeadless(script, options, error);
    screen();
    StopHeadless();
  }
}

void BM_ShowSummaryAllCategories(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    ShowSummary(0, 240, 0);
    // ShowSummary leaves its window open; closing it in each pass keeps windows from piling up,
    // and its cost is part of the result.
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  }
}
BENCHMARK(BM_ShowSummaryAllCategories)->Unit(benchmark::kMicrosecond);

void BM_ShowSummaryOneCategory(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    ShowSummary(0, 240, 37);
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  }
}
BENCHMARK(BM_ShowSummaryOneCategory)->Unit(benchmark::kMicrosecond);

void BM_SummaryMenuOpenAndLeave(benchmark::State& state) {
  RunScreen(state, "Esc", [] { SummaryMenu(0); });
}
BENCHMARK(BM_SummaryMenuOpenAndLeave)->Unit(benchmark::kMicrosecond);

// One page: the table opened on today's month and left.
void BM_MonthTablePage(benchmark::State& state) {
  // Category 0 stands for all categories, as in ShowSummary above; 37 is a single one.
  const uint8_t category = static_cast<uint8_t>(state.range(0));
  RunScreen(state, "Esc", [category] { MonthTable(240, category); });
}
BENCHMARK(BM_MonthTablePage)->Arg(0)->Arg(37)->Unit(benchmark::kMicrosecond);

// Ten pages: opened, paged up nine times, left.
void BM_MonthTableTenPages(benchmark::State& state) {
  RunScreen(state, "PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp Esc", [] { MonthTable(240, 37); });
}
BENCHMARK(BM_MonthTableTenPages)->Unit(benchmark::kMicrosecond);

void BM_YearTablePage(benchmark::State& state) {
  const uint8_t category = static_cast<uint8_t>(state.range(0));
  RunScreen(state, "PgUp Esc", [category] { YearTable(2024, category); });
}
BENCHMARK(BM_YearTablePage)->Arg(0)->Arg(37)->Unit(benchmark::kMicrosecond);

void BM_PrintMonthTableWholeHistory(benchmark::State& state) {
  if (!Ready(state)) return;
  const std::string printer = Books() + "/LPT1.PRN";
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass prints to a file that does not exist yet, with the removal left out of the time.
    // On the first pass there may be nothing to remove, which is no error. The path must match the
    // printer target set in Books().
    std::filesystem::remove(printer);
    state.ResumeTiming();
    PrintMonthTable(0, 240, static_cast<uint8_t>(state.range(0)));
  }
}
BENCHMARK(BM_PrintMonthTableWholeHistory)->Arg(0)->Arg(37)->Unit(benchmark::kMicrosecond);

}  // namespace
