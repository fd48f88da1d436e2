// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/store_fixture.h"

#include <cstdio>

#include "app/shell/store_report_window.h"
#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "support/books_builder.h"

// Sets up the state a store test starts from, then carries small books between the test and its
// data files. The write helpers encode records through books_builder and write the bytes out; the
// read helpers decode what the files hold, so a test sees what the store wrote and not its loaded
// tables. The base set-up runs first, since the steps after it build on it.
void StoreTest::SetUp() {
  HeadlessTest::SetUp();
  // What the store reports is shown as the program shows it.
  InstallStoreReporter(ShowStoreReport);
  UseDate(2024, 3, 15);
  SetIndexLinked(true);
  ClearStoreTables();
}

void StoreTest::UseDate(int year, int month, int day) {
  SetDate(year, month, day);
  // Runs after SetDate because it takes the program's copy from the clock just set; the other way
  // round the old date would stay.
  ReadToday();
}

MoveRecord StoreTest::Tx(int year, int month, int day, int category, double amount, std::string_view description) {
  return books_builder::Tx(year, month, day, category, amount, description);
}

void StoreTest::WriteMoves(const std::vector<MoveRecord>& moves) const {
  WriteFileBytes("MOVE.DAT", books_builder::MoveFileBytes(moves));
}

std::vector<MoveRecord> StoreTest::MovesInFile() const { return books_builder::MovesOf(ReadFileBytes("MOVE.DAT")); }

void StoreTest::WriteIndexFile(int baseYear, int baseMonth, int creationDay,
                               const std::vector<double>& indexChanges) const {
  WriteFileBytes("INDEX.DAT", IndexFileBytes(books_builder::IndexRecords(baseYear, baseMonth, creationDay, indexChanges)));
}

void StoreTest::MakeBooks(int baseYear, int baseMonth, const std::vector<MoveRecord>& moves,
                          const std::vector<double>& indexChanges) {
  WriteIndexFile(baseYear, baseMonth, 1, indexChanges);
  WriteMoves(moves);
  // Loaded last, so that the tables in memory match the INDEX.DAT just written.
  LoadIndexFile();
}

IndexRecord StoreTest::IndexRecordInFile(int m) const {
  const std::string bytes = ReadFileBytes("INDEX.DAT");
  // ADD_FAILURE marks the test failed but lets it run on; IndexRecordOf then returns an empty
  // record.
  if (!books_builder::HoldsRecord(bytes, m, kIndexRecordSize)) ADD_FAILURE() << "INDEX.DAT has no record " << m;
  return books_builder::IndexRecordOf(bytes, m);
}

ObjectSumRecord StoreTest::SumsInFile(int m) const {
  const std::string bytes = ReadFileBytes("OBJECTSUM.DAT");
  if (!books_builder::HoldsRecord(bytes, m, kObjectSumRecordSize)) ADD_FAILURE() << "OBJECTSUM.DAT has no record " << m;
  return books_builder::SumsOf(bytes, m);
}

RemainderRecord StoreTest::BalanceInFile() const {
  const std::string bytes = ReadFileBytes("REMAINDER.DAT");
  if (bytes.size() < kRemainderRecordSize) ADD_FAILURE() << "REMAINDER.DAT is " << bytes.size() << " bytes";
  return books_builder::BalanceOf(bytes);
}

void StoreTest::WriteBalanceFile(double balance, uint16_t recordCount) const {
  WriteFileBytes("REMAINDER.DAT", books_builder::BalanceFileBytes(balance, recordCount));
}

std::string HexOf(std::string_view bytes) {
  std::string out;
  char buf[4];
  // Taken as unsigned, so 0x9A gives "9A "; a negative char would be widened to an int with
  // leading FFs.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}
