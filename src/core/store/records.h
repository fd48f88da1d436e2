// SPDX-License-Identifier: GPL-3.0-or-later
// The records of the six data files, as plain structs, with their exact byte
// layouts. Every file is a sequence of fixed-size records with no header;
// integers are little-endian, amounts and index values are Real48, texts are
// a length byte followed by the declared number of CP862 bytes. Encoding and
// decoding go byte by byte, so the layout never depends on the compiler's
// packing, and every byte (also the unused ones after a text's length) comes
// back as it was read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/amounts/real48.h"

// File names (DOS names, resolved in the books directory).
inline constexpr std::string_view kMoveFile = "MOVE.DAT";
inline constexpr std::string_view kCategoryFile = "OBJECT.LST";
inline constexpr std::string_view kIndexFile = "INDEX.DAT";
inline constexpr std::string_view kCategorySumsFile = "OBJECTSUM.DAT";
inline constexpr std::string_view kCategoryIndexFile = "OBJTINDEX.DAT";
inline constexpr std::string_view kBalanceFile = "REMAINDER.DAT";

// Record sizes in bytes.
inline constexpr uint16_t kMoveRecordSize = 39;
inline constexpr uint16_t kObjectNameSize = 11;
inline constexpr uint16_t kIndexRecordSize = 23;
inline constexpr uint16_t kObjectSumRecordSize = 1200;
inline constexpr uint16_t kRemainderRecordSize = 8;
inline constexpr uint16_t kCategoryByteSize = 1;

// Categories are numbered 1..100; 0 means none was chosen. OBJECT.LST has
// records 0..100 (record 0 belongs to no category).
inline constexpr int kCategoryCount = 100;
inline constexpr int kCategoryNameCount = kCategoryCount + 1;

// Positions in MOVE.DAT are kept in 16 bits (INDEX.DAT, REMAINDER.DAT), so
// the file holds at most this many transactions.
inline constexpr int32_t kMaxTransactions = 65535;

// ---- MOVE.DAT: one transaction, 39 bytes ----
inline constexpr int kDescriptionLength = 27;
struct MoveRecord {
  uint16_t year = 0;   // four digits
  uint8_t month = 0;   // 1..12
  uint8_t day = 0;     // 1..31
  uint8_t descriptionLength = 0;                 // 0..27
  std::array<uint8_t, kDescriptionLength> description{};
  uint8_t category = 0;  // 1..100, 0 = none
  Real48 amount;         // negative = expense, zero or positive = income
  friend bool operator==(const MoveRecord&, const MoveRecord&) = default;
};
using MoveBytes = std::array<uint8_t, kMoveRecordSize>;
void EncodeMoveRecord(const MoveRecord& r, uint8_t* out);  // 39 bytes
MoveRecord DecodeMoveRecord(const uint8_t* in);            // 39 bytes
MoveBytes EncodeMoveRecord(const MoveRecord& r);
// Single fields of an encoded record (39 bytes), for the scans that look at
// one field of many records without decoding them whole.
uint16_t MoveYearOf(const uint8_t* in);
uint8_t MoveMonthOf(const uint8_t* in);
inline uint8_t MoveCategoryOf(const uint8_t* in) { return in[32]; }
Real48 MoveAmountOf(const uint8_t* in);

// The description as text (at most 27 bytes, whatever the length byte says).
std::string DescriptionText(const MoveRecord& r);
// Sets the description (cut to 27 bytes); the bytes after it become blanks.
void SetDescription(MoveRecord& r, std::string_view text);

// An expense is a negative amount; zero and positive amounts are income.
bool IsExpense(Real48 amount);

// ---- OBJECT.LST: one category name, 11 bytes ----
inline constexpr int kCategoryNameLength = 10;
struct ObjectName {
  uint8_t length = 0;  // 0..10
  std::array<uint8_t, kCategoryNameLength> chars{};
  friend bool operator==(const ObjectName&, const ObjectName&) = default;
};
void EncodeObjectName(const ObjectName& n, uint8_t* out);  // 11 bytes
ObjectName DecodeObjectName(const uint8_t* in);
// The name as text (at most 10 bytes, whatever the length byte says).
std::string NameText(const ObjectName& n);
// A name from text, cut to 10 bytes; the bytes after it become blanks.
ObjectName MakeObjectName(std::string_view text);
// Ten blanks: the name of an unnamed category.
ObjectName BlankCategoryName();
bool IsBlankCategoryName(const ObjectName& n);

// ---- INDEX.DAT: one month, 23 bytes ----
struct IndexRecord {
  uint16_t year = 0;   // record 0: packed with the creation day (below)
  uint8_t month = 0;   // 1..12
  Real48 indexChange;  // price-index change in percent; 0 = not entered
  Real48 expenseTotal; // sum of the month's negative amounts
  Real48 incomeTotal;  // sum of its other amounts
  uint16_t lastRecord = 0;  // position in MOVE.DAT of its last transaction
  friend bool operator==(const IndexRecord&, const IndexRecord&) = default;
};
void EncodeIndexRecord(const IndexRecord& r, uint8_t* out);  // 23 bytes
IndexRecord DecodeIndexRecord(const uint8_t* in);

// Year field of record 0 as INDEX.DAT is created: (year mod 1000) + day * 1000.
uint16_t PackBaseYear(int year, int day);
// The year of record 0: v = field mod 1000, 2000 + v when v <= 500, else
// 1000 + v. A full four-digit year reads back unchanged.
int BaseYearOf(uint16_t field);
// The creation day packed into record 0's year field (field div 1000).
int CreationDayOf(uint16_t field);

// ---- OBJECTSUM.DAT: one month's sums by category, 1200 bytes ----
struct CategorySum {
  Real48 expense;  // sum of the category's negative amounts in the month
  Real48 income;   // sum of its other amounts
  friend bool operator==(const CategorySum&, const CategorySum&) = default;
};
struct ObjectSumRecord {
  std::array<CategorySum, kCategoryCount> entries{};  // entries[c - 1] is category c
  friend bool operator==(const ObjectSumRecord&, const ObjectSumRecord&) = default;
};
void EncodeObjectSumRecord(const ObjectSumRecord& r, uint8_t* out);  // 1200 bytes
ObjectSumRecord DecodeObjectSumRecord(const uint8_t* in);
// The sums of category c (1..100); zero for any other number.
CategorySum SumOfCategory(const ObjectSumRecord& r, int category);
// SumOfCategory of the record in the 1200 bytes at `in`, decoding only the
// 12 bytes of that category.
CategorySum DecodeCategorySum(const uint8_t* in, int category);

// ---- REMAINDER.DAT: the balance, 8 bytes ----
struct RemainderRecord {
  Real48 balance;
  uint16_t recordCount = 0;  // transactions in MOVE.DAT when it was entered
  friend bool operator==(const RemainderRecord&, const RemainderRecord&) = default;
};
void EncodeRemainderRecord(const RemainderRecord& r, uint8_t* out);  // 8 bytes
RemainderRecord DecodeRemainderRecord(const uint8_t* in);
