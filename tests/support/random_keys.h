// SPDX-License-Identifier: GPL-3.0-or-later
// Random keys for soak runs and fuzzing, weighted towards the keys the
// screens use: digits, Hebrew letters and the Latin keys that type them,
// Enter, Esc, arrows, PgUp/PgDn, F1..F10, Alt+P, Alt+F1, the yes and no
// answers F and K. Also the keys that lead out of the program from
// anywhere once a run is over.
//
// Free of GoogleTest, so the fuzz targets use it too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless/key_script.h"

// The key a byte stands for (every byte value gives one key of the
// weighted table).
ScriptKey KeyOfByte(uint8_t byte);

// `count` random keys, the same for the same seed.
std::vector<ScriptKey> RandomKeys(uint32_t seed, int count);

// A script typing the keys one at a time, then `drainRounds` rounds of
// Esc Esc Esc f, which close every screen and answer yes to the question
// whether to leave the program.
KeyScript ScriptOfKeys(const std::vector<ScriptKey>& keys, int drainRounds);

// A short name of a key, for messages ("Enter", "F3", "0x41").
const char* KeyName(ScriptKey key, char (&buffer)[16]);
