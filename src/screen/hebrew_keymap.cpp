// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/hebrew_keymap.h"

#include <array>

namespace {

// Indexed by the upper-cased key; 0 = not in the table.
constexpr std::array<uint8_t, 128> BuildTable() {
  std::array<uint8_t, 128> t{};
  t['T'] = 0x80;  // alef
  t['C'] = 0x81;  // bet
  t['D'] = 0x82;  // gimel
  t['S'] = 0x83;  // dalet
  t['V'] = 0x84;  // he
  t['U'] = 0x85;  // vav
  t['Z'] = 0x86;  // zayin
  t['J'] = 0x87;  // het
  t['Y'] = 0x88;  // tet
  t['H'] = 0x89;  // yod
  t['L'] = 0x8A;  // final kaf
  t['F'] = 0x8B;  // kaf
  t['K'] = 0x8C;  // lamed
  t['O'] = 0x8D;  // final mem
  t['N'] = 0x8E;  // mem
  t['I'] = 0x8F;  // final nun
  t['B'] = 0x90;  // nun
  t['X'] = 0x91;  // samekh
  t['G'] = 0x92;  // ayin
  t[';'] = 0x93;  // final pe
  t['P'] = 0x94;  // pe
  t['.'] = 0x95;  // final tsadi
  t['M'] = 0x96;  // tsadi
  t['E'] = 0x97;  // qof
  t['R'] = 0x98;  // resh
  t['A'] = 0x99;  // shin
  t[','] = 0x9A;  // tav
  t['/'] = '.';
  t['W'] = ',';
  return t;
}

constexpr std::array<uint8_t, 128> kHebrewKeys = BuildTable();

}  // namespace

uint8_t HebrewKeyMap(uint8_t key) {
  uint8_t upper = (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - 'a' + 'A') : key;
  if (upper < kHebrewKeys.size() && kHebrewKeys[upper] != 0) return kHebrewKeys[upper];
  return key;
}
