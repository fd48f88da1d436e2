// Small books for the tests of the transaction screen and the transaction
// printout: the bytes of the data files. Header only, so the end-to-end
// tests use it too.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/amounts/real48.h"
#include "core/store/index_file.h"
#include "core/store/records.h"

namespace trans_books {

// The sign of the amount tells expense from income: -12.5 is listed as 12.50 in the expense cell,
// 20 in the income cell. The casts narrow without a check, so a category of 256 would become 0.
inline MoveRecord Tx(int year, int month, int day, int category, double amount,
                     std::string_view description = "") {
  MoveRecord r;
  r.year = static_cast<uint16_t>(year);
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(day);
  SetDescription(r, description);
  r.category = static_cast<uint8_t>(category);
  r.amount = ToReal48(amount);
  return r;
}

inline std::string RecordBytes(const MoveRecord& r) {
  const MoveBytes b = EncodeMoveRecord(r);
  // The length is passed explicitly because encoded records may hold zero bytes, which would end a
  // C string early.
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Records follow one another with no header or separator, so a transaction's position in the
// vector is its position in the file.
inline std::string MoveFileBytes(const std::vector<MoveRecord>& moves) {
  std::string bytes;
  for (const MoveRecord& r : moves) bytes += RecordBytes(r);
  return bytes;
}

inline std::vector<MoveRecord> MovesOf(const std::string& bytes) {
  std::vector<MoveRecord> out;
  // Counting up to the end of a whole record drops a cut-off tail; empty input gives no records.
  for (size_t at = 0; at + kMoveRecordSize <= bytes.size(); at += kMoveRecordSize)
    out.push_back(DecodeMoveRecord(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
  return out;
}

// One byte per transaction, in the order of MoveFileBytes: categories 1, 2, 5 give the bytes 01 02
// 05. Build both from the same vector or the positions no longer match.
inline std::string CategoryIndexBytes(const std::vector<MoveRecord>& moves) {
  std::string bytes;
  for (const MoveRecord& r : moves) bytes.push_back(static_cast<char>(r.category));
  return bytes;
}

// INDEX.DAT as created in (baseYear, baseMonth) on day 1; month m gets
// indexChanges[m].
inline std::string IndexFileBytes(int baseYear, int baseMonth, const std::map<int, double>& indexChanges = {}) {
  std::vector<Real48> changes(kIndexRecordCount);
  // Months count from the base month as 0: with base January 2023, key 13 is February 2024. A key
  // outside the table makes at() throw.
  for (const auto& [m, value] : indexChanges) changes.at(m) = ToReal48(value);
  std::vector<IndexRecord> records(kIndexRecordCount);
  BuildIndexRecords(baseYear, baseMonth, 1, changes.data(), records.data());
  std::string bytes(kIndexRecordCount * kIndexRecordSize, '\0');
  for (int m = 0; m < kIndexRecordCount; ++m)
    EncodeIndexRecord(records[m], reinterpret_cast<uint8_t*>(bytes.data()) + m * kIndexRecordSize);
  return bytes;
}

inline IndexRecord IndexRecordOf(const std::string& indexFile, int m) {
  const size_t at = static_cast<size_t>(m) * kIndexRecordSize;
  // A file too short to hold month m gives a default record instead of a read past its end.
  if (at + kIndexRecordSize > indexFile.size()) return {};
  return DecodeIndexRecord(reinterpret_cast<const uint8_t*>(indexFile.data() + at));
}

// OBJECT.LST with the given names (CP862), every other category ten blanks.
inline std::string CategoryFileBytes(const std::map<int, std::string>& names) {
  std::string bytes;
  // Every number gets a slot, named or not, so name n starts at n * kObjectNameSize. Keys outside
  // the range are ignored.
  for (int n = 0; n < kCategoryNameCount; ++n) {
    const auto found = names.find(n);
    const ObjectName name = found != names.end() ? MakeObjectName(found->second) : BlankCategoryName();
    uint8_t b[kObjectNameSize];
    EncodeObjectName(name, b);
    bytes.append(reinterpret_cast<const char*>(b), kObjectNameSize);
  }
  return bytes;
}

inline std::string BalanceFileBytes(double balance, uint16_t recordCount) {
  RemainderRecord r;
  r.balance = ToReal48(balance);
  r.recordCount = recordCount;
  uint8_t b[kRemainderRecordSize];
  EncodeRemainderRecord(r, b);
  return std::string(reinterpret_cast<const char*>(b), kRemainderRecordSize);
}

inline RemainderRecord BalanceOf(const std::string& bytes) {
  // Too few bytes give a default record; bytes after the first record are ignored.
  if (bytes.size() < kRemainderRecordSize) return {};
  return DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
}

}  // namespace trans_books
