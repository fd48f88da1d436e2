#include "core/store/category_sums.h"

#include <algorithm>

#include "core/amounts/calendar.h"
#include "platform/dos_results.h"
#include "screen/file_exists.h"

namespace {

// Records read at a time: 16 months, 19,200 bytes.
constexpr int kCategorySumsRun = 16;

void Collect(CategorySumsReader& reader) {
  const int code = IOResult();
  if (code != 0) reader.ioResult = code;
}

// Reads months first..first + count - 1 into out. With `ahead`, only the
// first month must be there: the months after it are read ahead for a
// screen that will ask for them, and the end of the file cuts them short
// without a failure.
// Returns how many months from `first` on were read without a gap.
int ReadRun(CategorySumsReader& reader, int first, int count, std::vector<ObjectSumRecord>& out, bool ahead) {
  out.assign(static_cast<size_t>(count > 0 ? count : 0), ObjectSumRecord{});
  if (!reader.open) return 0;
  int whole = first >= 0 ? 0 : -1;  // months before the tables are no run
  // The months within the tables, read in runs of consecutive records: one
  // call a run instead of one a month.
  const int from = std::max(first, 0);
  const int to = std::min(first + count - 1, kLastMonthNumber);
  std::vector<uint8_t> run;
  for (int m = from; m <= to; m += kCategorySumsRun) {
    const int want = std::min(kCategorySumsRun, to - m + 1);
    run.resize(static_cast<size_t>(want) * kObjectSumRecordSize);
    uint16_t done = 0;
    Seek(reader.file, m);
    if (IOResult() == 0) BlockRead(reader.file, run.data(), static_cast<uint16_t>(want), &done);
    int code = IOResult();
    // A record past the end of the file cannot be read: its month stays
    // zero and the report says so.
    if (code == 0 && done < want && !(ahead && (done > 0 || m > first))) code = kReadError;
    if (code != 0) reader.ioResult = code;
    for (int i = 0; i < done; ++i)
      out[static_cast<size_t>(m + i - first)] = DecodeObjectSumRecord(run.data() + static_cast<size_t>(i) * kObjectSumRecordSize);
    if (whole == m - first) whole += done;
  }
  return whole;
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
  ReadRun(reader, first, count, out, false);
}

ObjectSumRecord CategorySumsOfMonth(CategorySumsReader& reader, int m) {
  if (!reader.open || !IsTableMonth(m)) return ObjectSumRecord{};
  // A month the last run did not reach (past the end of the file) is read
  // on its own, so that its failure is reported as when it is asked alone.
  const int inRun = m - reader.runFirst;
  if (inRun < 0 || inRun >= reader.runRead) {
    reader.runFirst = m;
    reader.runRead = std::max(ReadRun(reader, m, std::min(kCategorySumsRun, kLastMonthNumber + 1 - m), reader.run, true), 0);
    return reader.run[0];
  }
  return reader.run[static_cast<size_t>(inRun)];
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
