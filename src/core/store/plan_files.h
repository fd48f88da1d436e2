// SPDX-License-Identifier: GPL-3.0-or-later
// The files of the planned transactions, beside the six books files:
// DEFER.DAT (deferred transactions, and the record of every planned
// transaction that has entered the books) and STANDING.DAT (standing
// orders). The DOS program knows nothing of them and never touches them.
//
// Both are plain sequences of fixed-size records with no header,
// little-endian integers, Real48 amounts and length-prefixed CP862 texts in
// visual order, like the six. Each is small and written whole, through the
// journal, so that a crash leaves the old file or the new one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/amounts/real48.h"
#include "core/store/records.h"

inline constexpr std::string_view kDeferredFile = "DEFER.DAT";
inline constexpr std::string_view kStandingFile = "STANDING.DAT";

// ---- DEFER.DAT: one deferred transaction, 48 bytes ----
//
// | offset | width | field |
// | 0  | 2  | year (four digits) |
// | 2  | 1  | month 1..12 |
// | 3  | 1  | day 1..31 |
// | 4  | 28 | description: String[27], a " k/N" suffix included |
// | 32 | 1  | category 1..100 |
// | 33 | 6  | amount, Real48 (negative = expense) |
// | 39 | 1  | payment k (0 for a single transaction) |
// | 40 | 1  | payments N (0 for a single transaction) |
// | 41 | 1  | flags: 1 arrives by statement (forecast only, never entered) |
// | 42 | 2  | standing order number (0: typed on the deferred screen) |
// | 44 | 4  | position in MOVE.DAT once entered, -1 while pending |
inline constexpr uint16_t kDeferredRecordSize = 48;
inline constexpr uint8_t kArrivesByStatement = 1;
inline constexpr int32_t kPending = -1;

struct DeferredRecord {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t descriptionLength = 0;
  std::array<uint8_t, kDescriptionLength> description{};
  uint8_t category = 0;
  Real48 amount;
  uint8_t payment = 0;
  uint8_t payments = 0;
  uint8_t flags = 0;
  uint16_t order = 0;
  int32_t position = kPending;
  friend bool operator==(const DeferredRecord&, const DeferredRecord&) = default;
};
void EncodeDeferredRecord(const DeferredRecord& r, uint8_t* out);  // 48 bytes
DeferredRecord DecodeDeferredRecord(const uint8_t* in);

// The transaction a deferred record enters the books as.
MoveRecord MoveOf(const DeferredRecord& r);
bool IsEntered(const DeferredRecord& r);

// ---- STANDING.DAT: one standing order, 64 bytes ----
//
// | offset | width | field |
// | 0  | 2  | order number (1..65535, never used twice in the books) |
// | 2  | 1  | day of the month 1..31 (past the month's end: its last day) |
// | 3  | 1  | every how many months 1..12 |
// | 4  | 2  | first year |
// | 6  | 1  | first month |
// | 7  | 2  | last year (0: no last month) |
// | 9  | 1  | last month |
// | 10 | 28 | description: String[27] |
// | 38 | 1  | category 1..100 |
// | 39 | 6  | amount, Real48 (negative = expense); for a linked order the amount of the base month |
// | 45 | 1  | flags: 1 arrives by statement, 2 index-linked |
// | 46 | 2  | base year of the linking |
// | 48 | 1  | base month of the linking |
// | 49 | 15 | zero |
inline constexpr uint16_t kStandingRecordSize = 64;
inline constexpr uint8_t kIndexLinkedOrder = 2;

struct StandingOrder {
  uint16_t number = 0;
  uint8_t day = 1;
  uint8_t every = 1;
  uint16_t firstYear = 0;
  uint8_t firstMonth = 0;
  uint16_t lastYear = 0;
  uint8_t lastMonth = 0;
  uint8_t descriptionLength = 0;
  std::array<uint8_t, kDescriptionLength> description{};
  uint8_t category = 0;
  Real48 amount;
  uint8_t flags = 0;
  uint16_t baseYear = 0;
  uint8_t baseMonth = 0;
  friend bool operator==(const StandingOrder&, const StandingOrder&) = default;
};
void EncodeStandingOrder(const StandingOrder& r, uint8_t* out);  // 64 bytes
StandingOrder DecodeStandingOrder(const uint8_t* in);

// Texts of the two records (at most 27 bytes; set blank-padded to 27).
std::string DescriptionText(const DeferredRecord& r);
void SetDescription(DeferredRecord& r, std::string_view text);
std::string DescriptionText(const StandingOrder& r);
void SetDescription(StandingOrder& r, std::string_view text);

// At most this many records are kept in each file (the screens list them
// all, and a file is written whole).
inline constexpr int kMaxDeferred = 8000;
inline constexpr int kMaxStandingOrders = 400;

// Steps of an operation (start-up's entering, a tool's run), as
// ReadIndexFile is one. Reading: every whole record of the file (a torn
// record at its end is not one), none when it is missing. Records past the
// limit are left out. Nothing is reported: *failed (when given) takes the
// code of a step that failed, for the operation's end; it is left as it was
// when none failed.
std::vector<DeferredRecord> ReadDeferredFile(int* failed = nullptr);
std::vector<StandingOrder> ReadStandingFile(int* failed = nullptr);

// Writing, a step too: the file replaced whole through the journal
// (created when missing). Nothing is reported: returns 0 or the DOS code of
// the failed step, and the file is then as it was.
int WriteDeferredFile(const std::vector<DeferredRecord>& records);
int WriteStandingFile(const std::vector<StandingOrder>& orders);

// Records that can stand for a transaction: a month 1..12, a day 1..31, a
// category 1..100, a description of at most 27 characters (an order also
// a period of 1..12 months). Others (a damaged file) are kept in the file
// but never enter the books.
bool PlausibleDeferred(const DeferredRecord& r);
bool PlausibleOrder(const StandingOrder& o);

// The operations the screens call: read or write under the operation lock,
// the I/O result reported once (ReportIOError(code, 10, 10, 1)). A load
// returns false when the file could not be read whole: what it holds must
// then not be written over.
bool LoadDeferred(std::vector<DeferredRecord>& out);
bool LoadStandingOrders(std::vector<StandingOrder>& out);
bool SaveDeferred(const std::vector<DeferredRecord>& records);
bool SaveStandingOrders(const std::vector<StandingOrder>& orders);
