// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of zorvik-export, zorvik-import and zorvik on a books
// directory of their own: generated books, the tools' output and status.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/records.h"
#include "support/books_generator.h"
#include "support/household_books.h"

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;

  // The household's books (tests/support) written into the directory, the
  // month sums stored, today's date the plan's.
  void MakeHousehold(const HouseholdSpec& plan);
  // The books generator's small books (tests/support), today the plan's.
  void MakeSmallBooks(const BooksSpec& plan);
  // Books with the household's month table and names, no transactions.
  void MakeEmptyBooks(const HouseholdSpec& plan);

  // Runs a command line in the books directory (the ZORVIK_* environment
  // cleared); stdout and stderr are kept.
  ToolRun Shell(const std::string& command) const;
  // zorvik-export / zorvik-import with arguments, on today's date.
  ToolRun Export(const std::string& args) const;
  ToolRun Import(const std::string& args) const;
  // zorvik headless with a key script; returns the screen dumps.
  std::string Program(const std::string& keys, int* status = nullptr) const;

  // Another program holds the books: a child process that took the books
  // lock, as ZORVIK does for its whole run. Returns its pid (0 when it
  // could not take the lock).
  int HoldBooks() const;
  // The holder ends.
  void ReleaseBooks(int pid) const;

  // MOVE.DAT read back.
  std::vector<MoveRecord> Moves() const;

  std::string dir_;
  std::string date_ = "2025-06-15";  // today for every run
};

// The books' month sums checked against a recount (tests/support CheckBooks).
std::vector<std::string> BooksFaults(const std::string& dir, const std::string& isoDate);
