// Reading one category's sums of past months from OBJECTSUM.DAT for the
// summaries. The file's failures never stop a report: they are collected
// (the last failed step wins) and the report shows them once, when it is
// done with the file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/files.h"

// Records read at a time: a page of the table by months. The reports read
// month after month, so a page, a year or a range costs one read a run of
// 16 months instead of one a month.
inline constexpr int kCategorySumsRun = 16;

struct CategorySumsFile {
  DosFile file;
  bool open = false;
  int ioResult = 0;  // the last failed step's I/O result, 0 when none failed
  // The records last read: months runFirst .. runFirst + runCount - 1.
  std::vector<uint8_t> run;
  int runFirst = 0;
  int runCount = 0;
};

// Opens OBJECTSUM.DAT (record size 1200) when it exists; a missing file
// leaves the reader closed and is no failure.
void OpenCategorySums(CategorySumsFile& f);

// Category k's (1..100) expense and income in the record of month m.
// Both 0, and false, when the file is not open, m lies outside the month
// tables, k is not a category, or the record cannot be read (collected).
bool ReadCategorySums(CategorySumsFile& f, int m, int category, double& expense, double& income);

// The whole record (1200 bytes) of month m, or null when the file is not
// open, m lies outside the month tables or the record cannot be read
// (collected). A month after the run last read reads the run from it on.
const uint8_t* CategorySumsRecord(CategorySumsFile& f, int m);

// Closes the file (when open) and returns the collected I/O result; the
// reader is closed and cleared afterwards.
int CloseCategorySums(CategorySumsFile& f);
