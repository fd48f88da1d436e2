// SPDX-License-Identifier: GPL-3.0-or-later
// The transaction screen with a full book: 65,535 transactions over the 240
// months of the tables (twenty years), every month's index entered. Drawing
// the newest page reads its 16 records, not the file; saving appends one
// record (or writes one over, and counts its past month again).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/transactions/transaction_list.h"
#include "app/transactions/transaction_screen.h"
#include "app/transactions/transaction_state.h"
#include "core/amounts/today.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "core/store/transactions.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "screen/window_stack.h"

namespace {

constexpr int kBaseYear = 2004;
constexpr int kMonths = 240;  // months 0..239 are past; today lies in month 240

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

MoveRecord BenchRecord(int32_t i, int32_t count) {
  const int m = static_cast<int>(static_cast<int64_t>(i) * kMonths / count);
  MoveRecord r;
  r.year = static_cast<uint16_t>(kBaseYear + m / 12);
  r.month = static_cast<uint8_t>(m % 12 + 1);
  r.day = static_cast<uint8_t>(1 + i % 28);
  SetDescription(r, "benchmark transaction");
  r.category = static_cast<uint8_t>(1 + i % 100);
  r.amount = ToReal48(i % 7 == 0 ? 1234.5 : -(i % 500) - 0.25);
  return r;
}

// A books directory with `count` transactions, the month table stored as
// start-up leaves it, and the screen's state at its start-up values.
std::string MakeBook(int32_t count) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-trans-bench-XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  std::string moves, categories;
  moves.reserve(static_cast<size_t>(count) * kMoveRecordSize);
  for (int32_t i = 0; i < count; ++i) {
    const MoveRecord r = BenchRecord(i, count);
    const MoveBytes bytes = EncodeMoveRecord(r);
    moves.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    categories.push_back(static_cast<char>(r.category));
  }
  WriteFile(dir + "/MOVE.DAT", moves);
  WriteFile(dir + "/OBJTINDEX.DAT", categories);
  std::vector<Real48> changes(kIndexRecordCount, ToReal48(0.25));
  std::vector<IndexRecord> records(kIndexRecordCount);
  BuildIndexRecords(kBaseYear, 1, 15, changes.data(), records.data());
  std::string index(kIndexRecordCount * kIndexRecordSize, '\0');
  for (int m = 0; m < kIndexRecordCount; ++m)
    EncodeIndexRecord(records[m], reinterpret_cast<uint8_t*>(index.data()) + m * kIndexRecordSize);
  WriteFile(dir + "/INDEX.DAT", index);
  std::string names;
  for (int n = 0; n < kCategoryNameCount; ++n) names += "\x0A   category";
  WriteFile(dir + "/OBJECT.LST", names);

  ResetPlatform();
  ResetWindowStack();
  SetBooksDirectory(dir);
  SetDateOverride(kBaseYear + kMonths / 12, 1, 20);
  ReadToday();
  SetIndexLinked(true);
  LoadCategoryNames();
  LoadIndexFile();
  CatchUpMonthSums();
  ResetTransactionScreenState();
  return dir;
}

void RemoveBook(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  ResetWindowStack();
}

// The newest page drawn, as the screen does on opening and after each save.
void BM_TransactionListNewestPage(benchmark::State& state) {
  const std::string dir = MakeBook(kMaxTransactions);
  for (auto _ : state) TransactionList(kNewestPage);
  benchmark::DoNotOptimize(TransactionState.ListTop);
  state.counters["transactions"] = TransactionState.ListCount;
  RemoveBook(dir);
}
BENCHMARK(BM_TransactionListNewestPage)->Unit(benchmark::kMicrosecond);

// A page in the middle of the file (PgUp, PgDn, F3).
void BM_TransactionListMiddlePage(benchmark::State& state) {
  const std::string dir = MakeBook(kMaxTransactions);
  for (auto _ : state) TransactionList(32000);
  RemoveBook(dir);
}
BENCHMARK(BM_TransactionListMiddlePage)->Unit(benchmark::kMicrosecond);

// A new transaction saved as the 65,535th: appended to MOVE.DAT and
// OBJTINDEX.DAT (the two files are cut back between the runs).
void BM_SaveNewTransaction(benchmark::State& state) {
  const int32_t count = kMaxTransactions - 1;
  const std::string dir = MakeBook(count);
  for (auto _ : state) {
    MoveRecord r = NewEditRecord();
    SetDescription(r, "new");
    r.category = 5;
    r.amount = ToReal48(-120.5);
    benchmark::DoNotOptimize(SaveTransaction(r, kNewTransaction));
    state.PauseTiming();
    std::filesystem::resize_file(dir + "/MOVE.DAT", static_cast<uintmax_t>(count) * kMoveRecordSize);
    std::filesystem::resize_file(dir + "/OBJTINDEX.DAT", static_cast<uintmax_t>(count));
    state.ResumeTiming();
  }
  RemoveBook(dir);
}
BENCHMARK(BM_SaveNewTransaction)->Unit(benchmark::kMicrosecond);

// The amount of last month's last transaction changed: written over, and
// last month's sums counted and stored again.
void BM_SavePastMonthChange(benchmark::State& state) {
  const std::string dir = MakeBook(kMaxTransactions);
  const int32_t position = MonthLastRecord(kMonths - 1);
  MoveRecord r = BenchRecord(position, kMaxTransactions);
  double amount = -1;
  for (auto _ : state) {
    r.amount = ToReal48(amount);
    amount -= 1;
    MoveRecord edit = r;
    benchmark::DoNotOptimize(SaveTransaction(edit, position));
  }
  RemoveBook(dir);
}
BENCHMARK(BM_SavePastMonthChange)->Unit(benchmark::kMicrosecond);

// Enter on the new-entry row as the screen does it: the save, then the
// newest page drawn again.
void BM_SaveAndRedraw(benchmark::State& state) {
  const int32_t count = kMaxTransactions - 1;
  const std::string dir = MakeBook(count);
  for (auto _ : state) {
    MoveRecord r = NewEditRecord();
    r.category = 5;
    r.amount = ToReal48(-9);
    SaveTransaction(r, kNewTransaction);
    TransactionList(kNewestPage);
    state.PauseTiming();
    std::filesystem::resize_file(dir + "/MOVE.DAT", static_cast<uintmax_t>(count) * kMoveRecordSize);
    std::filesystem::resize_file(dir + "/OBJTINDEX.DAT", static_cast<uintmax_t>(count));
    state.ResumeTiming();
  }
  RemoveBook(dir);
}
BENCHMARK(BM_SaveAndRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
