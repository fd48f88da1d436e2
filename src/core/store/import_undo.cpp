// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/import_undo.h"

#include <algorithm>
#include <array>
#include <vector>
#include <string>

#include "core/store/journal.h"
#include "core/store/store_files.h"
#include "platform/dos_results.h"
#include "platform/files.h"

namespace {

// Leaves a checksummed note after an import and uses it to take that import back. RememberImport
// records the state of MOVE.DAT and REMAINDER.DAT as it finds them, so both must already hold the
// import's result when it runs. UndoLastImport parses the note, takes the same two readings again
// and removes the transactions when both match. The writer and the parser share one byte layout,
// so a change to a field or its order must be made in both.
constexpr std::string_view kMagic = "ZVU1";

// The running state passes through h, so MOVE.DAT summed block by block gives the same result as
// in one piece. With size 0 the seed comes back unchanged.
uint64_t Checksum(const uint8_t* bytes, size_t size, uint64_t h = 1469598103934665603ull) {
  for (size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Lowest byte first: 258 is stored as 2, 1, 0, 0.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint32_t GetU32(const std::string& in, size_t at) {
  uint32_t v = 0;
  // The step through unsigned char matters where char is signed: a byte of 0x80 or more would
  // otherwise be sign-extended and spoil the higher bits.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

// MOVE.DAT's record count and checksum; false when it cannot be read whole.
bool MoveFileSum(int32_t& count, uint64_t& sum) {
  count = 0;
  sum = Checksum(nullptr, 0);
  int code = 0;
  // No MOVE.DAT counts as an empty one, with count 0 and the bare seed as its sum.
  if (!DataFileExists(kMoveFile, code)) return code == 0;
  MoveReader reader;
  OpenMoveReader(reader, kMoveBlock, code);
  if (!reader.open) return false;
  count = reader.count;
  bool whole = true;
  for (int32_t pos = 0; pos < reader.count;) {
    const uint8_t* block = MoveRecordAt(reader, pos);
    const int32_t n = RecordsInBlockFrom(reader, pos);
    // A block of no records must end the loop too, as pos would never advance.
    if (block == nullptr || n == 0) {
      whole = false;
      break;
    }
    sum = Checksum(block, static_cast<size_t>(n) * kMoveRecordSize, sum);
    pos += n;
  }
  CloseMoveReader(reader);
  return code == 0 && whole;
}

// REMAINDER.DAT's bytes ("" when there is none); false when unreadable.
bool BalanceBytes(std::string& bytes) {
  bytes.clear();
  int code = 0;
  if (!DataFileExists(kBalanceFile, code)) return code == 0;
  DosFile f;
  Assign(f, kBalanceFile);
  Keep(code, Reset(f, 1));
  std::array<char, 64> buffer{};
  uint16_t done = 0;
  if (f.fd >= 0) Keep(code, BlockRead(f, buffer.data(), buffer.size(), &done));
  CloseFile(f, code);
  bytes.assign(buffer.data(), done);
  // An existing file that yields no bytes is a failure, so an empty string with true means there
  // is no file.
  return code == 0 && done > 0;
}

bool ReadNote(std::string& note) {
  DosFile f;
  Assign(f, kImportNoteFile);
  if (Reset(f, 1) != 0) return false;
  int code = 0;
  const int32_t size = FileSize(f, &code);
  note.assign(static_cast<size_t>(std::max<int32_t>(size, 0)), '\0');
  uint16_t done = 0;
  // BlockRead takes a 16-bit count. A larger note is not read, done stays 0 and the size test
  // below refuses it.
  if (size > 0 && size <= 65535) Keep(code, BlockRead(f, note.data(), static_cast<uint16_t>(size), &done));
  CloseFile(f, code);
  return code == 0 && size > 0 && done == size;
}

}  // namespace

int RememberImport(const InsertOutcome& inserted, const RemainderRecord* balanceBefore) {
  BeginStoreOperation();
  int32_t count = 0;
  uint64_t sum = 0;
  std::string after;
  int code = 0;
  if (!MoveFileSum(count, sum) || !BalanceBytes(after)) code = kReadError;
  // Positions rising, as the undo takes them.
  std::vector<int32_t> positions;
  for (const InsertedLine& line : inserted.lines) positions.push_back(line.position);
  std::sort(positions.begin(), positions.end());
  std::string note(kMagic);
  PutU32(note, static_cast<uint32_t>(count));
  // The 64-bit sum goes in as two halves, low one first; UndoLastImport joins them in that order.
  PutU32(note, static_cast<uint32_t>(sum));
  PutU32(note, static_cast<uint32_t>(sum >> 32));
  std::array<uint8_t, kRemainderRecordSize> before{};
  if (balanceBefore != nullptr) EncodeRemainderRecord(*balanceBefore, before.data());
  // The flag tells a missing earlier balance from one whose bytes are all zero. The record is
  // written either way, so the fields after it keep their offsets.
  note += static_cast<char>(balanceBefore != nullptr ? 1 : 0);
  note.append(reinterpret_cast<const char*>(before.data()), before.size());
  // One byte is enough for the length, because BalanceBytes returns at most 64 bytes.
  note += static_cast<char>(after.size());
  note += after;
  PutU32(note, static_cast<uint32_t>(positions.size()));
  for (int32_t p : positions) PutU32(note, static_cast<uint32_t>(p));
  const uint64_t check = Checksum(reinterpret_cast<const uint8_t*>(note.data()), note.size());
  PutU32(note, static_cast<uint32_t>(check));
  // With an 8-byte balance the note takes 42 bytes plus 4 for each position, so up to 16,373
  // positions fit.
  if (code == 0 && note.size() <= 65535)
    code = CommitJournal("", {WriteEntry(kImportNoteFile, 0, note.data(), note.size(), true)}, true).code;
  else if (code == 0) code = kWriteError;
  if (code != 0) RemoveFile(kImportNoteFile);  // never a note of another import
  LeaveStoreOperation();
  return code;
}

UndoOutcome UndoLastImport() {
  UndoOutcome out;
  BeginStoreOperation();
  std::string note;
  const bool there = ReadNote(note);
  // magic, count, sum (8), flag, balance (8), length, bytes, k, positions, check
  bool whole = there && note.size() >= 4 + 4 + 8 + 1 + kRemainderRecordSize + 1 + 4 + 4 &&
               note.compare(0, 4, kMagic) == 0 &&
               GetU32(note, note.size() - 4) ==
                   static_cast<uint32_t>(Checksum(reinterpret_cast<const uint8_t*>(note.data()), note.size() - 4));
  // A note that is absent, too short or fails its check leaves the default status, NothingToUndo.
  if (!whole) {
    LeaveStoreOperation();
    return out;
  }
  size_t at = 4;
  out.transactionsAfterImport = static_cast<int32_t>(GetU32(note, at));
  const uint64_t sumAfter = GetU32(note, at + 4) | static_cast<uint64_t>(GetU32(note, at + 8)) << 32;
  at += 12;
  const bool hadBalance = note[at] != 0;
  const RemainderRecord balanceBefore = DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(note.data()) + at + 1);
  at += 1 + kRemainderRecordSize;
  const size_t afterLength = static_cast<unsigned char>(note[at]);
  at += 1;
  // The 8 bytes are the position count and the closing check; both must lie inside the note before
  // k is read.
  if (at + afterLength + 8 > note.size()) {
    LeaveStoreOperation();
    return out;
  }
  const std::string balanceAfter = note.substr(at, afterLength);
  at += afterLength;
  const uint32_t k = GetU32(note, at);
  at += 4;
  // The size must match exactly: with k = 3, 12 bytes of positions and the 4-byte check remain.
  if (at + 4 * static_cast<size_t>(k) + 4 != note.size()) {
    LeaveStoreOperation();
    return out;
  }
  std::vector<int32_t> positions;
  for (uint32_t i = 0; i < k; ++i) positions.push_back(static_cast<int32_t>(GetU32(note, at + 4 * i)));

  int32_t count = 0;
  uint64_t sum = 0;
  std::string balanceNow;
  if (!MoveFileSum(count, sum) || !BalanceBytes(balanceNow)) {
    out.status = UndoStatus::Failed;
    out.code = kReadError;
    LeaveStoreOperation();
    return out;
  }
  out.transactionsNow = count;
  // The stored positions hold just for this exact MOVE.DAT: one transaction inserted ahead of them
  // would shift them onto other records. The sum also catches an edit that leaves the count equal.
  out.transactionsChanged = count != out.transactionsAfterImport || sum != sumAfter;
  out.balanceChanged = balanceNow != balanceAfter;
  if (out.transactionsChanged || out.balanceChanged) {
    out.status = UndoStatus::Changed;
    LeaveStoreOperation();
    return out;
  }
  const InsertOutcome removed = RemoveTransactionsAt(positions, hadBalance ? &balanceBefore : nullptr);
  if (removed.status != InsertStatus::Done) {
    out.status = UndoStatus::Failed;
    // A failure that brings no code of its own still reports a nonzero one.
    out.code = removed.code != 0 ? removed.code : kWriteError;
  } else {
    out.status = UndoStatus::Done;
    out.removed = static_cast<int32_t>(positions.size());
    // The note goes once the removal is done; after a failure it stays, so the undo can be tried
    // again.
    RemoveFile(kImportNoteFile);
  }
  LeaveStoreOperation();
  return out;
}
