// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/books_builder.h"

#include "core/amounts/real48.h"
#include "core/store/index_file.h"

namespace books_builder {

namespace {

// Turns hand-written values into the bytes of the data files, and those bytes back into records.
// The writing side fills records and hands them to encoders, several of them the generator's
// functions of the same name, reached with a leading "::". The reading side finds record `at` by
// multiplying its position by the record size, since the files are plain runs of equal records.
// This pointer step checks no bounds, so its callers ask HoldsRecord first.
const uint8_t* RecordAt(const std::string& bytes, int at, size_t size) {
  return reinterpret_cast<const uint8_t*>(bytes.data()) + static_cast<size_t>(at) * size;
}

}  // namespace

// The casts narrow without a check, so a day of 256 would become 0; the date itself is not
// validated either.
MoveRecord Tx(int year, int month, int day, int category, double amount, std::string_view description) {
  MoveRecord r;
  r.year = static_cast<uint16_t>(year);
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(day);
  SetDescription(r, description);
  r.category = static_cast<uint8_t>(category);
  r.amount = ToReal48(amount);
  return r;
}

std::string RecordBytes(const MoveRecord& r) {
  const MoveBytes b = EncodeMoveRecord(r);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::array<IndexRecord, kIndexRecordCount> IndexRecords(int baseYear, int baseMonth, int creationDay,
                                                        const std::vector<double>& changes) {
  std::array<Real48, kIndexRecordCount> values{};
  // Months without a change keep the zero value they were initialised with, and changes past the
  // table's end are dropped.
  for (size_t m = 0; m < changes.size() && m < values.size(); ++m) values[m] = ToReal48(changes[m]);
  std::array<IndexRecord, kIndexRecordCount> records{};
  BuildIndexRecords(baseYear, baseMonth, creationDay, values.data(), records.data());
  return records;
}

std::string IndexFileBytes(int baseYear, int baseMonth, const std::map<int, double>& indexChanges,
                           int creationDay) {
  std::vector<double> changes(kIndexRecordCount);
  for (const auto& [m, value] : indexChanges)
    if (m >= 0 && m < kIndexRecordCount) changes[static_cast<size_t>(m)] = value;
  return ::IndexFileBytes(IndexRecords(baseYear, baseMonth, creationDay, changes));
}

std::string CategoryFileBytes(const std::map<int, std::string>& names) {
  std::array<ObjectName, kCategoryNameCount> all;
  for (int n = 0; n < kCategoryNameCount; ++n) {
    // Names are looked up by number, so a key outside 0..kCategoryNameCount - 1 is never reached
    // and has no effect.
    const auto found = names.find(n);
    all[n] = found == names.end() ? BlankCategoryName() : MakeObjectName(found->second);
  }
  return ::CategoryFileBytes(all);
}

ObjectSumRecord CategorySumsRecord(const std::vector<CategoryEntry>& sums) {
  ObjectSumRecord r;
  for (const CategoryEntry& s : sums) {
    if (s.category < 1 || s.category > kCategoryCount) continue;
    // Category 1 is entry 0. A category listed twice keeps its last sums; they are not added up.
    r.entries[static_cast<size_t>(s.category - 1)].expense = ToReal48(s.expense);
    r.entries[static_cast<size_t>(s.category - 1)].income = ToReal48(s.income);
  }
  return r;
}

std::string BalanceFileBytes(double balance, uint16_t recordCount) {
  RemainderRecord r;
  r.balance = ToReal48(balance);
  r.recordCount = recordCount;
  return ::BalanceFileBytes(r);
}

namespace {
// Sizes the buffer once and lets `encode` write record i at i * size, so `size` must be the length
// that encoder writes.
template <typename Record, typename Encode>
std::string RecordsBytes(const std::vector<Record>& records, size_t size, Encode encode) {
  std::string bytes(records.size() * size, '\0');
  for (size_t i = 0; i < records.size(); ++i) encode(records[i], reinterpret_cast<uint8_t*>(bytes.data()) + i * size);
  return bytes;
}
}  // namespace

std::string DeferredFileBytes(const std::vector<DeferredRecord>& records) {
  return RecordsBytes(records, kDeferredRecordSize, EncodeDeferredRecord);
}

std::string StandingFileBytes(const std::vector<StandingOrder>& orders) {
  return RecordsBytes(orders, kStandingRecordSize, EncodeStandingOrder);
}

bool HoldsRecord(const std::string& bytes, int at, size_t size) {
  // With 25 bytes and a size of 10, records 0 and 1 are held, but record 2 would need 30. The sign
  // test is needed: -1 cast to size_t and increased by one wraps to 0, which would pass.
  return at >= 0 && (static_cast<size_t>(at) + 1) * size <= bytes.size();
}

std::vector<MoveRecord> MovesOf(const std::string& moveFile) {
  std::vector<MoveRecord> out;
  // Stops at the first record that is not whole, so a torn tail is left out.
  for (int at = 0; HoldsRecord(moveFile, at, kMoveRecordSize); ++at)
    out.push_back(DecodeMoveRecord(RecordAt(moveFile, at, kMoveRecordSize)));
  return out;
}

IndexRecord IndexRecordOf(const std::string& indexFile, int m) {
  if (!HoldsRecord(indexFile, m, kIndexRecordSize)) return {};
  return DecodeIndexRecord(RecordAt(indexFile, m, kIndexRecordSize));
}

ObjectName NameOf(const std::string& categoryFile, int n) {
  if (!HoldsRecord(categoryFile, n, kObjectNameSize)) return {};
  return DecodeObjectName(RecordAt(categoryFile, n, kObjectNameSize));
}

ObjectSumRecord SumsOf(const std::string& sumsFile, int m) {
  if (!HoldsRecord(sumsFile, m, kObjectSumRecordSize)) return {};
  return DecodeObjectSumRecord(RecordAt(sumsFile, m, kObjectSumRecordSize));
}

RemainderRecord BalanceOf(const std::string& balanceFile) {
  if (!HoldsRecord(balanceFile, 0, kRemainderRecordSize)) return {};
  return DecodeRemainderRecord(RecordAt(balanceFile, 0, kRemainderRecordSize));
}

}  // namespace books_builder
