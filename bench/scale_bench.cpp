// SPDX-License-Identifier: GPL-3.0-or-later
// The program's screens and data operations on a household's books of
// twenty years (65,535 transactions, 60 named categories, index values),
// in-process on the headless front end: each figure is one visit of a
// screen from its first drawing to Esc, or one data operation.
//
// The books come from ZORVIK_SCALE_BOOKS (a directory made by make-books,
// with ZORVIK_SCALE_DATE its today's date, YYYY-MM-DD); without it they are
// made here once with make-books's defaults. Operations that write work on
// copies, so the books themselves are never changed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/categories/category_list.h"
#include "app/categories/category_report_menu.h"
#include "app/categories/category_table.h"
#include "app/categories/category_transactions.h"
#include "app/maintenance/backup_restore.h"
#include "app/summaries/month_table.h"
#include "app/summaries/summary_menu.h"
#include "app/summaries/year_table.h"
#include "app/transactions/transaction_screen.h"
#include "core/amounts/today.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/headless/headless.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"
#include "support/household_books.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kFood = 17;      // the busiest category of make-books's household
constexpr uint8_t kOptician = 33;  // one of its rarest

struct Books {
  std::string dir;
  std::string scratch;  // copies for the operations that write
  int year = 2025, month = 6, day = 15;
};

const Books& TheBooks() {
  static Books books = [] {
    Books b;
    std::string pattern = (fs::temp_directory_path() / "zorvik-scale-XXXXXX").string();
    b.scratch = mkdtemp(pattern.data());
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(TheBooks().scratch, ec);
    });
    const char* dir = std::getenv("ZORVIK_SCALE_BOOKS");
    const char* date = std::getenv("ZORVIK_SCALE_DATE");
    if (date != nullptr) std::sscanf(date, "%d-%d-%d", &b.year, &b.month, &b.day);
    if (dir != nullptr && *dir != '\0') {
      b.dir = dir;
    } else {
      b.dir = b.scratch + "/books";
      fs::create_directories(b.dir);
      HouseholdSpec plan;
      plan.todayYear = b.year;
      plan.todayMonth = b.month;
      plan.todayDay = b.day;
      std::string error;
      if (!MakeHouseholdBooks(plan, b.dir, error)) std::fprintf(stderr, "scale bench: %s\n", error.c_str());
    }
    return b;
  }();
  return books;
}

// A fresh copy of the books (with drive folders and START.EXE) for an
// operation that writes.
std::string CopyOfBooks(const std::string& name) {
  const Books& books = TheBooks();
  const std::string dir = books.scratch + "/" + name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir + "/A");
  fs::create_directories(dir + "/B");
  for (const auto& entry : fs::directory_iterator(books.dir))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
  if (!fs::exists(dir + "/START.EXE")) std::fclose(std::fopen((dir + "/START.EXE").c_str(), "w"));
  return dir;
}

// The program's state after its start-up on the books in `dir`.
void OpenBooks(const std::string& dir) {
  const Books& books = TheBooks();
  ResetPlatform();
  SetBooksDirectory(dir);
  SetDriveDirectory('A', dir + "/A");
  SetDriveDirectory('B', dir + "/B");
  SetDateOverride(books.year, books.month, books.day);
  ReadToday();
  ResetWindowStack();
  LastKey = ' ';
  SetIndexLinked(true);
  ClearCategoryNames();
  ResetTransactionScreenState();
  CurrentCategory = 0;
  CategoryTableFirst = 1;
  LoadCategoryNames();
  LoadIndexFile();
  ResetSummaryRange();
  CatchUpMonthSums();
}

