// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/plan_files.h"

#include <algorithm>

#include "core/store/journal.h"
#include "core/store/store_files.h"
#include "platform/dos_results.h"
#include "platform/files.h"

namespace {

// Turns deferred transactions and standing orders into fixed-size records and back, and reads or
// writes their files whole. The encode and decode pairs fix the byte layout, ReadRecordBytes and
// WriteRecordBytes move the raw bytes, and the Read and Write steps join the two without
// reporting. Load and Save wrap one such step in BeginStoreOperation and EndStoreOperation, so
// code already inside an operation calls the steps instead. Apart from a negative position,
// damaged values are decoded as they stand and left to the Plausible tests.
uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more would not
// fit a signed int. Bytes FF FF FF FF give -1, the pending position.
int32_t LoadI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
void StoreI32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

// The length byte may come from a damaged file, so it is cut to the array: a stored 200 gives 27
// characters instead of a read past the end.
std::string TextOf(uint8_t length, const std::array<uint8_t, kDescriptionLength>& chars) {
  const std::size_t n = std::min<std::size_t>(length, kDescriptionLength);
  return std::string(reinterpret_cast<const char*>(chars.data()), n);
}
// The blanks wipe what a longer earlier text left behind, which would otherwise reach the file and
// make records with equal texts compare unequal. The fill comes before the copy, so `text` must
// not point into `chars`.
void SetText(uint8_t& length, std::array<uint8_t, kDescriptionLength>& chars, std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), kDescriptionLength);
  chars.fill(' ');
  std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), n, chars.begin());
  length = static_cast<uint8_t>(n);
}

// Every whole record of a small file, at most `limit`; the codes of its
// failed steps are kept in `last`.
std::vector<uint8_t> ReadRecordBytes(std::string_view name, uint16_t recordSize, int limit, int& last) {
  std::vector<uint8_t> bytes;
  if (!DataFileExists(name, last)) return bytes;
  DosFile f;
  Assign(f, name);
  Keep(last, Reset(f, recordSize));
  if (f.fd >= 0) {
    // The limit also keeps the count within the 16 bits that BlockRead takes.
    const int32_t count = std::min<int32_t>(RecordsIn(f, last), limit);
    bytes.resize(static_cast<size_t>(count) * recordSize);
    uint16_t done = 0;
    if (count > 0) Keep(last, BlockRead(f, bytes.data(), static_cast<uint16_t>(count), &done));
    // A read that stops short without a code of its own is still made a failure, so that a load
    // returns false. The records that did arrive are kept: 7 read out of 10 leave the bytes of 7.
    if (done < count) {
      if (last == 0) last = kReadError;
      bytes.resize(static_cast<size_t>(done) * recordSize);
    }
  }
  CloseFile(f, last);
  return bytes;
}

int WriteRecordBytes(std::string_view name, const std::vector<uint8_t>& bytes) {
  return CommitJournal("", {WriteEntry(name, 0, bytes.data(), bytes.size(), true)}, false).code;
}

}  // namespace

void EncodeDeferredRecord(const DeferredRecord& r, uint8_t* out) {
  std::fill_n(out, kDeferredRecordSize, 0);
  StoreU16(out, r.year);
  out[2] = r.month;
  out[3] = r.day;
  out[4] = r.descriptionLength;
  // The 27 characters fill offsets 5 to 31, right up to the category at 32.
  std::copy(r.description.begin(), r.description.end(), out + 5);
  out[32] = r.category;
  StoreReal48(out + 33, r.amount);
  out[39] = r.payment;
  out[40] = r.payments;
  out[41] = r.flags;
  StoreU16(out + 42, r.order);
  StoreI32(out + 44, r.position);
}

DeferredRecord DecodeDeferredRecord(const uint8_t* in) {
  DeferredRecord r;
  r.year = LoadU16(in);
  r.month = in[2];
  r.day = in[3];
  r.descriptionLength = in[4];
  std::copy_n(in + 5, kDescriptionLength, r.description.begin());
  r.category = in[32];
  r.amount = LoadReal48(in + 33);
  r.payment = in[39];
  r.payments = in[40];
  r.flags = in[41];
  r.order = LoadU16(in + 42);
  r.position = LoadI32(in + 44);
  // All negative positions become the one pending value: a damaged -5 reads as pending and is
  // written back as -1.
  if (r.position < 0) r.position = kPending;
  return r;
}

// Payment numbers, flags, order and position have no place in the books' record and are dropped.
// The text passes through DescriptionText, so a damaged length is cut here too.
MoveRecord MoveOf(const DeferredRecord& r) {
  MoveRecord m;
  m.year = r.year;
  m.month = r.month;
  m.day = r.day;
  SetDescription(m, DescriptionText(r));
  m.category = r.category;
  m.amount = r.amount;
  return m;
}

bool IsEntered(const DeferredRecord& r) { return r.position >= 0; }

void EncodeStandingOrder(const StandingOrder& r, uint8_t* out) {
  // This fill gives bytes 49 to 63 their zeros, as the last field below ends at 48.
  std::fill_n(out, kStandingRecordSize, 0);
  StoreU16(out, r.number);
  out[2] = r.day;
  out[3] = r.every;
  StoreU16(out + 4, r.firstYear);
  out[6] = r.firstMonth;
  // The year sits at an odd offset, which storing it byte by byte allows whatever the alignment.
  StoreU16(out + 7, r.lastYear);
  out[9] = r.lastMonth;
  out[10] = r.descriptionLength;
  std::copy(r.description.begin(), r.description.end(), out + 11);
  out[38] = r.category;
  StoreReal48(out + 39, r.amount);
  out[45] = r.flags;
  StoreU16(out + 46, r.baseYear);
  out[48] = r.baseMonth;
}

