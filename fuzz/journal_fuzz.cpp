// SPDX-License-Identifier: GPL-3.0-or-later
// The redo journal read at every start: DecodeJournal on any bytes.
//
// Input: the first byte picks what the rest is. Even: the journal's bytes
// as they are. Odd: the payload (entry count and entries), which the
// harness frames as a journal is framed (magic, length, FNV-1a checksum),
// so that the entries' reader is reached past the checksum.
// Checks: no crash or sanitizer report; bytes not taken leave no entries;
// bytes taken give entries that are written back as a journal and read
// back as the same entries; a journal whose last byte is gone is never
// taken.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/journal.h"
#include "fuzz_books.h"

namespace {

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Framed(std::string_view payload) {
  uint64_t sum = 1469598103934665603ull;
  for (unsigned char c : payload) {
    sum ^= c;
    sum *= 1099511628211ull;
  }
  std::string out = "ZVJ1";
  PutU32(out, static_cast<uint32_t>(payload.size()));
  out += payload;
  PutU32(out, static_cast<uint32_t>(sum));
  PutU32(out, static_cast<uint32_t>(sum >> 32));
  return out;
}

bool SameEntries(const std::vector<JournalEntry>& a, const std::vector<JournalEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].op != b[i].op || a[i].name != b[i].name || a[i].target != b[i].target ||
        a[i].offset != b[i].offset || a[i].cut != b[i].cut || a[i].bytes != b[i].bytes)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = data[0] % 2 == 0 ? std::string(rest) : Framed(rest);
  std::vector<JournalEntry> entries;
  if (!DecodeJournal(bytes, entries)) {
    if (!entries.empty()) FuzzFailure("bytes not taken as a journal left entries");
    return 0;
  }
  const std::string again = EncodeJournal(entries);
  std::vector<JournalEntry> reread;
  if (!DecodeJournal(again, reread) || !SameEntries(entries, reread))
    FuzzFailure("the entries of a journal do not read back the same");
  if (DecodeJournal(std::string_view(again).substr(0, again.size() - 1), reread))
    FuzzFailure("a torn journal was taken");
  return 0;
}
