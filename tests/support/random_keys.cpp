// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/random_keys.h"

#include <cstdio>
#include <random>

namespace {

// A key and how many of the 256 byte values select it. KeyOfByte walks the entries in order, so
// moving one changes which bytes give which key.
struct WeightedKey {
  ScriptKey key;
  int weight;
};

// Character 0 marks a key known by its scan code alone; KeyName tests for it.
constexpr uint8_t kExtended = 0;

// The weights add up to 256, so that every byte value picks one key.
constexpr WeightedKey kTable[] = {
    {{13, 0x1C}, 24},               // Enter
    {{27, 0x01}, 12},               // Esc
    {{kExtended, 72}, 12},          // Up
    {{kExtended, 80}, 12},          // Down
    {{kExtended, 75}, 7},           // Left
    {{kExtended, 77}, 7},           // Right
    {{kExtended, 73}, 6},           // PgUp
    {{kExtended, 81}, 6},           // PgDn
    {{kExtended, 71}, 3},           // Home
    {{kExtended, 79}, 3},           // End
    {{kExtended, 59}, 8},           // F1
    {{kExtended, 60}, 6},           // F2
    {{kExtended, 61}, 6},           // F3
    {{kExtended, 62}, 4},           // F4
    {{kExtended, 63}, 4},           // F5
    {{kExtended, 64}, 5},           // F6
    {{kExtended, 65}, 5},           // F7
    {{kExtended, 66}, 5},           // F8
    {{kExtended, 67}, 4},           // F9
    {{kExtended, 68}, 5},           // F10
    {{kExtended, 25}, 4},           // Alt+P
    {{kExtended, 104}, 3},          // Alt+F1
    {{'F', 0x21}, 3},               // yes
    {{'f', 0x21}, 3},
    {{'K', 0x25}, 3},               // no
    {{'k', 0x25}, 3},
    {{8, 0x0E}, 5},                 // Backspace
    {{' ', 0x39}, 4},               // Space
    {{'.', 0x34}, 3},
    {{'-', 0x0C}, 2},
    {{'S', 0x1F}, 2},               // stop printing
    {{kExtended, 83}, 1},           // Del
    {{kExtended, 82}, 1},           // Ins
    {{9, 0x0F}, 1},                 // Tab
};
// Digits (40), Hebrew letters (20) and Latin letters (15) take the rest.
constexpr int kDigitWeight = 40;
constexpr int kHebrewWeight = 20;

// A constant expression, so that the check below runs at compile time.
constexpr int TableWeight() {
  int sum = 0;
  for (const WeightedKey& k : kTable) sum += k.weight;
  return sum;
}
// Above 256 the last keys could not be reached by any byte. What is left below 256 goes to the
// Latin letters.
static_assert(TableWeight() + kDigitWeight + kHebrewWeight <= 256);

// KeyOfByte takes the remainder by 23, the length of this string; change both together.
const char* const kLatin = "abdeghijlmnopqrstuvwxyz";

}  // namespace

// Takes weights off the byte until it falls inside an entry: 30 is past Enter's 24, leaving 6,
// which is below Esc's 12.
ScriptKey KeyOfByte(uint8_t byte) {
  int b = byte;
  for (const WeightedKey& k : kTable) {
    if (b < k.weight) return k.key;
    b -= k.weight;
  }
  // Ten digits share 40 values, four each.
  if (b < kDigitWeight) return {static_cast<uint8_t>('0' + b % 10), 0};
  b -= kDigitWeight;
  // 7 and 27 have no common factor, so the 20 values give 20 different letters, spread over 0x80
  // to 0x9A.
  if (b < kHebrewWeight) return {static_cast<uint8_t>(0x80 + (b * 7) % 27), 0};
  b -= kHebrewWeight;
  return {static_cast<uint8_t>(kLatin[b % 23]), 0};
}

std::vector<ScriptKey> RandomKeys(uint32_t seed, int count) {
  std::mt19937 rng(seed);
  std::vector<ScriptKey> keys;
  // `count` must not be negative, since the cast would make it huge.
  keys.reserve(static_cast<size_t>(count));
  // Uses the generator's low byte directly, with no library distribution, so a seed gives the same
  // keys everywhere.
  for (int i = 0; i < count; ++i) keys.push_back(KeyOfByte(static_cast<uint8_t>(rng() & 0xFF)));
  return keys;
}

KeyScript ScriptOfKeys(const std::vector<ScriptKey>& keys, int drainRounds) {
  KeyScript script;
  script.steps.reserve(keys.size() + static_cast<size_t>(drainRounds) * 4);
  // Gives each key a step of its own.
  auto add = [&](ScriptKey key) {
    ScriptStep step;
    step.kind = ScriptStepKind::Keys;
    step.keys.push_back(key);
    script.steps.push_back(std::move(step));
  };
  for (ScriptKey key : keys) add(key);
  for (int i = 0; i < drainRounds; ++i) {
    add({27, 0x01});
    add({27, 0x01});
    add({27, 0x01});
    add({'f', 0x21});
  }
  return script;
}

// The result points into the caller's buffer and is valid only as long as that is.
const char* KeyName(ScriptKey key, char (&buffer)[16]) {
  if (key.character == 0) {
    // Scan code 61 gives F3; an arrow such as 72 gives ext72.
    if (key.scanCode >= 59 && key.scanCode <= 68) std::snprintf(buffer, sizeof buffer, "F%d", key.scanCode - 58);
    else std::snprintf(buffer, sizeof buffer, "ext%d", key.scanCode);
  } else if (key.character == 13) {
    std::snprintf(buffer, sizeof buffer, "Enter");
  } else if (key.character == 27) {
    std::snprintf(buffer, sizeof buffer, "Esc");
  } else {
    std::snprintf(buffer, sizeof buffer, "0x%02X", key.character);
  }
  return buffer;
}
