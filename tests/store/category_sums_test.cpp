// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of OBJECTSUM.DAT: the one-category reads give what the
// all-categories reads give for that category, after the same file steps and
// with the same collected failure, whatever the file holds.
#include "core/store/category_sums.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/amounts/calendar.h"
#include "platform/dos_results.h"
#include "platform/file_seam.h"
#include "store/store_fixture.h"

namespace {

// Month m's sums of category c in the files of these tests: every category
// of every month differs.
CategorySum SumsOfMonth(int m, int c) {
  return CategorySum{ToReal48(-(m * 1000.0 + c)), ToReal48(m * 10.0 + c / 4.0)};
}

class CategorySumsTest : public StoreTest {
 protected:
  // OBJECTSUM.DAT of `records` whole records and `extra` bytes of one more
  // cut short; with records < 0 there is no file.
  void WriteSumsFile(int records, int extra) const {
    std::remove(PathOf("OBJECTSUM.DAT").c_str());
    if (records < 0) return;
    std::string bytes(static_cast<size_t>(records + 1) * kObjectSumRecordSize, '\0');
    for (int m = 0; m <= records; ++m) {
      ObjectSumRecord record;
      for (int c = 1; c <= kCategoryCount; ++c) record.entries[static_cast<size_t>(c - 1)] = SumsOfMonth(m, c);
      EncodeObjectSumRecord(record, reinterpret_cast<uint8_t*>(bytes.data()) + static_cast<size_t>(m) * kObjectSumRecordSize);
    }
    bytes.resize(static_cast<size_t>(records) * kObjectSumRecordSize + static_cast<size_t>(extra));
    WriteFileBytes("OBJECTSUM.DAT", bytes);
  }
};

// What a read should give for month m: its sums when the file holds its
// record whole, the month lies in the tables, the read of it did not fail
// and the category is one of the file's; otherwise zero sums.
struct Holding {
  int records = 0;
  int failedFrom = 1, failedTo = 0;  // months whose read failed
};

CategorySum Expected(const Holding& h, int m, int c) {
  const bool held = m >= 0 && m < h.records && IsTableMonth(m) && !(m >= h.failedFrom && m <= h.failedTo);
  if (!held || c < 1 || c > kCategoryCount) return CategorySum{};
  return SumsOfMonth(m, c);
}

// The file steps and the collected result of a run of reads.
struct Outcome {
  int reads = 0;
  int seeks = 0;
  int ioResult = 0;
};

struct RangeCase {
  const char* what;
  int records, extra;  // the file (records < 0: none)
  int first, count;
  int category;
  int failRead;  // the read step (1-based) that fails with a read fault; 0 none
  Holding holding;
  Outcome outcome;
};

TEST_F(CategorySumsTest, OneCategoryOfARunReadsAsAllCategories) {
  const RangeCase cases[] = {
      {"the whole file", 20, 0, 0, 20, 7, 0, {20}, {2, 2, 0}},
      {"months past the end of the file", 5, 0, 0, 10, 7, 0, {5}, {1, 1, kReadError}},
      {"a record cut short", 5, 600, 3, 4, 60, 0, {5}, {1, 1, kReadError}},
      {"months before the tables", 10, 0, -3, 6, 1, 0, {10}, {1, 1, 0}},
      {"months after the tables", 245, 0, 238, 6, 100, 0, {245}, {1, 1, 0}},
      {"all months outside the tables", 245, 0, 241, 3, 5, 0, {245}, {0, 0, 0}},
      {"no months", 20, 0, 4, 0, 7, 0, {20}, {0, 0, 0}},
      {"a count below zero", 20, 0, 4, -2, 7, 0, {20}, {0, 0, 0}},
      {"category 0", 5, 0, 0, 10, 0, 0, {5}, {1, 1, kReadError}},
      {"category 101", 20, 0, 0, 20, 101, 0, {20}, {2, 2, 0}},
      {"a read that fails", 40, 0, 0, 40, 9, 2, {40, 16, 31}, {3, 3, kReadFault}},
      {"no file", -1, 0, 0, 10, 7, 0, {0}, {0, 0, 0}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSumsFile(c.records, c.extra);
    const size_t months = static_cast<size_t>(c.count > 0 ? c.count : 0);

    auto read = [&](auto readMonths) {
      CategorySumsReader reader;
      OpenCategorySums(reader);
      InjectFileFault(FileStep::Read, c.failRead, kReadFault);
      readMonths(reader);
      Outcome outcome{FileStepsCounted(FileStep::Read), FileStepsCounted(FileStep::Seek), 0};
      outcome.ioResult = CloseCategorySums(reader);
      InjectFileFault(FileStep::Read, 0, 0);
      return outcome;
    };
    std::vector<ObjectSumRecord> all(3);
    const Outcome ofAll = read([&](CategorySumsReader& r) { ReadCategorySums(r, c.first, c.count, all); });
    std::vector<CategorySum> one(5);
    const Outcome ofOne = read([&](CategorySumsReader& r) { ReadCategorySumsOf(r, c.category, c.first, c.count, one); });

    ASSERT_EQ(all.size(), months);
    ASSERT_EQ(one.size(), months);
    for (size_t i = 0; i < months; ++i) {
      const int m = c.first + static_cast<int>(i);
      EXPECT_EQ(SumOfCategory(all[i], c.category), Expected(c.holding, m, c.category)) << "month " << m;
      EXPECT_EQ(one[i], Expected(c.holding, m, c.category)) << "month " << m;
    }
    for (const Outcome& o : {ofAll, ofOne}) {
      EXPECT_EQ(o.reads, c.outcome.reads);
      EXPECT_EQ(o.seeks, c.outcome.seeks);
      EXPECT_EQ(o.ioResult, c.outcome.ioResult);
    }
  }
}

struct MonthsCase {
  const char* what;
  int records, extra;
  std::vector<int> months;  // asked in this order
  int category;
  Holding holding;
  Outcome outcome;
};

TEST_F(CategorySumsTest, OneCategoryOfAMonthReadsAsAllCategories) {
  const std::vector<int> lastPage = {229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239};
  std::vector<int> twoPages;
  for (int m = 213; m <= 228; ++m) twoPages.push_back(m);
  for (int m = 197; m <= 212; ++m) twoPages.push_back(m);
  const MonthsCase cases[] = {
      // 229..239 in one run: the end of the file cuts it short, no failure.
      {"the last page of a table", 240, 0, lastPage, 5, {240}, {1, 1, 0}},
      // Month 240 lies past the end of the run and of the file: it is read
      // on its own and fails.
      {"a month past the end of the file", 240, 0, {238, 239, 240}, 5, {240}, {2, 2, kReadError}},
      {"paging back", 240, 0, twoPages, 60, {240}, {2, 2, 0}},
      {"months asked again, out of order", 10, 0, {5, 3, 4, 5, 9, 2}, 1, {10}, {3, 3, 0}},
      {"a record cut short", 5, 700, {3, 4, 5, 6}, 17, {5}, {3, 3, kReadError}},
      {"months outside the tables", 245, 0, {-1, 241, 300}, 2, {245}, {0, 0, 0}},
      {"category 0", 10, 0, {0, 1, 2}, 0, {10}, {1, 1, 0}},
      {"no file", -1, 0, {0, 1}, 3, {0}, {0, 0, 0}},
  };
  for (const MonthsCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSumsFile(c.records, c.extra);

    auto read = [&](auto sumOfMonth) {
      CategorySumsReader reader;
      OpenCategorySums(reader);
      ResetFileSteps();
      for (const int m : c.months)
        EXPECT_EQ(sumOfMonth(reader, m), Expected(c.holding, m, c.category)) << "month " << m;
      Outcome outcome{FileStepsCounted(FileStep::Read), FileStepsCounted(FileStep::Seek), 0};
      outcome.ioResult = CloseCategorySums(reader);
      return outcome;
    };
    const Outcome ofAll = read([&](CategorySumsReader& r, int m) {
      return SumOfCategory(CategorySumsOfMonth(r, m), c.category);
    });
    const Outcome ofOne = read([&](CategorySumsReader& r, int m) { return CategorySumOfMonth(r, m, c.category); });
    for (const Outcome& o : {ofAll, ofOne}) {
      EXPECT_EQ(o.reads, c.outcome.reads);
      EXPECT_EQ(o.seeks, c.outcome.seeks);
      EXPECT_EQ(o.ioResult, c.outcome.ioResult);
    }
  }
}

}  // namespace
