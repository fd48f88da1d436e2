// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/records.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Converts the records of the data files between structs and their fixed byte layouts. Each
// encoder and its decoder must agree on the offsets, so a layout change has to be made in both,
// and also in the readers that pick one field out of the raw bytes. Callers supply buffers of the
// full record size; nothing here checks their length. Text lengths are decoded as stored and
// limited only when the text is read.
uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Shifts and masks give the low byte first on any machine: 2024 is 0x07E8 and is stored as E8 07.
void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The length byte comes from the file and may exceed the field, so it is capped at N to keep the
// read inside the array.
template <std::size_t N>
std::string TextOf(uint8_t length, const std::array<uint8_t, N>& chars) {
  const std::size_t n = std::min<std::size_t>(length, N);
  return std::string(reinterpret_cast<const char*>(chars.data()), n);
}

// The whole field is blanked first, so a shorter text leaves nothing of the old one behind. The
// stored length counts only the text, not the blanks.
template <std::size_t N>
void SetText(uint8_t& length, std::array<uint8_t, N>& chars, std::string_view text) {
  const std::size_t n = std::min(text.size(), N);
  chars.fill(' ');
  std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), n, chars.begin());
  length = static_cast<uint8_t>(n);
}

}  // namespace

// ---- MoveRecord ----

void EncodeMoveRecord(const MoveRecord& r, uint8_t* out) {
  StoreU16(out + 0, r.year);
  out[2] = r.month;
  out[3] = r.day;
  out[4] = r.descriptionLength;
  // All 27 bytes are copied whatever the length says, which puts the category at 5 + 27 = 32 and
  // the six-byte amount at 33 to 38.
  std::copy(r.description.begin(), r.description.end(), out + 5);
  out[32] = r.category;
  StoreReal48(out + 33, r.amount);
}

MoveBytes EncodeMoveRecord(const MoveRecord& r) {
  MoveBytes bytes{};
  EncodeMoveRecord(r, bytes.data());
  return bytes;
}

// Uses the single-field readers where they exist, so a scan over raw bytes and a full decode
// cannot disagree on those offsets.
MoveRecord DecodeMoveRecord(const uint8_t* in) {
  MoveRecord r;
  r.year = MoveYearOf(in);
  r.month = MoveMonthOf(in);
  r.day = in[3];
  r.descriptionLength = in[4];
  std::copy_n(in + 5, kDescriptionLength, r.description.begin());
  r.category = MoveCategoryOf(in);
  r.amount = MoveAmountOf(in);
  return r;
}

uint16_t MoveYearOf(const uint8_t* in) { return LoadU16(in + 0); }
uint8_t MoveMonthOf(const uint8_t* in) { return in[2]; }
Real48 MoveAmountOf(const uint8_t* in) { return LoadReal48(in + 33); }

std::string DescriptionText(const MoveRecord& r) { return TextOf(r.descriptionLength, r.description); }

void SetDescription(MoveRecord& r, std::string_view text) { SetText(r.descriptionLength, r.description, text); }

bool IsExpense(Real48 amount) { return ToDouble(amount) < 0.0; }

// ---- ObjectName ----

void EncodeObjectName(const ObjectName& n, uint8_t* out) {
  out[0] = n.length;
  std::copy(n.chars.begin(), n.chars.end(), out + 1);
}

ObjectName DecodeObjectName(const uint8_t* in) {
  ObjectName n;
  n.length = in[0];
  std::copy_n(in + 1, kCategoryNameLength, n.chars.begin());
  return n;
}

std::string NameText(const ObjectName& n) { return TextOf(n.length, n.chars); }

ObjectName MakeObjectName(std::string_view text) {
  ObjectName n;
  SetText(n.length, n.chars, text);
  return n;
}

ObjectName BlankCategoryName() { return MakeObjectName("          "); }

