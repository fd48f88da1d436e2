#include "store/store_fixture.h"

#include <cstdio>

#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"

void StoreTest::SetUp() {
  HeadlessTest::SetUp();
  UseDate(2024, 3, 15);
  SetIndexLinked(true);
  ClearMonthTables();
  ClearCategoryNames();
  SetCategorySumsNow(ObjectSumRecord{});
}

void StoreTest::UseDate(int year, int month, int day) {
  SetDate(year, month, day);
  SetToday(static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day));
}

MoveRecord StoreTest::Tx(int year, int month, int day, int category, double amount, std::string_view description) {
  MoveRecord r;
  r.year = static_cast<uint16_t>(year);
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(day);
  SetDescription(r, description);
  r.category = static_cast<uint8_t>(category);
  r.amount = ToReal48(amount);
  return r;
}

void StoreTest::WriteMoves(const std::vector<MoveRecord>& moves) const {
  std::string bytes;
  for (const MoveRecord& r : moves) {
    const MoveBytes b = EncodeMoveRecord(r);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  WriteFileBytes("MOVE.DAT", bytes);
}

std::vector<MoveRecord> StoreTest::MovesInFile() const {
  const std::string bytes = ReadFileBytes("MOVE.DAT");
  std::vector<MoveRecord> out;
  for (size_t at = 0; at + kMoveRecordSize <= bytes.size(); at += kMoveRecordSize)
    out.push_back(DecodeMoveRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
  return out;
}

void StoreTest::WriteIndexFile(int baseYear, int baseMonth, int creationDay,
                               const std::vector<double>& indexChanges) const {
  std::vector<Real48> changes(kIndexRecordCount);
  for (size_t m = 0; m < indexChanges.size() && m < changes.size(); ++m) changes[m] = ToReal48(indexChanges[m]);
  std::vector<IndexRecord> records(kIndexRecordCount);
  BuildIndexRecords(baseYear, baseMonth, creationDay, changes.data(), records.data());
  std::string bytes(kIndexRecordCount * kIndexRecordSize, '\0');
  for (int m = 0; m < kIndexRecordCount; ++m)
    EncodeIndexRecord(records[m], reinterpret_cast<uint8_t*>(bytes.data()) + m * kIndexRecordSize);
  WriteFileBytes("INDEX.DAT", bytes);
}

void StoreTest::MakeBooks(int baseYear, int baseMonth, const std::vector<MoveRecord>& moves,
                          const std::vector<double>& indexChanges) {
  WriteIndexFile(baseYear, baseMonth, 1, indexChanges);
  WriteMoves(moves);
  LoadIndexFile();
}

IndexRecord StoreTest::IndexRecordInFile(int m) const {
  const std::string bytes = ReadFileBytes("INDEX.DAT");
  const size_t at = static_cast<size_t>(m) * kIndexRecordSize;
  if (at + kIndexRecordSize > bytes.size()) {
    ADD_FAILURE() << "INDEX.DAT has no record " << m;
    return {};
  }
  return DecodeIndexRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}

ObjectSumRecord StoreTest::SumsInFile(int m) const {
  const std::string bytes = ReadFileBytes("OBJECTSUM.DAT");
  const size_t at = static_cast<size_t>(m) * kObjectSumRecordSize;
  if (at + kObjectSumRecordSize > bytes.size()) {
    ADD_FAILURE() << "OBJECTSUM.DAT has no record " << m;
    return {};
  }
  return DecodeObjectSumRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}

RemainderRecord StoreTest::BalanceInFile() const {
  const std::string bytes = ReadFileBytes("REMAINDER.DAT");
  if (bytes.size() < kRemainderRecordSize) {
    ADD_FAILURE() << "REMAINDER.DAT is " << bytes.size() << " bytes";
    return {};
  }
  return DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
}

void StoreTest::WriteBalanceFile(double balance, uint16_t recordCount) const {
  RemainderRecord r;
  r.balance = ToReal48(balance);
  r.recordCount = recordCount;
  std::string bytes(kRemainderRecordSize, '\0');
  EncodeRemainderRecord(r, reinterpret_cast<uint8_t*>(bytes.data()));
  WriteFileBytes("REMAINDER.DAT", bytes);
}

std::string HexOf(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}
