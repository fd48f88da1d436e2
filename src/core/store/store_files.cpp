// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/store_files.h"

#include <algorithm>

#include "core/store/books_lock.h"
#include "platform/dos_results.h"
#include "platform/file_probe.h"

bool DataFileExists(std::string_view name) {
  const FileProbe probe = ProbeFile(name);
  if (probe.missing) return false;
  SetIOResult(probe.code);  // any other failure is the operation's to report
  return true;
}

int ProbeCode(std::string_view name) {
  IOResult();
  const FileProbe probe = ProbeFile(name);
  if (probe.present) return 0;
  return probe.missing ? kNoSuchFile : probe.code;
}

int RemoveFile(std::string_view name) {
  IOResult();
  DosFile f;
  Assign(f, name);
  Erase(f);
  const int code = IOResult();
  return code == kNoSuchFile ? 0 : code;
}

int64_t FileSizeInBytes(std::string_view name) {
  IOResult();
  DosFile f;
  Assign(f, name);
  Reset(f, 1);
  int64_t size = 0;
  if (IOResult() == 0) {
    size = FileSize(f);
    Close(f);
  }
  IOResult();
  return size;
}

bool SeekTo(DosFile& f, int32_t record) {
  if (f.fd < 0) return false;
  Seek(f, record);
  const int pending = IOResult();
  const bool there = FilePos(f) == record;
  SetIOResult(pending);
  return there;
}

void CloseFile(DosFile& f) {
  if (f.fd >= 0) Close(f);
}

int32_t RecordsIn(DosFile& f) { return f.fd >= 0 ? std::max<int32_t>(FileSize(f), 0) : 0; }

bool WriteChecked(DosFile& f, const void* buffer, uint16_t count) {
  if (f.fd < 0) return false;
  const int pending = IOResult();
  WriteRecords(f, buffer, count);
  const int code = IOResult();
  SetIOResult(code != 0 ? code : pending);
  return code == 0;
}

void OpenOrCreate(DosFile& f, std::string_view name, uint16_t recordSize) {
  Assign(f, name);
  if (DataFileExists(name)) Reset(f, recordSize);
  else Rewrite(f, recordSize);
}

void OpenTransactionFiles(TransactionFiles& files) {
  OpenOrCreate(files.categories, kCategoryIndexFile, kCategoryByteSize);
  OpenOrCreate(files.moves, kMoveFile, kMoveRecordSize);
  files.count = RecordsIn(files.moves);
  files.inStep = files.categories.fd >= 0 && RecordsIn(files.categories) == files.count;
}

void BeginStoreOperation() {
  IOResult();
  BeginBooksChange();
}

StoreOutcome EndStoreOperation(bool tell) {
  EndBooksChange();
  StoreOutcome outcome;
  outcome.code = IOResult();
  if (outcome.code != 0) {
    outcome.message = StoreMessage::IOError;
    if (tell) TellUser({StoreMessage::IOError, outcome.code});
  }
  return outcome;
}

void LeaveStoreOperation() { EndBooksChange(); }

void OpenMoveReader(MoveReader& reader, int32_t blockRecords) {
  reader = MoveReader{};
  reader.blockRecords = std::clamp<int32_t>(blockRecords, 1, 65535);
  Assign(reader.file, kMoveFile);
  Reset(reader.file, kMoveRecordSize);
  if (reader.file.fd < 0) return;
  reader.open = true;
  reader.count = RecordsIn(reader.file);
  reader.filePosition = 0;  // a file opens at its start
}

const uint8_t* ReadMoveBlock(MoveReader& reader, int32_t pos) {
  reader.blockCount = 0;
  if (!reader.open || pos < 0 || pos >= reader.count) return nullptr;
  const int32_t want = std::min(reader.blockRecords, reader.count - pos);
  reader.block.resize(static_cast<size_t>(want) * kMoveRecordSize);
  reader.blockFirst = pos;
  uint16_t done = 0;
  // A pass reads block after block: the file already stands at the next.
  if (pos == reader.filePosition || SeekTo(reader.file, pos))
    BlockRead(reader.file, reader.block.data(), static_cast<uint16_t>(want), &done);
  reader.blockCount = std::min<int32_t>(done, want);
  reader.filePosition = reader.blockCount == want ? pos + want : -1;
  if (reader.blockCount < want) {
    // A read that failed has left its own code; one that came up short
    // (the file shrank) is a read error.
    const int code = IOResult();
    SetIOResult(code != 0 ? code : kReadError);
  }
  if (reader.blockCount == 0) return nullptr;
  return reader.block.data();
}

void CloseMoveReader(MoveReader& reader) {
  if (reader.open) CloseFile(reader.file);
  reader.open = false;
  reader.blockCount = 0;
  reader.filePosition = -1;
}

bool MoveFileReadable(MoveReader& reader) {
  if (!reader.open) return false;
  for (int32_t pos = 0; pos < reader.count;) {
    if (MoveRecordAt(reader, pos) == nullptr) return false;
    // A block that came up short has left its failure pending.
    const int32_t end = reader.blockFirst + reader.blockCount;
    if (end < std::min(reader.blockFirst + reader.blockRecords, reader.count)) return false;
    pos = end;
  }
  return true;
}
