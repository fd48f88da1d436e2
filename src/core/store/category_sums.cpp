// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/category_sums.h"

#include <algorithm>
#include <cstddef>

#include "core/amounts/calendar.h"
#include "core/store/month_tables.h"
#include "platform/dos_results.h"
#include "platform/file_probe.h"

namespace {

// Records read at a time: 16 months, 19,200 bytes.
constexpr int kCategorySumsRun = 16;
constexpr size_t kRecordSize = kObjectSumRecordSize;

void Collect(CategorySumsReader& reader, int code) {
  if (code != 0) reader.ioResult = code;
}

// Reads the records of months first..first + count - 1 a run of
// consecutive records at a time into `run` (one call a run instead of one a
// month), and hands each run to take(index of its first month from
// `first`, its bytes, how many of its months were read). A month of a run
// that is not read is left zero bytes in it; the months outside the tables
// are not read at all. With `ahead`, only the first month must be there:
// the months after it are read ahead for a screen that will ask for them,
// and the end of the file cuts them short without a failure.
// Returns how many months from `first` on were read without a gap.
template <typename Take>
int ReadRun(CategorySumsReader& reader, int first, int count, bool ahead, std::vector<uint8_t>& run, Take take) {
  if (!reader.open) return 0;
  int whole = first >= 0 ? 0 : -1;  // months before the tables are no run
  const int from = std::max(first, 0);
  const int to = std::min(first + count - 1, kLastMonthNumber);
  for (int m = from; m <= to; m += kCategorySumsRun) {
    const int want = std::min(kCategorySumsRun, to - m + 1);
    run.resize(static_cast<size_t>(want) * kRecordSize);
    if (reader.inMemory) {
      // Counted in memory: every month is there (a month not counted has
      // zero sums, as the data refresh leaves it).
      for (int i = 0; i < want; ++i) {
        const uint8_t* record = CategorySumsRecordInMemory(m + i);
        uint8_t* into = run.data() + static_cast<size_t>(i) * kRecordSize;
        if (record != nullptr) std::copy(record, record + kRecordSize, into);
        else std::fill(into, into + kRecordSize, 0);
      }
      take(m - first, run.data(), want);
      if (whole == m - first) whole += want;
      continue;
    }
    uint16_t done = 0;
    int code = Seek(reader.file, m);
    if (code == 0) code = BlockRead(reader.file, run.data(), static_cast<uint16_t>(want), &done);
    // A record past the end of the file cannot be read: its month stays
    // zero and the report says so.
    if (code == 0 && done < want && !(ahead && (done > 0 || m > first))) code = kReadError;
    if (code != 0) reader.ioResult = code;
    // The bytes of a record read in part (at the end of a file cut short)
    // or not at all are no sums.
    std::fill(run.begin() + static_cast<std::ptrdiff_t>(done) * kObjectSumRecordSize, run.end(), 0);
    take(m - first, run.data(), static_cast<int>(done));
    if (whole == m - first) whole += done;
  }
  return whole;
}

// The bytes of month m's record for the month-by-month readers, read with
// the months after it when the last run does not hold it; nullptr for zero
// sums.
const uint8_t* RecordOfMonth(CategorySumsReader& reader, int m) {
  if (!reader.open || !IsTableMonth(m)) return nullptr;
  // A month the last run did not reach (past the end of the file) is read
  // on its own, so that its failure is reported as when it is asked alone.
  int inRun = m - reader.runFirst;
  if (inRun < 0 || inRun >= reader.runRead) {
    const int count = std::min(kCategorySumsRun, kLastMonthNumber + 1 - m);
    reader.runFirst = m;
    reader.runRead = std::max(ReadRun(reader, m, count, true, reader.run, [](int, const uint8_t*, int) {}), 0);
    inRun = 0;
  }
  return reader.run.data() + static_cast<size_t>(inRun) * kRecordSize;
}

}  // namespace

void OpenCategorySums(CategorySumsReader& reader) {
  reader = CategorySumsReader{};
  if (CategorySumsHeldInMemory()) {
    reader.open = true;
    reader.inMemory = true;
    return;
  }
  if (!ProbeFile(kCategorySumsFile).present) return;
  Assign(reader.file, kCategorySumsFile);
  Collect(reader, Reset(reader.file, kObjectSumRecordSize));
  reader.open = reader.file.fd >= 0;
}

void ReadCategorySums(CategorySumsReader& reader, int first, int count, std::vector<ObjectSumRecord>& out) {
  out.assign(static_cast<size_t>(std::max(count, 0)), ObjectSumRecord{});
  std::vector<uint8_t> run;
  ReadRun(reader, first, count, false, run, [&out](int at, const uint8_t* bytes, int months) {
    for (int i = 0; i < months; ++i)
      out[static_cast<size_t>(at + i)] = DecodeObjectSumRecord(bytes + static_cast<size_t>(i) * kRecordSize);
  });
}

void ReadCategorySumsOf(CategorySumsReader& reader, int category, int first, int count,
                        std::vector<CategorySum>& out) {
  out.assign(static_cast<size_t>(std::max(count, 0)), CategorySum{});
  std::vector<uint8_t> run;
  ReadRun(reader, first, count, false, run, [&out, category](int at, const uint8_t* bytes, int months) {
    for (int i = 0; i < months; ++i)
      out[static_cast<size_t>(at + i)] = DecodeCategorySum(bytes + static_cast<size_t>(i) * kRecordSize, category);
  });
}

ObjectSumRecord CategorySumsOfMonth(CategorySumsReader& reader, int m) {
  const uint8_t* record = RecordOfMonth(reader, m);
  return record != nullptr ? DecodeObjectSumRecord(record) : ObjectSumRecord{};
}

CategorySum CategorySumOfMonth(CategorySumsReader& reader, int m, int category) {
  const uint8_t* record = RecordOfMonth(reader, m);
  return record != nullptr ? DecodeCategorySum(record, category) : CategorySum{};
}

int CloseCategorySums(CategorySumsReader& reader) {
  if (reader.open && !reader.inMemory) {
    Collect(reader, Close(reader.file));
  }
  const int code = reader.ioResult;
  reader = CategorySumsReader{};
  return code;
}
