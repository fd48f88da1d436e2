// Helpers the data store's operations share: testing for a file without
// losing the pending I/O result, reporting an operation's result once, and
// reading MOVE.DAT in large blocks.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/store/records.h"
#include "platform/files.h"

// Whether a data file can be opened. Unlike FileExists, an I/O result left
// pending by an earlier step of the same operation stays pending, so the
// operation still reports its last failed step.
bool DataFileExists(std::string_view name);

// Starts an operation: drops any result left pending before it.
void BeginStoreOperation();
// Ends an operation: hands the code of its last failed step (if any) to
// ReportIOError(code, 10, 10, 1), once.
void EndStoreOperation();

// MOVE.DAT read in blocks of whole records. Positions are record numbers
// from 0. A block that cannot be read makes its records unavailable; the
// failure stays pending as the operation's I/O result.
struct MoveReader {
  DosFile file;
  bool open = false;
  int32_t count = 0;        // whole records in the file (a torn tail is not one)
  int32_t blockRecords = 0; // records read at a time
  std::vector<uint8_t> block;
  int32_t blockFirst = 0;
  int32_t blockCount = 0;
};

// Opens MOVE.DAT (which must exist). blockRecords is how many records a
// read takes at most (at most 65535).
void OpenMoveReader(MoveReader& reader, int32_t blockRecords);
// The 39 bytes of the record at pos, or null when it lies outside the file
// or cannot be read.
const uint8_t* MoveRecordAt(MoveReader& reader, int32_t pos);
void CloseMoveReader(MoveReader& reader);

// Reads the whole of MOVE.DAT at once (for rebuilding everything).
inline constexpr int32_t kWholeFile = kMaxTransactions;
// A block for counting one month: a month of a busy household fits.
inline constexpr int32_t kMonthBlock = 2048;
