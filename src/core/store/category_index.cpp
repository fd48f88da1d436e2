// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/category_index.h"

#include <algorithm>

#include "core/store/records.h"

namespace {

void NoteFailure(CategoryIndexReader& reader) {
  if (const int code = IOResult(); code != 0) reader.failure = code;
}

}  // namespace

void OpenCategoryIndex(CategoryIndexReader& reader) {
  reader = CategoryIndexReader{};
  IOResult();  // nothing left over from before counts
  Assign(reader.file, kCategoryIndexFile);
  Reset(reader.file, kCategoryByteSize);
  NoteFailure(reader);
  if (reader.failure != 0) return;
  reader.open = true;
  reader.entries = std::max<int32_t>(FileSize(reader.file), 0);
  NoteFailure(reader);
}

void ReadCategoryIndex(CategoryIndexReader& reader, int32_t first, int32_t count, uint8_t* out) {
  if (count <= 0) return;
  std::fill(out, out + count, 0);
  if (!reader.open || count > 65535) return;
  Seek(reader.file, first);
  uint16_t done = 0;
  BlockRead(reader.file, out, static_cast<uint16_t>(count), &done);
  NoteFailure(reader);
  if (done < count) std::fill(out + done, out + count, 0);
}

int CloseCategoryIndex(CategoryIndexReader& reader) {
  if (reader.open) {
    Close(reader.file);
    NoteFailure(reader);
  }
  reader.open = false;
  return reader.failure;
}
