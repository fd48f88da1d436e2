// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/category_index.h"

#include <algorithm>

#include "core/store/records.h"

namespace {

// A code of 0 leaves the earlier failure in place, so a later step that succeeds cannot hide it.
void NoteFailure(CategoryIndexReader& reader, int code) {
  if (code != 0) reader.failure = code;
}

}  // namespace

void OpenCategoryIndex(CategoryIndexReader& reader) {
  reader = CategoryIndexReader{};
  Assign(reader.file, kCategoryIndexFile);
  NoteFailure(reader, Reset(reader.file, kCategoryByteSize));
  if (reader.failure != 0) return;
  reader.open = true;
  int code = 0;
  reader.entries = std::max<int32_t>(FileSize(reader.file, &code), 0);
  NoteFailure(reader, code);
}

void ReadCategoryIndex(CategoryIndexReader& reader, int32_t first, int32_t count, uint8_t* out) {
  if (count <= 0) return;
  // Zeroed before the checks, so a reader that is not open or a count too large for BlockRead's
  // 16-bit argument still gives category 0 throughout.
  std::fill(out, out + count, 0);
  if (!reader.open || count > 65535) return;
  NoteFailure(reader, Seek(reader.file, first));
  uint16_t done = 0;
  NoteFailure(reader, BlockRead(reader.file, out, static_cast<uint16_t>(count), &done));
  // With count 10 and done 7, out[7] to out[9] are zeroed again, whatever the read left there.
  if (done < count) std::fill(out + done, out + count, 0);
}

int CloseCategoryIndex(CategoryIndexReader& reader) {
  if (reader.open) {
    NoteFailure(reader, Close(reader.file));
  }
  reader.open = false;
  return reader.failure;
}
