// SPDX-License-Identifier: GPL-3.0-or-later
// The data store with a full household's books: 65,535 transactions spread
// over the 240 months before today's (twenty years). The summaries count
// the current month from MOVE.DAT, start-up stores every past month not yet
// stored, and the data refresh rebuilds everything.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "core/store/refresh_data.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

constexpr int kBaseYear = 2004;
constexpr int kMonths = 240;  // months 0..239 are past; today lies in month 240

struct Books {
  std::string dir;
  std::string freshIndex;  // INDEX.DAT as created, no month stored
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds the books once per process.
const Books& TheBooks() {
  static Books books = [] {
    Books b;
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-bench-XXXXXX").string();
    b.dir = mkdtemp(pattern.data());
    std::string moves;
    moves.reserve(static_cast<size_t>(kMaxTransactions) * kMoveRecordSize);
    for (int32_t i = 0; i < kMaxTransactions; ++i) {
      const int m = static_cast<int>(static_cast<int64_t>(i) * kMonths / kMaxTransactions);
      MoveRecord r;
      r.year = static_cast<uint16_t>(kBaseYear + m / 12);
      r.month = static_cast<uint8_t>(m % 12 + 1);
      r.day = static_cast<uint8_t>(1 + i % 28);
      SetDescription(r, "benchmark transaction");
      r.category = static_cast<uint8_t>(1 + i % 100);
      r.amount = ToReal48(i % 7 == 0 ? 1234.5 : -(i % 500) - 0.25);
      const MoveBytes bytes = EncodeMoveRecord(r);
      moves.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    WriteFile(b.dir + "/MOVE.DAT", moves);
    std::vector<IndexRecord> records(kIndexRecordCount);
    BuildIndexRecords(kBaseYear, 1, 15, nullptr, records.data());
    b.freshIndex.assign(kIndexRecordCount * kIndexRecordSize, '\0');
    for (int m = 0; m < kIndexRecordCount; ++m)
      EncodeIndexRecord(records[m], reinterpret_cast<uint8_t*>(b.freshIndex.data()) + m * kIndexRecordSize);
    WriteFile(b.dir + "/INDEX.DAT", b.freshIndex);
    std::string names;
    for (int n = 0; n < kCategoryNameCount; ++n) names += "\x0A          ";
    WriteFile(b.dir + "/OBJECT.LST", names);
    std::atexit([] { std::filesystem::remove_all(TheBooks().dir); });
    return b;
  }();
  ResetPlatform();
  SetBooksDirectory(books.dir);
  SetDateOverride(kBaseYear + kMonths / 12, 1, 20);
  ReadToday();
  return books;
}

// Start-up with no past month stored yet: all 240 are counted and stored.
void BM_CatchUpMonthSums(benchmark::State& state) {
  const Books& books = TheBooks();
  for (auto _ : state) {
    state.PauseTiming();
    WriteFile(books.dir + "/INDEX.DAT", books.freshIndex);
    std::filesystem::remove(books.dir + "/OBJECTSUM.DAT");
    LoadIndexFile();
    state.ResumeTiming();
    CatchUpMonthSums();
  }
  state.counters["months"] = kMonths;
}
BENCHMARK(BM_CatchUpMonthSums)->Unit(benchmark::kMillisecond);

// One month counted from MOVE.DAT, as the summaries count today's month.
void BM_CurrentMonthSums(benchmark::State& state) {
  const Books& books = TheBooks();
  WriteFile(books.dir + "/INDEX.DAT", books.freshIndex);
  LoadIndexFile();
  CatchUpMonthSums();
  const YearMonth last = MonthOfNumber(kMonths - 1, BaseMonth());
  for (auto _ : state) {
    Real48 expense, income;
    CurrentMonthSums(last.year, last.month, expense, income);
    benchmark::DoNotOptimize(expense);
  }
}
BENCHMARK(BM_CurrentMonthSums)->Unit(benchmark::kMicrosecond);

// The data refresh: OBJTINDEX.DAT, INDEX.DAT and all 240 months rebuilt.
void BM_RefreshData(benchmark::State& state) {
  const Books& books = TheBooks();
  WriteFile(books.dir + "/INDEX.DAT", books.freshIndex);
  LoadIndexFile();
  for (auto _ : state) benchmark::DoNotOptimize(RefreshData());
}
BENCHMARK(BM_RefreshData)->Unit(benchmark::kMillisecond);

// The start-up check of OBJTINDEX.DAT against MOVE.DAT (in step).
void BM_CheckTransactionFiles(benchmark::State& state) {
  TheBooks();
  CheckTransactionFiles();
  for (auto _ : state) benchmark::DoNotOptimize(CheckTransactionFiles());
}
BENCHMARK(BM_CheckTransactionFiles)->Unit(benchmark::kMillisecond);

}  // namespace
