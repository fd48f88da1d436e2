#include "core/store/store_files.h"

#include <algorithm>

#include "screen/file_exists.h"
#include "screen/io_error.h"

bool DataFileExists(std::string_view name) {
  const int pending = IOResult();
  const bool exists = FileExists(name);
  if (pending != 0) SetIOResult(pending);
  return exists;
}

void BeginStoreOperation() { IOResult(); }

void EndStoreOperation() { ReportIOError(IOResult(), 10, 10, 1); }

void OpenMoveReader(MoveReader& reader, int32_t blockRecords) {
  reader = MoveReader{};
  reader.blockRecords = std::clamp<int32_t>(blockRecords, 1, 65535);
  Assign(reader.file, kMoveFile);
  Reset(reader.file, kMoveRecordSize);
  if (reader.file.fd < 0) return;
  reader.open = true;
  reader.count = std::max<int32_t>(FileSize(reader.file), 0);
}

const uint8_t* MoveRecordAt(MoveReader& reader, int32_t pos) {
  if (!reader.open || pos < 0 || pos >= reader.count) return nullptr;
  if (pos >= reader.blockFirst && pos < reader.blockFirst + reader.blockCount)
    return reader.block.data() + static_cast<size_t>(pos - reader.blockFirst) * kMoveRecordSize;
  const int32_t want = std::min(reader.blockRecords, reader.count - pos);
  reader.block.resize(static_cast<size_t>(want) * kMoveRecordSize);
  reader.blockFirst = pos;
  reader.blockCount = 0;
  Seek(reader.file, pos);
  uint16_t done = 0;
  BlockRead(reader.file, reader.block.data(), static_cast<uint16_t>(want), &done);
  reader.blockCount = std::min<int32_t>(done, want);
  if (reader.blockCount < want) {
    // A read that failed has left its own code; one that came up short
    // (the file shrank) is a read error.
    const int code = IOResult();
    SetIOResult(code != 0 ? code : 100);
  }
  if (reader.blockCount == 0) return nullptr;
  return reader.block.data();
}

void CloseMoveReader(MoveReader& reader) {
  if (reader.open) Close(reader.file);
  reader.open = false;
}
