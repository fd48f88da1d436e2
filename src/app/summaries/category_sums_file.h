// Reading one category's sums of past months from OBJECTSUM.DAT for the
// summaries. The file's failures never stop a report: they are collected
// (the last failed step wins) and the report shows them once, when it is
// done with the file.
#pragma once

#include <cstdint>

#include "platform/files.h"

struct CategorySumsFile {
  DosFile file;
  bool open = false;
  int ioResult = 0;  // the last failed step's I/O result, 0 when none failed
};

// Opens OBJECTSUM.DAT (record size 1200) when it exists; a missing file
// leaves the reader closed and is no failure.
void OpenCategorySums(CategorySumsFile& f);

// Category k's (1..100) expense and income in the record of month m.
// Both 0, and false, when the file is not open, m lies outside the month
// tables, k is not a category, or the record cannot be read (collected).
bool ReadCategorySums(CategorySumsFile& f, int m, int category, double& expense, double& income);

// Closes the file (when open) and returns the collected I/O result; the
// reader is closed and cleared afterwards.
int CloseCategorySums(CategorySumsFile& f);
