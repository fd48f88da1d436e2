// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/category_names.h"

#include <algorithm>
#include <array>

#include "core/store/journal.h"
#include "core/store/month_tables.h"
#include "core/store/store_files.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

using CategoryFileBytes = std::array<uint8_t, kCategoryNameCount * kObjectNameSize>;

}  // namespace

void ReadCategoryNameFile(int& last) {
  if (!DataFileExists(kCategoryFile, last)) return;
  CategoryFileBytes bytes{};
  uint16_t done = 0;
  DosFile f;
  Assign(f, kCategoryFile);
  Keep(last, Reset(f, kObjectNameSize));
  if (f.fd >= 0) Keep(last, BlockRead(f, bytes.data(), kCategoryNameCount, &done));
  // A short read gets kReadError only when `last` is still 0, so a more exact code, even one the
  // caller brought in, is kept.
  if (done < kCategoryNameCount && last == 0) last = kReadError;
  CloseFile(f, last);
  // Only records read whole are decoded: with done at 40, names 0 to 39 are replaced and 40 to 100
  // stay.
  const int read = std::min<int>(done, kCategoryNameCount);
  for (int n = 0; n < read; ++n) SetCategoryName(n, DecodeObjectName(bytes.data() + n * kObjectNameSize));
}

void LoadCategoryNames(StoreOutcome* outcome) {
  BeginStoreOperation();
  int last = 0;
  ReadCategoryNameFile(last);
  const StoreOutcome done = EndStoreOperation(last, outcome == nullptr);
  if (outcome != nullptr) *outcome = done;
}

StoreOutcome CreateCategoryFile() {
  BeginStoreOperation();
  CategoryFileBytes bytes{};
  for (int n = 0; n < kCategoryNameCount; ++n) EncodeObjectName(BlankCategoryName(), bytes.data() + n * kObjectNameSize);
  // Through the journal: a creation cut short leaves no OBJECT.LST, or a
  // whole one.
  return EndStoreOperation(
      CommitJournal("", {WriteEntry(kCategoryFile, 0, bytes.data(), bytes.size(), true)}, true).code);
}

// Refused before BeginStoreOperation, so this early return leaves no operation open. Record 0
// cannot be renamed either.
bool SaveCategoryName(int n, const ObjectName& name) {
  if (n < 1 || n > kCategoryCount) return false;
  BeginStoreOperation();
  SetCategoryName(n, name);
  std::array<uint8_t, kObjectNameSize> bytes{};
  EncodeObjectName(name, bytes.data());
  // The name is written through the journal, and only into an OBJECT.LST
  // that is there (a missing one is created at start-up).
  int last = 0;
  if (DataFileExists(kCategoryFile, last)) {
    // Record 0 takes the first kObjectNameSize bytes, so category n starts at n times that size,
    // with no subtraction of 1.
    const JournalEntry entry = WriteEntry(kCategoryFile, n * kObjectNameSize, bytes.data(), bytes.size(), false);
    Keep(last, CommitJournal("", {entry}, false).code);
  } else {
    // A load passes over a missing file without adding a code, but here the new name would be lost
    // at the next start, so it counts as a failure.
    last = kNoSuchFile;
  }
  EndStoreOperation(last);
  // True says only that the number was accepted; a failed write reaches the user through
  // EndStoreOperation, not through this result.
  return true;
}