// Compares the visible text, not the raw record: a name of length 0 is not blank in this sense,
// while ten blanks under a length byte above 10 are.
bool IsBlankCategoryName(const ObjectName& n) { return NameText(n) == NameText(BlankCategoryName()); }

// ---- IndexRecord ----

void EncodeIndexRecord(const IndexRecord& r, uint8_t* out) {
  // The year is written as it stands, so record 0 must already hold its packed value. The three
  // Real48 fields take six bytes each, from 3, 9 and 15.
  StoreU16(out + 0, r.year);
  out[2] = r.month;
  StoreReal48(out + 3, r.indexChange);
  StoreReal48(out + 9, r.expenseTotal);
  StoreReal48(out + 15, r.incomeTotal);
  StoreU16(out + 21, r.lastRecord);
}

IndexRecord DecodeIndexRecord(const uint8_t* in) {
  IndexRecord r;
  r.year = LoadU16(in + 0);
  r.month = in[2];
  r.indexChange = LoadReal48(in + 3);
  r.expenseTotal = LoadReal48(in + 9);
  r.incomeTotal = LoadReal48(in + 15);
  r.lastRecord = LoadU16(in + 21);
  return r;
}

uint16_t PackBaseYear(int year, int day) {
  // The second modulo brings a negative year into 0..999 as well. Year 2024 and day 15 pack to 24
  // + 15000 = 15024.
  const int y = ((year % 1000) + 1000) % 1000;
  const int d = std::clamp(day, 0, 64);  // 64 * 1000 + 999 still fits 16 bits
  return static_cast<uint16_t>(y + d * 1000);
}

int BaseYearOf(uint16_t field) {
  // Works for packed and plain years alike: 15024 and 2024 both leave 24 and give 2024, while 1995
  // leaves 995 and gives 1995. Only years 1501 to 2500 can come back.
  const int v = field % 1000;
  return v <= 500 ? 2000 + v : 1000 + v;
}

// Meaningful only for a packed field: a plain 2024 would give 2.
int CreationDayOf(uint16_t field) { return field / 1000; }

// ---- ObjectSumRecord ----

// A record's bytes are its entries as they lie in memory: expense then
// income, six bytes each, category after category.
static_assert(sizeof(CategorySum) == 12 && sizeof(ObjectSumRecord) == kObjectSumRecordSize);
// The memcpy calls below are valid only for such a type. Together with the size check it means the
// structs have no padding, which the offsets in DecodeCategorySum rely on.
static_assert(std::is_trivially_copyable_v<ObjectSumRecord>);

void EncodeObjectSumRecord(const ObjectSumRecord& r, uint8_t* out) {
  std::memcpy(out, r.entries.data(), kObjectSumRecordSize);
}

ObjectSumRecord DecodeObjectSumRecord(const uint8_t* in) {
  ObjectSumRecord r;
  std::memcpy(r.entries.data(), in, kObjectSumRecordSize);
  return r;
}

CategorySum SumOfCategory(const ObjectSumRecord& r, int category) {
  // Checked before the index is formed, since category 0 would otherwise reach in front of the
  // first entry.
  if (category < 1 || category > kCategoryCount) return {};
  return r.entries[category - 1];
}

CategorySum DecodeCategorySum(const uint8_t* in, int category) {
  if (category < 1 || category > kCategoryCount) return {};
  // Category 3 starts at byte 24, with its expense in 24 to 29 and its income in 30 to 35.
  const uint8_t* at = in + (category - 1) * 12;
  return CategorySum{LoadReal48(at), LoadReal48(at + 6)};
}

// ---- RemainderRecord ----

void EncodeRemainderRecord(const RemainderRecord& r, uint8_t* out) {
  StoreReal48(out + 0, r.balance);
  StoreU16(out + 6, r.recordCount);
}

RemainderRecord DecodeRemainderRecord(const uint8_t* in) {
  RemainderRecord r;
  r.balance = LoadReal48(in + 0);
  r.recordCount = LoadU16(in + 6);
  return r;
}
