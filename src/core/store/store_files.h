// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers the data store's operations share: keeping the code of an
// operation's last failed step, testing for a file, reporting an
// operation's result once, and reading MOVE.DAT in blocks of many records.
//
// An operation keeps the code of its last failed step in a local (`last`
// below): each step's code is kept when the step failed, so a later
// failure replaces an earlier one and a success leaves it. The helpers that
// take `int& last` keep the codes of their own steps there.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/store/records.h"
#include "core/store/store_report.h"
#include "platform/files.h"

// Keeps a step's code in `last` when the step failed; returns the step's
// code.
inline int Keep(int& last, int step) {
  if (step != 0) last = step;
  return step;
}

// Whether a data file exists. Only a file that is really not there (DOS
// error 2) counts as missing: a file that cannot be opened for another
// reason (a drive not ready, too many open files, access denied) counts as
// present, and its failure is kept in `last` to be reported with the
// operation, so that a passing fault never makes the store create a file
// anew over the user's data.
bool DataFileExists(std::string_view name, int& last);

// A file looked at, removed or measured by name: 0 when it can be opened,
// otherwise the DOS code (2: no such file); 0 when it is gone or was never
// there, otherwise the code of the failure; its size in bytes, 0 when it
// cannot be opened.
int ProbeCode(std::string_view name);
int RemoveFile(std::string_view name);
int64_t FileSizeInBytes(std::string_view name);

// Moves to a record. True only when the file now stands there: after a
// failed seek nothing may be read or written, or it would land on another
// record.
bool SeekTo(DosFile& f, int32_t record, int& last);

// Steps on a file that may have failed to open: a file that is not open is
// left alone, so that the failure of its open stays the one reported
// instead of a train of "file not open" results after it.
void CloseFile(DosFile& f, int& last);
int32_t RecordsIn(DosFile& f, int& last);  // FileSize, 0 when not open
// Writes records; true when this write succeeded (the file open, every
// byte taken).
bool WriteChecked(DosFile& f, const void* buffer, uint16_t count, int& last);

// MOVE.DAT and OBJTINDEX.DAT opened together for a write, each created
// empty when missing: the number of transactions, and whether the category
// bytes are in step with them (one per transaction).
struct TransactionFiles {
  DosFile moves;
  DosFile categories;
  int32_t count = 0;
  bool inStep = false;
};
void OpenTransactionFiles(TransactionFiles& files, int& last);
// Opens a file of the given record size, creating it when missing.
void OpenOrCreate(DosFile& f, std::string_view name, uint16_t recordSize, int& last);

// Starts an operation: takes the operation lock (books_lock.h) so that no
// reader sees the operation half done. Every BeginStoreOperation is closed
// by EndStoreOperation or LeaveStoreOperation; pairs nest.
void BeginStoreOperation();
// Ends an operation whose last failed step left `code` (0: none failed):
// drops the operation lock (unless an outer operation holds it), then tells
// the user that code (if any), once (store_report.h). Returns that outcome.
// With `tell` false the user is not told: the caller has asked for the
// outcome to tell it its own way.
StoreOutcome EndStoreOperation(int code, bool tell = true);
// Ends an operation that stops early: drops the operation lock as
// EndStoreOperation does and tells nothing; the caller hands its code on.
void LeaveStoreOperation();

// OBJTINDEX.DAT compared byte for byte with the category bytes of MOVE.DAT
// on the way of another pass over MOVE.DAT: each block a reader with the
// comparison attached reads is compared from the first record not compared
// yet, so a pass that reads the file in order compares it whole without a
// read of MOVE.DAT of its own. OBJTINDEX.DAT is opened at the first block
// and read a page at a time. A MOVE.DAT of another size than `count`, or
// an OBJTINDEX.DAT of another size, differs; an OBJTINDEX.DAT that cannot
// be read stops the comparison (its code kept in `last`).
struct CategoryCompare {
  bool pending = false;   // a comparison is to be made
  int32_t count = 0;      // transactions MOVE.DAT held when it was planned
  int32_t compared = 0;   // records [0, compared) found in step
  bool differs = false;   // a byte out of step found
  bool stopped = false;   // OBJTINDEX.DAT could not be opened or read
  bool opened = false;
  bool rebuilt = false;   // OBJTINDEX.DAT differed and was written anew
  DosFile file;           // OBJTINDEX.DAT
  int last = 0;           // the codes of the comparison's own failed steps
  std::array<uint8_t, 4096> page{};
  int32_t pageFirst = 0;
  int32_t pageCount = 0;
};
// Whether the comparison has nothing left to do (done whole, a difference
// found, or stopped).
inline bool CategoryCompareEnded(const CategoryCompare& c) {
  return !c.pending || c.differs || c.stopped || c.compared >= c.count;
}

// MOVE.DAT read in blocks of whole records. Positions are record numbers
// from 0. A block that cannot be read makes its records unavailable; the
// code of its failure is kept in the operation's `last`, given when the
// reader is opened.
struct MoveReader {
  DosFile file;
  int* last = nullptr;      // the operation's code of its last failed step
  bool open = false;
  int32_t count = 0;        // whole records in the file (a torn tail is not one)
  int32_t blockRecords = 0; // records read at a time
  std::vector<uint8_t> block;
  int32_t blockFirst = 0;
  int32_t blockCount = 0;
  int32_t filePosition = -1;  // where the file stands after the last read (-1: not known)
  CategoryCompare* compare = nullptr;  // compared with each block read (null: none)
};

// Opens MOVE.DAT (which must exist). blockRecords is how many records a
// read takes at most (at most 65535). The reader's failures, from its
// open to its close, are kept in `last`, which must outlive it.
void OpenMoveReader(MoveReader& reader, int32_t blockRecords, int& last);
// The block that holds the record at pos read (starting there), and that
// record's 39 bytes; null when it lies outside the file or cannot be read.
const uint8_t* ReadMoveBlock(MoveReader& reader, int32_t pos);
// The 39 bytes of the record at pos, or null when it lies outside the file
// or cannot be read. A record of the block last read costs a comparison.
inline const uint8_t* MoveRecordAt(MoveReader& reader, int32_t pos) {
  const int32_t i = pos - reader.blockFirst;
  if (i >= 0 && i < reader.blockCount) return reader.block.data() + static_cast<size_t>(i) * kMoveRecordSize;
  return ReadMoveBlock(reader, pos);
}
// How many records from pos on the block last read holds (0 when it does
// not hold pos), for a pass that takes a block's records in one go.
inline int32_t RecordsInBlockFrom(const MoveReader& reader, int32_t pos) {
  const int32_t i = pos - reader.blockFirst;
  return i >= 0 && i < reader.blockCount ? reader.blockCount - i : 0;
}
void CloseMoveReader(MoveReader& reader);
// Compares what the passes of `reader` have not compared yet, block by
// block (a block that cannot be read stops it, its failure kept), then
// closes OBJTINDEX.DAT and detaches the comparison.
void CompleteCategoryCompare(MoveReader& reader);
// Reads every record of an open reader, block by block: true when all of
// them could be read.
bool MoveFileReadable(MoveReader& reader);

// The block of the passes over MOVE.DAT (start-up's check, catch-up, the
// data refresh, counting a month): 1,024 records, 39 KiB, whatever the
// size of the books, so a pass costs one read per block and its memory
// stays the same from the first transaction to the last one the file holds.
inline constexpr int32_t kMoveBlock = 1024;
