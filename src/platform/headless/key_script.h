// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts: the keys a headless run types, read from a text file.
//
// Tokens are separated by white space; '#' starts a comment to the end of
// the line. Token names are case-insensitive.
//   Enter Esc Bksp Tab Space             ordinary keys 13 27 8 9 32
//   Up Down Left Right                   extended 72 80 75 77
//   PgUp PgDn Home End Ins Del           extended 73 81 71 79 82 83
//   F1..F10                              extended 59..68
//   Shift+F1..F10, Ctrl+F1..F10          extended 84..93, 94..103
//   Alt+F1..F10                          extended 104..113
//   Alt+A..Alt+Z, Alt+0..Alt+9           extended, the letter's or digit's key
//   "text"                               each character one ordinary key
//                                        (\" and \\ inside; UTF-8, CP862 letters)
//   0xNN                                 one ordinary key with that code
//   { ... }                              keys entering the buffer together
//   dump                                 take a screen dump at the next key wait
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/keyboard.h"

// A key of the script, as it enters the BIOS keyboard buffer.
using ScriptKey = BiosKey;

enum class ScriptStepKind : uint8_t { Keys, Dump };

// One step: a key, a { } group of keys that enter together, or a dump.
struct ScriptStep {
  ScriptStepKind kind = ScriptStepKind::Keys;
  std::vector<ScriptKey> keys;
  int line = 0;
};

struct KeyScript {
  std::vector<ScriptStep> steps;
};

// A group may hold no more keys than the keyboard buffer.
inline constexpr int kMaxGroupKeys = kKeyBufferSize;

// Parses a script. On failure returns false and sets error to one line that
// names the line and the token, e.g. `key script line 3: unknown key "Foo"`.
bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error);

// Reads a script file ("-" = standard input). False with a message when it
// cannot be read.
bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error);
