// SPDX-License-Identifier: GPL-3.0-or-later
// Running zorvik-chart and the program itself on the same books: a books
// directory of generated books (every past month stored), the chart's CSV
// read back, and the headless program's screens dumped as rows.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/books_generator.h"

struct ChartResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// One CSV line as column name -> text.
using CsvRow = std::map<std::string, std::string>;

class ChartRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes generated books into the directory, with START.EXE dated a few
  // days before today so the program starts without reminders.
  void PutBooks(const BooksSpec& plan);
  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // zorvik-chart with `args` (a shell word list) in the books directory.
  ChartResult Chart(const std::string& args) const;
  // A shell command in the books directory.
  ChartResult Shell(const std::string& command) const;
  // The CSV of `--data` as rows; fails the test when the run fails.
  std::vector<CsvRow> ChartData(const std::string& args) const;

  // The headless program on today's date; returns its screens, each as 25
  // rows of UTF-8.
  std::vector<std::vector<std::string>> Zorvik(const std::string& keys) const;

  std::string dir_;
  std::string today_ = "2024-03-15";
};

// Splits a screen row at its vertical bars (│, ║), trimming each piece.
std::vector<std::string> Cells(const std::string& row);
// A CSV line split at its commas (quoted fields may hold commas).
std::vector<std::string> CsvFields(const std::string& line);
// What a table cell shows of an amount text: its first 10 characters.
std::string AsTableCell(const std::string& amount);
// An amount text as a number (0 for an empty cell).
double Number(const std::string& text);