// Runs `screen` once an iteration with the keys of `script`; only the
// screen's own run is timed.
template <typename Screen, typename Before>
void VisitScreen(benchmark::State& state, const char* script, Screen screen, Before before,
                 const std::string& dir = TheBooks().dir) {
  OpenBooks(dir);
  KeyScript keys;
  std::string error;
  if (!ParseKeyScript(script, keys, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  HeadlessOptions options;
  options.inProcess = true;
  int escFed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartHeadless(keys, options, error);
    ResetWindowStack();
    before();
    state.ResumeTiming();
    screen();
    state.PauseTiming();
    escFed += HeadlessEscKeysFed();
    StopHeadless();
    state.ResumeTiming();
  }
  // Keys the screen wanted beyond the script: the script does not fit the screen.
  if (escFed > 0) state.SkipWithError("the screen wanted more keys than the script has");
}

void Nothing() {}

// The transaction screen opened on its newest page (16 transactions and the
// new-entry row) and left.
void BM_Scale_TransactionScreenNewestPage(benchmark::State& state) {
  VisitScreen(state, "Esc", TransactionScreen, ResetTransactionScreenState);
}
BENCHMARK(BM_Scale_TransactionScreenNewestPage)->Unit(benchmark::kMicrosecond);

// Saving a new transaction at the end of the books (65,534 before it), as
// the transaction screen's Enter does; the file is cut back afterwards.
void BM_Scale_SaveNewTransaction(benchmark::State& state) {
  const std::string dir = CopyOfBooks("save-new");
  const uintmax_t full = fs::file_size(dir + "/MOVE.DAT");
  const uintmax_t fewer = full - kMoveRecordSize;
  fs::resize_file(dir + "/MOVE.DAT", fewer);
  fs::resize_file(dir + "/OBJTINDEX.DAT", fewer / kMoveRecordSize);
  OpenBooks(dir);
  for (auto _ : state) {
    MoveRecord r = NewEditRecord();
    SetDescription(r, "benchmark");
    r.category = kFood;
    r.amount = ToReal48(-45.9);
    const SaveOutcome outcome = SaveTransaction(r, kNewTransaction);
    state.PauseTiming();
    if (outcome != SaveOutcome::Appended) state.SkipWithError("the transaction was not appended");
    fs::resize_file(dir + "/MOVE.DAT", fewer);
    fs::resize_file(dir + "/OBJTINDEX.DAT", fewer / kMoveRecordSize);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Scale_SaveNewTransaction)->Unit(benchmark::kMicrosecond);

// Saving a changed amount of a transaction ten years back: the transaction
// is written over and its month's sums are stored again.
void BM_Scale_SaveChangedTransaction(benchmark::State& state) {
  const std::string dir = CopyOfBooks("save-changed");
  OpenBooks(dir);
  const int32_t position = MonthLastRecord(120);
  std::vector<MoveRecord> read;
  ReadTransactions(position, 1, read);
  if (read.empty()) {
    state.SkipWithError("no transaction to change");
    return;
  }
  bool flip = false;
  for (auto _ : state) {
    MoveRecord r = read[0];
    flip = !flip;
    r.amount = ToReal48(ToDouble(read[0].amount) + (flip ? -1.0 : 1.0));
    if (SaveTransaction(r, position) != SaveOutcome::Changed) state.SkipWithError("the transaction was not changed");
  }
}
BENCHMARK(BM_Scale_SaveChangedTransaction)->Unit(benchmark::kMicrosecond);

// The summary menu over the whole twenty years, all categories: the overall
// summary drawn with its menu, then left.
void BM_Scale_SummaryOpen(benchmark::State& state) {
  VisitScreen(state, "Esc", [] { SummaryMenu(0); }, ResetSummaryRange);
}
BENCHMARK(BM_Scale_SummaryOpen)->Unit(benchmark::kMicrosecond);

// One page of the table by months (16 months, all categories).
void BM_Scale_MonthTablePage(benchmark::State& state) {
  VisitScreen(state, "Esc", [] { MonthTable(SummaryTo, 0); }, Nothing);
}
BENCHMARK(BM_Scale_MonthTablePage)->Unit(benchmark::kMicrosecond);

// One page of the table by months of one category (read from OBJECTSUM.DAT).
void BM_Scale_MonthTablePageOneCategory(benchmark::State& state) {
  VisitScreen(state, "Esc", [] { MonthTable(SummaryTo, kFood); }, Nothing);
}
BENCHMARK(BM_Scale_MonthTablePageOneCategory)->Unit(benchmark::kMicrosecond);

// One category's summary and its table by months paged through all 18
// pages (down from the first page, then up to month 0), as the category
// report menu reaches them: F2 from the summary, Esc from both.
void BM_Scale_MonthTableEveryPageOneCategory(benchmark::State& state) {
  VisitScreen(state, "F2 PgUp PgDn PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp Esc Esc",
              [] { SummaryMenu(kFood); }, ResetSummaryRange);
}
BENCHMARK(BM_Scale_MonthTableEveryPageOneCategory)->Unit(benchmark::kMicrosecond);

// One page of the table by years from the first year (16 years of 12 months).
void BM_Scale_YearTablePage(benchmark::State& state) {
  VisitScreen(state, "Esc", [] { YearTable(static_cast<uint16_t>(YearTableFloor()), 0); }, Nothing);
}
BENCHMARK(BM_Scale_YearTablePage)->Unit(benchmark::kMicrosecond);

// The table by categories over the whole twenty years (240 records of
// OBJECTSUM.DAT and today's month counted from MOVE.DAT).
void BM_Scale_CategoryTable(benchmark::State& state) {
  VisitScreen(state, "Esc", [] { CategoryTable(0, SummaryTo); }, [] { CategoryTableFirst = 1; });
}
BENCHMARK(BM_Scale_CategoryTable)->Unit(benchmark::kMicrosecond);

// One category's list: its newest page, then PgUp to the page before.
void CategoryListWithPgUp(benchmark::State& state, uint8_t category) {
  VisitScreen(state, "PgUp Esc", CategoryTransactions, [category] {
    CurrentCategory = category;
    CategoryScanPosition = -1;
  });
}
void BM_Scale_CategoryListPgUpBusy(benchmark::State& state) { CategoryListWithPgUp(state, kFood); }
BENCHMARK(BM_Scale_CategoryListPgUpBusy)->Unit(benchmark::kMicrosecond);
void BM_Scale_CategoryListPgUpRare(benchmark::State& state) { CategoryListWithPgUp(state, kOptician); }
BENCHMARK(BM_Scale_CategoryListPgUpRare)->Unit(benchmark::kMicrosecond);

// The data refresh: OBJTINDEX.DAT, INDEX.DAT and every month's sums rebuilt.
void BM_Scale_RefreshData(benchmark::State& state) {
  const std::string dir = CopyOfBooks("refresh");
  OpenBooks(dir);
  for (auto _ : state)
    if (!RefreshData()) state.SkipWithError("the refresh did not run");
}
BENCHMARK(BM_Scale_RefreshData)->Unit(benchmark::kMillisecond);

// A backup to the diskette in drive A: (the four files, 2.6 MB).
void BM_Scale_Backup(benchmark::State& state) {
  VisitScreen(state, "\"x\"", BackupData, Nothing, CopyOfBooks("backup"));
}
BENCHMARK(BM_Scale_Backup)->Unit(benchmark::kMillisecond);

}  // namespace
