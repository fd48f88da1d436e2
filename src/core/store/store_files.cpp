// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/store_files.h"

#include <algorithm>

#include "core/store/books_lock.h"
#include "platform/dos_results.h"
#include "platform/file_probe.h"

// Gives the store's operations their file steps, lock and result, and reads MOVE.DAT in blocks.
// Steps put their failure codes in the caller's `last`. A pass opens a MoveReader and takes
// records through MoveRecordAt, which calls ReadMoveBlock for a record outside the held block;
// ReadMoveBlock also feeds an attached CategoryCompare. CompleteCategoryCompare must run before
// CloseMoveReader, which detaches a comparison without closing its file.
bool DataFileExists(std::string_view name, int& last) {
  const FileProbe probe = ProbeFile(name);
  if (probe.missing) return false;
  Keep(last, probe.code);  // any other failure is the operation's to report
  return true;
}

int ProbeCode(std::string_view name) {
  const FileProbe probe = ProbeFile(name);
  if (probe.present) return 0;
  return probe.missing ? kNoSuchFile : probe.code;
}

int RemoveFile(std::string_view name) {
  DosFile f;
  Assign(f, name);
  const int code = Erase(f);
  return code == kNoSuchFile ? 0 : code;
}

int64_t FileSizeInBytes(std::string_view name) {
  DosFile f;
  Assign(f, name);
  int64_t size = 0;
  // A record size of 1 makes FileSize count bytes. The open's code is dropped, so an empty file
  // and one that cannot be opened both give 0.
  if (Reset(f, 1) == 0) {
    size = FileSize(f);
    Close(f);
  }
  return size;
}

bool SeekTo(DosFile& f, int32_t record, int& last) {
  if (f.fd < 0) return false;
  Keep(last, Seek(f, record));
  return FilePos(f) == record;
}

void CloseFile(DosFile& f, int& last) {
  if (f.fd >= 0) Keep(last, Close(f));
}

int32_t RecordsIn(DosFile& f, int& last) {
  if (f.fd < 0) return 0;
  int code = 0;
  const int32_t size = std::max<int32_t>(FileSize(f, &code), 0);
  Keep(last, code);
  return size;
}

bool WriteChecked(DosFile& f, const void* buffer, uint16_t count, int& last) {
  if (f.fd < 0) return false;
  // Keep returns this write's own code, so an earlier failure in `last` does not make a good write
  // look failed.
  return Keep(last, WriteRecords(f, buffer, count)) == 0;
}

void OpenOrCreate(DosFile& f, std::string_view name, uint16_t recordSize, int& last) {
  Assign(f, name);
  if (DataFileExists(name, last)) Keep(last, Reset(f, recordSize));
  else Keep(last, Rewrite(f, recordSize));
}

void OpenTransactionFiles(TransactionFiles& files, int& last) {
  OpenOrCreate(files.categories, kCategoryIndexFile, kCategoryByteSize, last);
  OpenOrCreate(files.moves, kMoveFile, kMoveRecordSize, last);
  files.count = RecordsIn(files.moves, last);
  // The test of fd matters when MOVE.DAT is empty: a category file that failed to open also counts
  // 0 records and would pass as in step.
  files.inStep = files.categories.fd >= 0 && RecordsIn(files.categories, last) == files.count;
}

void BeginStoreOperation() { BeginBooksChange(); }

StoreOutcome EndStoreOperation(int code, bool tell) {
  // The lock goes first because the reporter may show a window and wait for the user.
  EndBooksChange();
  StoreOutcome outcome;
  outcome.code = code;
  if (outcome.code != 0) {
    outcome.message = StoreMessage::IOError;
    if (tell) TellUser({StoreMessage::IOError, outcome.code});
  }
  return outcome;
}

void LeaveStoreOperation() { EndBooksChange(); }

void OpenMoveReader(MoveReader& reader, int32_t blockRecords, int& last) {
  // Clears any attached comparison too, so `compare` has to be set after the open.
  reader = MoveReader{};
  reader.last = &last;
  reader.blockRecords = std::clamp<int32_t>(blockRecords, 1, 65535);
  Assign(reader.file, kMoveFile);
  Keep(last, Reset(reader.file, kMoveRecordSize));
  if (reader.file.fd < 0) return;
  reader.open = true;
  reader.count = RecordsIn(reader.file, last);
  reader.filePosition = 0;  // a file opens at its start
}

