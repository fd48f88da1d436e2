#include "app/summaries/category_sums_file.h"

#include <array>

#include "core/amounts/calendar.h"
#include "core/amounts/real48.h"
#include "core/store/records.h"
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

bool ReadCategorySums(CategorySumsFile& f, int m, int category, double& expense, double& income) {
  expense = 0.0;
  income = 0.0;
  if (!f.open || !IsTableMonth(m) || category < 1 || category > kCategoryCount) return false;
  std::array<uint8_t, kObjectSumRecordSize> record{};
  Seek(f.file, m);
  ReadRecords(f.file, record.data(), 1);
  const int code = IOResult();
  if (code != 0) {
    f.ioResult = code;
    return false;
  }
  const uint8_t* sums = record.data() + (category - 1) * 12;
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
