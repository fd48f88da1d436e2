// SPDX-License-Identifier: GPL-3.0-or-later
// OBJTINDEX.DAT, the category index: one byte a transaction, the category
// of the transaction at the same position of MOVE.DAT, so that one
// category's transactions are found without reading MOVE.DAT. This is its
// reader, for the list of one category's transactions; it is written by
// SaveTransaction and rebuilt by RebuildCategoryIndex. Failures are
// collected (the last failed step wins) for the caller to report once.
#pragma once

#include <cstdint>

#include "platform/files.h"

// Positions are kept in 32 bits, so every entry of the file is reached and
// no position ever wraps.
struct CategoryIndexReader {
  DosFile file;
  bool open = false;
  int32_t entries = 0;  // category bytes in the file
  int failure = 0;      // the I/O result of the last failed step
};

// Opens OBJTINDEX.DAT.
void OpenCategoryIndex(CategoryIndexReader& reader);

// The categories of positions first..first + count - 1 (count at most
// 65535) into out[0..count). Entries that cannot be read hold category 0,
// which is no category, so they never count as a category's transactions.
void ReadCategoryIndex(CategoryIndexReader& reader, int32_t first, int32_t count, uint8_t* out);

// Closes the file (when open) and returns the collected I/O result.
int CloseCategoryIndex(CategoryIndexReader& reader);
