// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bios_keys.h"

#include <array>

namespace {

// The US keyboard: each row of keys with its first scan code, unshifted and
// shifted.
struct KeyRow {
  const char* plain;
  const char* shifted;
  uint8_t firstScan;
};
constexpr KeyRow kKeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};

constexpr std::array<uint8_t, 128> MakeAsciiScanTable() {
  std::array<uint8_t, 128> t{};
  for (const KeyRow& row : kKeyRows) {
    for (int i = 0; row.plain[i] != 0; ++i) {
      t[static_cast<unsigned char>(row.plain[i])] = static_cast<uint8_t>(row.firstScan + i);
      t[static_cast<unsigned char>(row.shifted[i])] = static_cast<uint8_t>(row.firstScan + i);
    }
  }
  t[kKeySpace] = kScanSpace;
  t[kKeyBackspace] = kScanBackspace;
  t[kKeyTab] = kScanTab;
  t[kKeyEnter] = kScanEnter;
  t[kKeyEsc] = kScanEsc;
  t[10] = 36;  // Ctrl+J
  t[0x7F] = kScanBackspace;
  // Ctrl+letter: the letter's key.
  for (int c = 1; c <= 26; ++c)
    if (c != kKeyBackspace && c != kKeyTab && c != 10 && c != kKeyEnter) t[c] = t['a' + c - 1];
  t[28] = 43;  // Ctrl+backslash
  t[29] = 27;  // Ctrl+]
  t[30] = 7;   // Ctrl+^ (the 6 key)
  t[31] = 12;  // Ctrl+_ (the - key)
  return t;
}
constexpr std::array<uint8_t, 128> kAsciiScan = MakeAsciiScanTable();

}  // namespace

uint8_t ScanCodeOfAscii(uint8_t character) {
  return character < 0x80 ? kAsciiScan[character] : 0;
}
