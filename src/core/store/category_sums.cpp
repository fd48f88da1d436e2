#include "core/store/category_sums.h"

#include <array>

#include "core/amounts/calendar.h"
#include "screen/file_exists.h"

namespace {

void Collect(CategorySumsReader& reader) {
  const int code = IOResult();
  if (code != 0) reader.ioResult = code;
}

}  // namespace

void OpenCategorySums(CategorySumsReader& reader) {
  reader = CategorySumsReader{};
  if (!FileExists(kCategorySumsFile)) return;
  Assign(reader.file, kCategorySumsFile);
  Reset(reader.file, kObjectSumRecordSize);
  Collect(reader);
  reader.open = reader.file.fd >= 0;
}

void ReadCategorySums(CategorySumsReader& reader, int first, int count, std::vector<ObjectSumRecord>& out) {
  out.assign(static_cast<size_t>(count > 0 ? count : 0), ObjectSumRecord{});
  if (!reader.open) return;
  std::array<uint8_t, kObjectSumRecordSize> bytes{};
  for (int i = 0; i < count; ++i) {
    const int m = first + i;
    if (!IsTableMonth(m)) continue;  // no stored sums outside the tables
    Seek(reader.file, m);
    ReadRecords(reader.file, bytes.data(), 1);
    const int code = IOResult();
    if (code != 0) {
      reader.ioResult = code;  // this month stays zero
      continue;
    }
    out[static_cast<size_t>(i)] = DecodeObjectSumRecord(bytes.data());
  }
}

int CloseCategorySums(CategorySumsReader& reader) {
  if (reader.open) {
    Close(reader.file);
    Collect(reader);
  }
  const int code = reader.ioResult;
  reader = CategorySumsReader{};
  return code;
}
