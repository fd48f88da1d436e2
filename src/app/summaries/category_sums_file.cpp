/*
 * Serves single months out of a buffer of consecutive records, which is refilled when a month
 * outside it is asked for. Opening comes first and closing last, and both reset the whole reader.
 * Failures on the way only change the stored result, which the close hands back.
 */
#include "app/summaries/category_sums_file.h"

#include <algorithm>

#include "core/amounts/calendar.h"
#include "core/amounts/real48.h"
#include "core/store/records.h"
#include "platform/dos_results.h"
#include "screen/file_exists.h"

namespace {

void Collect(CategorySumsFile& f) {
  const int code = IOResult();
  if (code != 0) f.ioResult = code;
}

}  // namespace

void OpenCategorySums(CategorySumsFile& f) {
  f = CategorySumsFile{};
  if (!FileExists(kCategorySumsFile)) return;
  Assign(f.file, kCategorySumsFile);
  Reset(f.file, kObjectSumRecordSize);
  Collect(f);
  f.open = f.file.fd >= 0;
}

const uint8_t* CategorySumsRecord(CategorySumsFile& f, int m) {
  if (!f.open || !IsTableMonth(m)) return nullptr;
  if (m < f.runFirst || m >= f.runFirst + f.runCount) {
    // The run stops at the last table month: with 240 as the last, month 230 asks for min(16, 11)
    // = 11 records.
    const int want = std::min(kCategorySumsRun, kLastMonthNumber + 1 - m);
    f.run.resize(static_cast<size_t>(want) * kObjectSumRecordSize);
    f.runFirst = m;
    // Emptied before the read, so after a failure the next call tries again instead of using stale
    // bytes.
    f.runCount = 0;
    uint16_t done = 0;
    Seek(f.file, m);
    if (IOResult() == 0) BlockRead(f.file, f.run.data(), static_cast<uint16_t>(want), &done);
    int code = IOResult();
    // A record past the end of the file cannot be read, as before.
    if (code == 0 && done == 0) code = kReadError;
    if (code != 0) {
      f.ioResult = code;
      return nullptr;
    }
    f.runCount = done;  // fewer at the end of the file
  }
  // Points into the buffer, so it holds only until the next refill or the close.
  return f.run.data() + static_cast<size_t>(m - f.runFirst) * kObjectSumRecordSize;
}

bool ReadCategorySums(CategorySumsFile& f, int m, int category, double& expense, double& income) {
  expense = 0.0;
  income = 0.0;
  if (category < 1 || category > kCategoryCount) return false;
  const uint8_t* record = CategorySumsRecord(f, m);
  if (record == nullptr) return false;
  // Each category takes 12 bytes, expense then income: category 3 starts at byte 24.
  const uint8_t* sums = record + (category - 1) * 12;
  expense = ToDouble(LoadReal48(sums));
  income = ToDouble(LoadReal48(sums + 6));
  return true;
}

int CloseCategorySums(CategorySumsFile& f) {
  if (f.open) {
    Close(f.file);
    Collect(f);
  }
  const int code = f.ioResult;
  f = CategorySumsFile{};
  return code;
}
