// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/journal.h"

#include <algorithm>
#include <cctype>

#include "core/store/store_files.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

// Turns a list of file changes into one checksummed byte string, stores it as a journal, then
// carries the entries out on the real files. CommitJournal first settles any older journal through
// RecoverPending, then encodes, writes and applies its own; RecoverPending reads, decodes and
// applies what an earlier run left. Both go through Apply, which hands each entry to the function
// for its operation and stops at the first failure code. Those functions treat work already done
// as success, since a recovery starts again at the first entry. They also share gTouched, which
// Apply clears before a run and copies into its result.
constexpr std::string_view kMagic = "ZVJ1";
constexpr uint16_t kCopyBlock = 15360;

// Set when an entry replaces or removes a file.
bool gTouched = false;

bool HasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

std::string JournalName(std::string_view drivePrefix) {
  return std::string(drivePrefix) + std::string(kJournalFile);
}

// The sum is stored in the journal, so a change to either constant would make a journal left by an
// earlier run look torn, and its change would be dropped. Bytes are taken as unsigned so that
// those from 0x80 up are not sign-extended into the upper bits.
uint64_t Checksum(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Lowest byte first, as PutU32 writes it: 2C 01 00 00 gives 300. The caller must have checked that
// four bytes are there from `at`.
uint32_t GetU32(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

// The length takes a single byte, so text beyond 255 characters is cut; an empty text is just a
// zero byte.
void PutText(std::string& out, std::string_view text) {
  out += static_cast<char>(std::min<size_t>(text.size(), 255));
  out += text.substr(0, 255);
}

// Writes `size` bytes in blocks; 0 or the code of the failure.
int WriteAll(DosFile& f, const char* data, size_t size) {
  size_t put = 0;
  while (put < size) {
    // BlockWrite counts in 16 bits, so 70000 bytes go out as 65535 and then 4465.
    const uint16_t part = static_cast<uint16_t>(std::min<size_t>(size - put, 65535));
    uint16_t done = 0;
    if (const int code = BlockWrite(f, data + put, part, &done)) return code;
    // A short write can come without a failure code; it has to count as an error, or the file
    // would pass as complete.
    if (done < part) return kWriteError;
    put += part;
  }
  return 0;
}

// inPlaceOf: the file a new one is written to replace ("" for none), whose
// mode it takes.
int ApplyWrite(const JournalEntry& e, std::string_view inPlaceOf) {
  DosFile f;
  Assign(f, e.name);
  CreateInPlaceOf(f, inPlaceOf);
  // Opening an existing file keeps the bytes outside the entry's range; Rewrite would empty it, so
  // it is used only when the file is missing. The record size of 1 makes the Seek below count in
  // bytes.
  int code = Reset(f, 1);
  if (code == kNoSuchFile) code = Rewrite(f, 1);
  if (code) return code;
  code = Seek(f, e.offset);
  if (!code) code = WriteAll(f, e.bytes.data(), e.bytes.size());
  // The file position is now just past the bytes written: offset 100 with 20 bytes leaves a file
  // of 120.
  if (!code && e.cut) code = Truncate(f);
  const int closed = Close(f);
  // The file is closed even after a failure, and the earlier failure is the one returned.
  return code ? code : closed;
}

int ApplyReplace(const JournalEntry& e) {
  const int there = ProbeCode(e.name);
  if (there == kNoSuchFile) return 0;  // already in place
  if (there) return there;
  DosFile f;
  Assign(f, e.name);
  const int code = ReplaceFile(f, e.target);
  if (!code) gTouched = true;
  return code;
}

// A file that is already gone counts as success, which lets a repeated run pass this entry, but it
// does not set gTouched.
int ApplyRemove(const JournalEntry& e) {
  DosFile f;
  Assign(f, e.name);
  const int code = Erase(f);
  if (!code) gTouched = true;
  return code == kNoSuchFile ? 0 : code;
}

// 0 stands for a name without a drive; "a:" and "A:" both give 1, "B:" gives 2.
uint8_t DriveNumber(std::string_view name) {
  if (!HasDrive(name)) return 0;
  const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return static_cast<uint8_t>(d - 'A' + 1);
}

int ApplyCopy(const JournalEntry& e) {
  DosFile source;
  Assign(source, e.name);
  int code = Reset(source, 1);
  if (code) return code;
  const int64_t size = FileSize(source);
  const std::string temporary = NewCopyName(e.target);
  // No room for the new copy beside the old one: the old one goes first.
  const int64_t free = DiskFree(DriveNumber(e.target));
  // A negative free figure never costs the old file. With 300000 bytes to copy and 200000 free,
  // the target is removed first; a repeated run then finds no target and simply copies again from
  // the source.
  if (free >= 0 && size > free && ProbeCode(e.target) == 0) {
    ApplyRemove(RemoveEntry(e.target));
  }
  DosFile out;
  Assign(out, temporary);
  CreateInPlaceOf(out, e.target);
  code = Rewrite(out, 1);
  if (!code) {
    std::string buffer(kCopyBlock, '\0');
    for (;;) {
      uint16_t got = 0;
      code = BlockRead(source, buffer.data(), kCopyBlock, &got);
      // A read of zero bytes without a code is the end of the source.
      if (code || got == 0) break;
      code = WriteAll(out, buffer.data(), got);
      if (code) break;
    }
    const int closed = Close(out);
    if (!code) code = closed;
  }
  Close(source);
  if (code) {
    // The part copy is removed so that it neither takes up room nor is mistaken for a whole file.
    ApplyRemove(RemoveEntry(temporary));
    return code;
  }
  return ApplyReplace(ReplaceEntry(temporary, e.target));
}

int ApplyEntry(const JournalEntry& e, const std::vector<JournalEntry>& entries) {
  switch (e.op) {
    case JournalOp::Write: {
      // A file written to replace another takes its mode.
      std::string_view inPlaceOf;
      // Names are compared exactly, case included, and the last matching Replace decides.
      for (const JournalEntry& later : entries)
        if (later.op == JournalOp::Replace && later.name == e.name) inPlaceOf = later.target;
      return ApplyWrite(e, inPlaceOf);
    }
    case JournalOp::Replace: return ApplyReplace(e);
    case JournalOp::Copy: return ApplyCopy(e);
    case JournalOp::Remove: return ApplyRemove(e);
  }
  return 0;
}

// `done` leaves out the entry that failed: if the second of three fails, it is 1 and `code` is
// that entry's.
JournalResult Apply(const std::vector<JournalEntry>& entries) {
  JournalResult r;
  gTouched = false;
  for (const JournalEntry& e : entries) {
    r.code = ApplyEntry(e, entries);
    if (r.code) break;
    ++r.done;
  }
  r.touched = gTouched;
  return r;
}

// The journal's bytes; false when there is none (code 2) or it cannot be
// read (code set).
bool ReadJournal(std::string_view drivePrefix, std::string& bytes, int& code) {
  DosFile f;
  Assign(f, JournalName(drivePrefix));
  code = Reset(f, 1);
  if (code) return false;
  int sizeCode = 0;
  // A negative size becomes 0, because the cast to size_t would otherwise ask for an enormous
  // buffer.
  const int32_t size = std::max<int32_t>(FileSize(f, &sizeCode), 0);
  if (sizeCode) code = sizeCode;
  bytes.assign(static_cast<size_t>(size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const uint16_t part = static_cast<uint16_t>(std::min<size_t>(bytes.size() - got, 65535));
    uint16_t done = 0;
    if (const int read = BlockRead(f, bytes.data() + got, part, &done)) code = read;
    // Without this exit a read that delivers nothing would loop forever; the bytes still lacking
    // become kReadError below.
    if (done == 0) break;
    got += done;
  }
  Close(f);
  if (!code && got < bytes.size()) code = kReadError;
  return code == 0;
}

JournalRecovery RecoverPending(std::string_view drivePrefix);

int RemoveJournal(std::string_view drivePrefix) {
  return ApplyRemove(RemoveEntry(JournalName(drivePrefix)));
}

}  // namespace

JournalEntry WriteEntry(std::string_view file, int32_t offset, const void* bytes, size_t size, bool cut) {
  JournalEntry e;
  e.op = JournalOp::Write;
  e.name = std::string(file);
  e.offset = offset;
  e.cut = cut;
  // The entry holds its own copy of the bytes, so the caller's buffer may change afterwards.
  e.bytes.assign(static_cast<const char*>(bytes), size);
  return e;
}

JournalEntry ReplaceEntry(std::string_view newFile, std::string_view target) {
  JournalEntry e;
  e.op = JournalOp::Replace;
  e.name = std::string(newFile);
  e.target = std::string(target);
  return e;
}

JournalEntry CopyEntry(std::string_view source, std::string_view target) {
  JournalEntry e = ReplaceEntry(source, target);
  e.op = JournalOp::Copy;
  return e;
}

JournalEntry RemoveEntry(std::string_view file) {
  JournalEntry e;
  e.op = JournalOp::Remove;
  e.name = std::string(file);
  return e;
}

// The copy must not share the target's own name, so a target "MOVE.$$n" gets "MOVE.$$M"; the
// comparison ignores case. Only the last extension is replaced, and a name without one just gains
// it.
std::string NewCopyName(std::string_view target) {
  const size_t start = HasDrive(target) ? 2 : 0;
  const size_t dot = target.rfind('.');
  std::string base(dot == std::string_view::npos || dot < start ? target : target.substr(0, dot));
  std::string out = base + ".$$N";
  if (out.size() == target.size() && std::equal(out.begin(), out.end(), target.begin(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
      }))
    out = base + ".$$M";
  return out;
}

// The layout is the magic, payload length, payload and checksum. Each entry stores all its fields,
// used or not: removing "A.DAT" takes 1 + 6 + 1 + 4 + 1 + 4 = 17 bytes, so the payload is 21 with
// its entry count and the journal 37. DecodeEntries reads the same order, so both must change
// together.
std::string EncodeJournal(const std::vector<JournalEntry>& entries) {
  std::string payload;
  PutU32(payload, static_cast<uint32_t>(entries.size()));
  for (const JournalEntry& e : entries) {
    payload += static_cast<char>(e.op);
    PutText(payload, e.name);
    PutText(payload, e.target);
    PutU32(payload, static_cast<uint32_t>(e.offset));
    payload += static_cast<char>(e.cut ? 1 : 0);
    PutU32(payload, static_cast<uint32_t>(e.bytes.size()));
    payload += e.bytes;
  }
  std::string out(kMagic);
  PutU32(out, static_cast<uint32_t>(payload.size()));
  out += payload;
  const uint64_t sum = Checksum(payload);
  PutU32(out, static_cast<uint32_t>(sum));
  PutU32(out, static_cast<uint32_t>(sum >> 32));
  return out;
}

namespace {

bool DecodeEntries(std::string_view bytes, std::vector<JournalEntry>& entries) {
  // 16 is the fixed part: 4 bytes of magic, 4 of length and 8 of checksum.
  if (bytes.size() < 16 || bytes.substr(0, 4) != kMagic) return false;
  const size_t length = GetU32(bytes, 4);
  if (length != bytes.size() - 16) return false;
  const std::string_view payload = bytes.substr(8, length);
  const uint64_t sum = GetU32(bytes, 8 + length) | static_cast<uint64_t>(GetU32(bytes, 12 + length)) << 32;
  if (sum != Checksum(payload)) return false;
  size_t at = 0;
  auto need = [&](size_t n) { return at + n <= payload.size(); };
  if (!need(4)) return false;
  const uint32_t count = GetU32(payload, at);
  at += 4;
  for (uint32_t i = 0; i < count; ++i) {
    JournalEntry e;
    if (!need(1)) return false;
    e.op = static_cast<JournalOp>(payload[at++]);
    // The cast accepts any byte, and ApplyEntry would return 0 for an unknown operation as if it
    // had been done.
    if (e.op != JournalOp::Write && e.op != JournalOp::Replace && e.op != JournalOp::Copy &&
        e.op != JournalOp::Remove)
      return false;
    for (std::string* text : {&e.name, &e.target}) {
      if (!need(1)) return false;
      const size_t n = static_cast<unsigned char>(payload[at++]);
      if (!need(n)) return false;
      text->assign(payload.substr(at, n));
      at += n;
    }
    // Nine bytes: offset 4, cut 1, length of the data 4.
    if (!need(9)) return false;
    e.offset = static_cast<int32_t>(GetU32(payload, at));
    e.cut = payload[at + 4] != 0;
    const size_t n = GetU32(payload, at + 5);
    at += 9;
    if (!need(n)) return false;
    e.bytes.assign(payload.substr(at, n));
    at += n;
    entries.push_back(std::move(e));
  }
  // Bytes left over after the last entry also make the journal invalid.
  return at == payload.size();
}

}  // namespace

bool DecodeJournal(std::string_view bytes, std::vector<JournalEntry>& entries) {
  entries.clear();
  if (DecodeEntries(bytes, entries)) return true;
  // Entries decoded before the failure are dropped, so a caller never sees part of a change.
  entries.clear();
  return false;
}

int ClearJournal(std::string_view drivePrefix) {
  BeginCriticalWrite();
  const int code = RemoveJournal(drivePrefix);
  EndCriticalWrite();
  return code;
}

bool JournalPending(std::string_view drivePrefix) { return ProbeCode(JournalName(drivePrefix)) == 0; }

bool JournalWaiting(std::string_view drivePrefix) {
  std::string bytes;
  int code = 0;
  std::vector<JournalEntry> entries;
  // A journal that was read counts only if it decodes; one that was not read counts unless it is
  // simply missing.
  return ReadJournal(drivePrefix, bytes, code) ? DecodeJournal(bytes, entries) : code != kNoSuchFile;
}

JournalRecovery RecoverJournal(std::string_view drivePrefix) { return RecoverPending(drivePrefix); }

namespace {

JournalRecovery RecoverPending(std::string_view drivePrefix) {
  JournalRecovery r;
  std::string bytes;
  int code = 0;
  if (!ReadJournal(drivePrefix, bytes, code)) {
    r.found = code != kNoSuchFile;
    if (r.found) r.code = code;
    return r;
  }
  r.found = true;
  std::vector<JournalEntry> entries;
  BeginCriticalWrite();
  if (DecodeJournal(bytes, entries)) {
    r.code = Apply(entries).code;
    r.completed = r.code == 0;
  }
  // A torn journal was never acted on: nothing of its change was done.
  if (r.code == 0) r.code = RemoveJournal(drivePrefix);
  EndCriticalWrite();
  return r;
}

}  // namespace

JournalResult CommitJournal(std::string_view drivePrefix, const std::vector<JournalEntry>& entries,
                            bool keepOnFailure) {
  JournalResult r;
  BeginCriticalWrite();
  const JournalRecovery pending = RecoverPending(drivePrefix);
  // The Rewrite below would overwrite the older journal while its change is still incomplete, so
  // nothing new starts.
  if (pending.found && pending.code) {
    r.code = pending.code;
    EndCriticalWrite();
    return r;
  }
  const std::string bytes = EncodeJournal(entries);
  DosFile f;
  Assign(f, JournalName(drivePrefix));
  r.code = Rewrite(f, 1);
  if (!r.code) {
    r.code = WriteAll(f, bytes.data(), bytes.size());
    // A failed close counts as a failed write: no entry may be applied before the journal is known
    // to be stored.
    const int closed = Close(f);
    if (!r.code) r.code = closed;
  }
  if (r.code) {
    // No file of the change has been altered yet, so dropping the part-written journal loses
    // nothing.
    RemoveJournal(drivePrefix);
    EndCriticalWrite();
    return r;
  }
  r.journalWritten = true;
  const JournalResult applied = Apply(entries);
  r.code = applied.code;
  r.done = applied.done;
  r.touched = applied.touched;
  if (r.code == 0 || !keepOnFailure) {
    const int removed = RemoveJournal(drivePrefix);
    // A failed removal is reported even though every entry was carried out; an earlier failure of
    // an entry keeps its own code.
    if (!r.code) r.code = removed;
  }
  EndCriticalWrite();
  return r;
}
