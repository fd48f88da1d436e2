// SPDX-License-Identifier: GPL-3.0-or-later
// Books made up for tests, soak runs and fuzzing: N transactions over the
// months from a base month to today's month, with named categories, index
// values, stored sums of the past months and a balance, written with the
// store's own record encoders. Also a check of a books directory that says
// what is wrong with its files.
//
// Free of GoogleTest, so the fuzz targets use it too.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/store/records.h"

struct BooksSpec {
  uint32_t seed = 1;
  int baseYear = 2022;   // the month INDEX.DAT was created in
  int baseMonth = 5;
  int creationDay = 12;
  int todayYear = 2024;  // transactions run up to this date
  int todayMonth = 3;
  int todayDay = 15;
  int transactions = 200;     // spread over the months base..today
  int namedCategories = 30;   // categories 1..n get names, the rest blanks
  bool indexValues = true;    // past months carry index changes
  // Past months whose sums are stored in INDEX.DAT and OBJECTSUM.DAT,
  // counted from the base month: -1 = every past month, 0 = none (the
  // program's start-up stores them).
  int storedMonths = -1;
  bool balance = true;        // REMAINDER.DAT, entered after the first half
};

struct GeneratedBooks {
  std::vector<MoveRecord> moves;                         // MOVE.DAT (date order)
  std::array<IndexRecord, 241> index{};                  // INDEX.DAT
  std::vector<ObjectSumRecord> sums;                     // OBJECTSUM.DAT (records 0..)
  std::array<ObjectName, kCategoryNameCount> names{};    // OBJECT.LST
  bool hasBalance = false;
  RemainderRecord balance;                               // REMAINDER.DAT
};

GeneratedBooks GenerateBooks(const BooksSpec& plan);

// The bytes of each file.
std::string MoveFileBytes(const std::vector<MoveRecord>& moves);
std::string CategoryIndexBytes(const std::vector<MoveRecord>& moves);  // OBJTINDEX.DAT
std::string IndexFileBytes(const std::array<IndexRecord, 241>& index);
std::string CategoryFileBytes(const std::array<ObjectName, kCategoryNameCount>& names);
std::string CategorySumsBytes(const std::vector<ObjectSumRecord>& sums);
std::string BalanceFileBytes(const RemainderRecord& balance);

// Writes the six files (REMAINDER.DAT only with a balance; OBJECTSUM.DAT
// only when some sums are stored) into dir with plain file I/O, so that
// nothing of the emulated PC (fault injection, step counts) is touched.
// False when a file cannot be written.
bool WriteBooks(const GeneratedBooks& books, const std::string& dir);

// The month sums as the program counts them, from the transactions alone:
// expense and income of (year, month) in file order, and by category.
struct MonthRecount {
  Real48 expense;
  Real48 income;
  ObjectSumRecord categories;
};
MonthRecount RecountMonth(const std::vector<MoveRecord>& moves, int year, int month);

// Checks the data files of a books directory after a run; today's month is
// given. Returns one line for each fault found, empty when the books are
// sound:
//   - every data file a whole number of records (MOVE.DAT 39, OBJECT.LST
//     1111 bytes, INDEX.DAT 241 records, OBJECTSUM.DAT 1200, REMAINDER.DAT 8);
//   - OBJTINDEX.DAT holds the category byte of every transaction, no more;
//   - every past month within the tables has stored totals (INDEX.DAT) and
//     category sums (OBJECTSUM.DAT) equal to a recount of MOVE.DAT.
// Missing files are faults only for INDEX.DAT and OBJECT.LST (the program
// creates them at start-up).
std::vector<std::string> CheckBooks(const std::string& dir, int todayYear, int todayMonth);

// The same checks without the stored sums (runs broken off by faults).
std::vector<std::string> CheckBooksShape(const std::string& dir);

// Bytes of a file; empty when missing.
std::string ReadFileOrEmpty(const std::string& path);
bool FileIsThere(const std::string& path);
