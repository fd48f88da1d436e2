// SPDX-License-Identifier: GPL-3.0-or-later
// Every data file loaded from arbitrary bytes: the store's loaders and the
// operations the program runs on them (start-up check and repair, category
// names, month table, catching up the month sums, reading transactions and
// the balance, counting today's month, saving, the data refresh), on a
// books directory whose other files are sound.
//
// Input: byte 0 picks the file the rest of the input becomes (low three
// bits: MOVE.DAT, OBJECT.LST, INDEX.DAT, OBJECTSUM.DAT, OBJTINDEX.DAT,
// REMAINDER.DAT; 6 is MOVE.DAT without INDEX.DAT, 7 MOVE.DAT with INDEX.DAT
// alone) and which other files are missing (bits 3..6); byte 1 picks the
// transaction that a change is saved to.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/amounts/format_real.h"
#include "core/store/balance.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/category_sums.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "fuzz_books.h"
#include "support/books_generator.h"

namespace {

struct BookFiles {
  std::string moves, categories, index, names, sums, balance;
};

const BookFiles& SoundBooks() {
  static const BookFiles files = [] {
    BooksSpec plan;
    plan.seed = 7;
    plan.baseYear = 2023;
    plan.baseMonth = 1;
    plan.todayYear = kFuzzYear;
    plan.todayMonth = kFuzzMonth;
    plan.todayDay = kFuzzDay;
    plan.transactions = 60;
    plan.storedMonths = 9;  // some months left for the start-up to store
    const GeneratedBooks b = GenerateBooks(plan);
    return BookFiles{MoveFileBytes(b.moves),       CategoryIndexBytes(b.moves), IndexFileBytes(b.index),
                     CategoryFileBytes(b.names),   CategorySumsBytes(b.sums),   BalanceFileBytes(b.balance)};
  }();
  return files;
}

void Check(bool ok, const char* what) {
  if (!ok) FuzzFailure(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t selector = data[0];
  const uint8_t changeAt = data[1];
  const std::string fuzzed(reinterpret_cast<const char*>(data + 2), size - 2);
  const int file = selector & 7;
  const auto missing = [&](int bit) { return (selector >> bit) & 1; };

  ClearFuzzBooks();
  const BookFiles& sound = SoundBooks();
  struct Slot {
    const char* name;
    const std::string* bytes;
    bool dropped;
  };
  const Slot slots[] = {
      {"MOVE.DAT", &sound.moves, false},
      {"OBJECT.LST", &sound.names, missing(6) != 0 || file == 7},
      {"INDEX.DAT", &sound.index, file == 6},
      {"OBJECTSUM.DAT", &sound.sums, missing(3) != 0 || file == 7},
      {"OBJTINDEX.DAT", &sound.categories, missing(5) != 0 || file == 7},
      {"REMAINDER.DAT", &sound.balance, missing(4) != 0 || file == 7},
  };
  const int target = file >= 6 ? 0 : file;
  for (int i = 0; i < 6; ++i) {
    if (i == target) WriteFuzzFile(slots[i].name, fuzzed);
    else if (!slots[i].dropped) WriteFuzzFile(slots[i].name, *slots[i].bytes);
  }

  StartFuzzRun();
  ClearCategoryNames();
  SetIndexLinked(true);

  // Start-up, in the program's order.
  int lastFailed = 0;  // what a step could not do is the run's to tell, not the harness's
  if (!DataFileExists(kIndexFile, lastFailed)) CreateIndexFile();
  LoadIndexFile();
  const bool fits = CheckTodayMonth();
  if (fits) {
    if (!DataFileExists(kCategoryFile, lastFailed)) CreateCategoryFile();
    const TransactionFilesCheck check = CheckTransactionFiles();
    const std::vector<std::string> faults = CheckBooksShape(FuzzBooksDir());
    for (const std::string& f : faults)
      if (f.rfind("MOVE.DAT", 0) == 0 || f.rfind("OBJTINDEX.DAT", 0) == 0) FuzzFailure(f.c_str());
    Check(check.transactions * 39 == static_cast<int32_t>(ReadFuzzFile("MOVE.DAT").size()),
          "the start-up check counts other transactions than MOVE.DAT holds");
    LoadCategoryNames();
    LoadIndexFile();
    CatchUpMonthSums();
  } else {
    LoadCategoryNames();
  }
  for (int n = -1; n <= kCategoryNameCount; ++n) Check(CategoryNameText(n).size() <= 10, "a category name too long");

  // What the screens read.
  std::vector<MoveRecord> moves;
  const int32_t count = ReadTransactions(0, kMaxTransactions, moves);
  Check(static_cast<int32_t>(moves.size()) <= count, "more transactions read than there are");
  for (const MoveRecord& r : moves) {
    Check(DescriptionText(r).size() <= kDescriptionLength, "a description too long");
    FormatReal(r.amount, 12, 2);
    FormatReal(ToDouble(r.amount) * LinkFactorValue(r.year, r.month), 12, 2);
    (void)MonthNumberOf(r.year, r.month);
  }
  Real48 expense, income;
  CurrentMonthSums(kFuzzYear, kFuzzMonth, expense, income);
  for (int m = -2; m <= kLastMonthNumber + 2; m += 1) {
    FormatReal(IndexByMonth(m), 6, 1);
    FormatReal(ExpenseByMonth(m), 12, 2);
    (void)MonthLastRecord(m);
    (void)LinkFactor(CalendarYear(m), CalendarMonth(m));
  }
  RemainderRecord balance;
  if (ReadBalance(balance) == BalanceRead::Read) FormatReal(balance.balance, 14, 2);
  // The summaries' reader of one category's past sums; the reads of one
  // category give what the reads of all give for it.
  CategorySumsReader sums;
  CategorySumsReader oneCategory;
  CategorySumsReader byMonth;
  OpenCategorySums(sums);
  OpenCategorySums(oneCategory);
  OpenCategorySums(byMonth);
  const int category = changeAt % 102;  // 101: none
  for (int m = -2; m <= kLastMonthNumber + 2; m += 3) {
    std::vector<ObjectSumRecord> records;
    ReadCategorySums(sums, m, 3, records);
    Check(records.size() == 3, "one record a month asked");
    for (const ObjectSumRecord& record : records) {
      for (int c : {-1, 0, 1, changeAt % 101, 100, 101, 255}) {
        const CategorySum s = SumOfCategory(record, c);
        FormatReal(s.expense, 12, 2);
        FormatReal(s.income, 12, 2);
      }
    }
    std::vector<CategorySum> ofOne;
    ReadCategorySumsOf(oneCategory, category, m, 3, ofOne);
    Check(ofOne.size() == 3, "one sum a month asked");
    for (int i = 0; i < 3; ++i) {
      const CategorySum expected = SumOfCategory(records[static_cast<size_t>(i)], category);
      Check(ofOne[static_cast<size_t>(i)] == expected, "a category's sums read apart differ");
      Check(CategorySumOfMonth(byMonth, m + i, category) == expected, "a category's sums read by month differ");
    }
  }
  Check(CloseCategorySums(sums) == CloseCategorySums(oneCategory), "the reads of one category fail otherwise");
  CloseCategorySums(byMonth);

  // What the screens write.
  if (fits) {
    MoveRecord added = NewEditRecord();
    SetDescription(added, "\x80\x81\x82");
    added.category = 5;
    added.amount = ToReal48(-12.5);
    SaveTransaction(added, kNewTransaction);
    MoveRecord changed = NewEditRecord();
    changed.category = static_cast<uint8_t>(changeAt % 101);
    changed.amount = ToReal48(40.0);
    SaveTransaction(changed, changeAt);
    StoreIndexChange(changeAt % 250, ToReal48(1.5), changeAt & 1);
    StoreMonthSums(changeAt % 250);
    RefreshData();
    // A refresh leaves the books whole; with the transactions and the month
    // table as generated, their stored sums are a recount of MOVE.DAT.
    const std::vector<std::string> faults =
        target == 0 || target == 2 ? CheckBooksShape(FuzzBooksDir()) : CheckBooks(FuzzBooksDir(), kFuzzYear, kFuzzMonth);
    for (const std::string& f : faults) {
      // OBJECT.LST, OBJECTSUM.DAT and REMAINDER.DAT are written record by
      // record: bytes beyond their records in a fuzzed file stay as found.
      if (target == 1 || target == 3 || target == 5)
        if (f.rfind(slots[target].name, 0) == 0) continue;
      FuzzFailure(f.c_str());
    }
  }
  EndFuzzRun();
  return 0;
}