namespace {

// The records of the block just read from the first not compared yet, if
// the block holds it.
void CompareBlockCategories(CategoryCompare& c, const MoveReader& reader) {
  if (CategoryCompareEnded(c)) return;
  if (reader.count != c.count) {
    c.differs = true;
    return;
  }
  const int32_t end = reader.blockFirst + reader.blockCount;
  // A block that would leave a gap is passed over: with 500 compared, block 0 to 1023 is taken
  // from record 500, but block 1024 to 2047 is skipped until the records before it are done.
  if (c.compared < reader.blockFirst || c.compared >= end) return;
  if (!c.opened) {
    c.opened = true;
    Assign(c.file, kCategoryIndexFile);
    Keep(c.last, Reset(c.file, kCategoryByteSize));
    if (c.file.fd < 0) {
      c.stopped = true;
      return;
    }
    if (RecordsIn(c.file, c.last) != c.count) {
      c.differs = true;
      return;
    }
  }
  while (!CategoryCompareEnded(c) && c.compared < end) {
    if (c.compared >= c.pageFirst + c.pageCount) {
      // The next page: the file stands at it.
      const int32_t want = std::min<int32_t>(c.count - c.compared, static_cast<int32_t>(c.page.size()));
      // No seek is needed: `compared` only moves forward and a page is replaced once it is used
      // up. With 5000 records the reads are 4096 and 904 bytes.
      uint16_t done = 0;
      Keep(c.last, BlockRead(c.file, c.page.data(), static_cast<uint16_t>(want), &done));
      if (done != want) {
        c.stopped = true;  // unreadable: left as it is, reported
        return;
      }
      c.pageFirst = c.compared;
      c.pageCount = want;
    }
    // A run stops at the nearer end of block and page. With 4000 compared, a block ending before
    // 5024 and a page ending before 4096, it is 96 records; the next page serves the rest.
    const int32_t run = std::min(end, c.pageFirst + c.pageCount) - c.compared;
    const uint8_t* p = reader.block.data() + static_cast<size_t>(c.compared - reader.blockFirst) * kMoveRecordSize;
    const uint8_t* q = c.page.data() + (c.compared - c.pageFirst);
    uint8_t differ = 0;
    for (int32_t j = 0; j < run; ++j, p += kMoveRecordSize) differ |= MoveCategoryOf(p) ^ q[j];
    if (differ != 0) c.differs = true;
    else c.compared += run;
  }
}

}  // namespace

const uint8_t* ReadMoveBlock(MoveReader& reader, int32_t pos) {
  // Dropped before the checks, so that after a failed read MoveRecordAt cannot serve records of
  // the old block.
  reader.blockCount = 0;
  if (!reader.open || pos < 0 || pos >= reader.count) return nullptr;
  const int32_t want = std::min(reader.blockRecords, reader.count - pos);
  reader.block.resize(static_cast<size_t>(want) * kMoveRecordSize);
  reader.blockFirst = pos;
  uint16_t done = 0;
  int& last = *reader.last;
  // A pass reads block after block: the file already stands at the next.
  if (pos == reader.filePosition || SeekTo(reader.file, pos, last))
    Keep(last, BlockRead(reader.file, reader.block.data(), static_cast<uint16_t>(want), &done));
  reader.blockCount = std::min<int32_t>(done, want);
  // After a short read the position is unknown; -1 matches no record, so the next read seeks.
  reader.filePosition = reader.blockCount == want ? pos + want : -1;
  // A read that failed has kept its own code; one that came up short (the
  // file shrank) with no failure kept is a read error.
  if (reader.blockCount < want && last == 0) last = kReadError;
  if (reader.blockCount == 0) return nullptr;
  if (reader.compare != nullptr) CompareBlockCategories(*reader.compare, reader);
  return reader.block.data();
}

void CompleteCategoryCompare(MoveReader& reader) {
  CategoryCompare* c = reader.compare;
  if (c == nullptr) return;
  while (reader.open && !CategoryCompareEnded(*c)) {
    const int32_t before = c->compared;
    ReadMoveBlock(reader, c->compared);
    // The block read starts at the first record not compared, so no progress means it could not be
    // read; without this the loop would not end.
    if (c->compared == before && !CategoryCompareEnded(*c)) break;
  }
  // MOVE.DAT unreadable (its failure kept): nothing more can be judged.
  if (!CategoryCompareEnded(*c)) c->stopped = true;
  if (c->opened) CloseFile(c->file, c->last);
  reader.compare = nullptr;
}

void CloseMoveReader(MoveReader& reader) {
  // A reader that was never opened has a null `last`, so `open` is tested before it is used.
  if (reader.open) CloseFile(reader.file, *reader.last);
  reader.open = false;
  reader.compare = nullptr;
  reader.blockCount = 0;
  reader.filePosition = -1;
}

bool MoveFileReadable(MoveReader& reader) {
  if (!reader.open) return false;
  for (int32_t pos = 0; pos < reader.count;) {
    if (MoveRecordAt(reader, pos) == nullptr) return false;
    // A block that came up short has kept its failure.
    const int32_t end = reader.blockFirst + reader.blockCount;
    // With 2500 records in blocks of 1024, the ends must be 1024, 2048 and 2500; a last block
    // ending at 2100 fails.
    if (end < std::min(reader.blockFirst + reader.blockRecords, reader.count)) return false;
    pos = end;
  }
  return true;
}