StandingOrder DecodeStandingOrder(const uint8_t* in) {
  StandingOrder r;
  r.number = LoadU16(in);
  r.day = in[2];
  r.every = in[3];
  r.firstYear = LoadU16(in + 4);
  r.firstMonth = in[6];
  r.lastYear = LoadU16(in + 7);
  r.lastMonth = in[9];
  r.descriptionLength = in[10];
  std::copy_n(in + 11, kDescriptionLength, r.description.begin());
  r.category = in[38];
  r.amount = LoadReal48(in + 39);
  r.flags = in[45];
  r.baseYear = LoadU16(in + 46);
  r.baseMonth = in[48];
  return r;
}

std::string DescriptionText(const DeferredRecord& r) { return TextOf(r.descriptionLength, r.description); }
void SetDescription(DeferredRecord& r, std::string_view text) { SetText(r.descriptionLength, r.description, text); }
std::string DescriptionText(const StandingOrder& r) { return TextOf(r.descriptionLength, r.description); }
void SetDescription(StandingOrder& r, std::string_view text) { SetText(r.descriptionLength, r.description, text); }

std::vector<DeferredRecord> ReadDeferredFile(int* failed) {
  // Starts from the caller's code, so several steps can share one variable and a clean read does
  // not wipe out an earlier failure.
  int last = failed != nullptr ? *failed : 0;
  const std::vector<uint8_t> bytes = ReadRecordBytes(kDeferredFile, kDeferredRecordSize, kMaxDeferred, last);
  if (failed != nullptr) *failed = last;
  std::vector<DeferredRecord> out;
  for (size_t at = 0; at + kDeferredRecordSize <= bytes.size(); at += kDeferredRecordSize)
    out.push_back(DecodeDeferredRecord(bytes.data() + at));
  return out;
}

std::vector<StandingOrder> ReadStandingFile(int* failed) {
  int last = failed != nullptr ? *failed : 0;
  const std::vector<uint8_t> bytes = ReadRecordBytes(kStandingFile, kStandingRecordSize, kMaxStandingOrders, last);
  if (failed != nullptr) *failed = last;
  std::vector<StandingOrder> out;
  for (size_t at = 0; at + kStandingRecordSize <= bytes.size(); at += kStandingRecordSize)
    out.push_back(DecodeStandingOrder(bytes.data() + at));
  return out;
}

// The list is the whole new content of the file: a record missing from it is gone after the write.
int WriteDeferredFile(const std::vector<DeferredRecord>& records) {
  std::vector<uint8_t> bytes(records.size() * kDeferredRecordSize);
  for (size_t i = 0; i < records.size(); ++i) EncodeDeferredRecord(records[i], bytes.data() + i * kDeferredRecordSize);
  return WriteRecordBytes(kDeferredFile, bytes);
}

int WriteStandingFile(const std::vector<StandingOrder>& orders) {
  std::vector<uint8_t> bytes(orders.size() * kStandingRecordSize);
  for (size_t i = 0; i < orders.size(); ++i) EncodeStandingOrder(orders[i], bytes.data() + i * kStandingRecordSize);
  return WriteRecordBytes(kStandingFile, bytes);
}

// The day is checked against 31 whatever the month, and the year, amount and position are not
// looked at.
bool PlausibleDeferred(const DeferredRecord& r) {
  return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31 && r.category >= 1 &&
         r.category <= kCategoryCount && r.descriptionLength <= kDescriptionLength;
}

// The last month counts only when there is a last year: 0 and 0 pass as an order without end,
// while a last year of 2030 with month 13 fails.
bool PlausibleOrder(const StandingOrder& o) {
  return o.firstMonth >= 1 && o.firstMonth <= 12 && o.day >= 1 && o.day <= 31 && o.every >= 1 && o.every <= 12 &&
         o.category >= 1 && o.category <= kCategoryCount && o.descriptionLength <= kDescriptionLength &&
         (o.lastYear == 0 || (o.lastMonth >= 1 && o.lastMonth <= 12));
}

// A missing file is no failure: it gives true and an empty list. On false, `out` may still hold
// the records read before the failure.
bool LoadDeferred(std::vector<DeferredRecord>& out) {
  BeginStoreOperation();
  int code = 0;
  out = ReadDeferredFile(&code);
  EndStoreOperation(code);
  return code == 0;
}

bool LoadStandingOrders(std::vector<StandingOrder>& out) {
  BeginStoreOperation();
  int code = 0;
  out = ReadStandingFile(&code);
  EndStoreOperation(code);
  return code == 0;
}

// On false the file is as it was and the caller's list is untouched, so the save can be tried
// again.
bool SaveDeferred(const std::vector<DeferredRecord>& records) {
  BeginStoreOperation();
  const int code = WriteDeferredFile(records);
  EndStoreOperation(code);
  return code == 0;
}

// Orders are written without a plausibility test, so damaged ones that were loaded go back to the
// file unchanged in their fields.
bool SaveStandingOrders(const std::vector<StandingOrder>& orders) {
  BeginStoreOperation();
  const int code = WriteStandingFile(orders);
  EndStoreOperation(code);
  return code == 0;
}
