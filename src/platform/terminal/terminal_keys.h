// SPDX-License-Identifier: GPL-3.0-or-later
// Turning the bytes a terminal sends for a key press into BIOS key codes.
//
// Pure functions over byte strings, so that every terminal family can be
// tested without a terminal: xterm and its kin (CSI and SS3 forms, with and
// without modifier parameters), rxvt ($ ^ @ endings), the Linux console
// (ESC [[A .. ESC [[E), tmux and screen (which pass the outer terminal's
// sequences on), an ESC prefix for Alt, and UTF-8 text with a Hebrew
// keyboard layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios_keys.h"

enum class KeyDecodeStatus : uint8_t {
  kKey,         // `key` is a key made of the first `length` bytes
  kIgnored,     // the first `length` bytes make no key: skip them
  kIncomplete,  // the bytes so far may begin a longer sequence: wait
};

struct KeyDecode {
  KeyDecodeStatus status = KeyDecodeStatus::kIgnored;
  int length = 0;
  BiosKey key;
};

// A sequence the terminal's description (terminfo) names for a key, used
// before the built-in forms. Only sequences that start with ESC are taken.
struct KeySequence {
  std::string bytes;
  BiosKey key;
};

// Decodes the first key of `input` (which must not be empty).
// `moreMayFollow` says whether more bytes may still arrive as part of the
// same key press; when false, a lone ESC is the Esc key, ESC [ and ESC O
// are Alt+[ and Alt+O, and an unfinished sequence is skipped.
KeyDecode DecodeKey(std::string_view input, bool moreMayFollow,
                    const std::vector<KeySequence>& extra = {});

// Decodes as many keys as `pending` holds, removing their bytes and
// appending the keys to `keys`; stops at an incomplete sequence (which stays
// in `pending`) unless `moreMayFollow` is false, or when `maxKeys` keys have
// been taken. Returns the number of keys appended.
int DrainKeys(std::string& pending, bool moreMayFollow,
              const std::vector<KeySequence>& extra, std::vector<BiosKey>& keys,
              int maxKeys = 1 << 30);

// The Alt form of a key typed after ESC (Alt+letter, Alt+digit, Alt with a
// Hebrew letter = Alt with the Latin letter on the same key). Keys without
// an Alt form come back unchanged.
BiosKey AltFormOf(BiosKey key);

// The Latin key (lower case) that carries a Hebrew letter (CP862 byte
// 0x80..0x9A) on the standard Israeli layout; 0 for other bytes.
char LatinKeyOfHebrew(uint8_t cp862Byte);

// Sequences for the keys the terminal names in its terminfo entry (kf1..,
// kf49 = Alt+F1, kcuu1, khome, ...), looked up through `lookup`, which
// returns the capability's string or null.
std::vector<KeySequence> TerminfoKeySequences(const char* (*lookup)(const char* capName));
