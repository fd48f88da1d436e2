// SPDX-License-Identifier: GPL-3.0-or-later
// OBJECTSUM.DAT, the stored sums by category: record m holds the sums of
// month m (a past month, stored by StoreMonthSums). This is its reader, for
// the reports. The file's failures never stop a report: they are collected
// (the last failed step wins) and the report shows them once, when it is
// done with the file.
//
// Each read comes in two forms that read the same records in the same
// steps and collect the same failures: one gives the whole record of every
// month (all categories), the other only the sums of one category, for a
// screen about that category.
#pragma once

#include <cstdint>
#include <vector>

#include "core/store/records.h"
#include "platform/files.h"

struct CategorySumsReader {
  DosFile file;
  bool open = false;
  // The sums counted in memory are read instead of the file (month_tables.h:
  // CategorySumsHeldInMemory); nothing can fail then.
  bool inMemory = false;
  int ioResult = 0;  // the last failed step's I/O result, 0 when none failed
  // The bytes of the run of records last read for CategorySumsOfMonth and
  // CategorySumOfMonth, kObjectSumRecordSize a month; a month of the run
  // that was not read is all zero bytes.
  std::vector<uint8_t> run;
  int runFirst = 0;
  int runRead = 0;  // how many of them were read
};

// Opens OBJECTSUM.DAT when it exists; a missing file leaves the reader
// closed and is no failure. While the store holds category sums counted in
// memory, the reader reads those and the file is not opened.
void OpenCategorySums(CategorySumsReader& reader);

// The records of months first..first + count - 1, out[i] for month
// first + i. A month outside the month tables, or whose record cannot be
// read (collected), or any month of a reader that is not open, gives zero
// sums.
void ReadCategorySums(CategorySumsReader& reader, int first, int count, std::vector<ObjectSumRecord>& out);
// The same months read the same way, giving only the sums of `category`
// (zero sums for a number outside 1..kCategoryCount).
void ReadCategorySumsOf(CategorySumsReader& reader, int category, int first, int count,
                        std::vector<CategorySum>& out);

// The record of month m, for a screen that asks month by month: read with
// the months after it in one run, so that a page of months costs one call.
// A month outside the tables or that cannot be read (collected) gives zero
// sums.
ObjectSumRecord CategorySumsOfMonth(CategorySumsReader& reader, int m);
// The same month read the same way (sharing the run), giving only the sums
// of `category` (zero sums for a number outside 1..kCategoryCount).
CategorySum CategorySumOfMonth(CategorySumsReader& reader, int m, int category);

// Closes the file (when open) and returns the collected I/O result; the
// reader is closed and cleared afterwards.
int CloseCategorySums(CategorySumsReader& reader);
