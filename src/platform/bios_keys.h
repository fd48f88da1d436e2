// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the emulated PC keyboard, as the BIOS hands them over.
//
// A key is two bytes: its character and the scan code of the key that
// carries it. An extended key (a function or cursor key, an Alt
// combination) has character 0 and is known by its scan code alone. The
// program handles every key as one code: the character of an ordinary key,
// the scan code of an extended key. The kKey names are those codes; the
// kScan names are scan codes of ordinary keys (the second byte they carry).
#pragma once

#include <cstdint>

// One key as the BIOS stores it in its buffer.
struct BiosKey {
  uint8_t character = 0;  // 0 for an extended key
  uint8_t scanCode = 0;
  friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

// Ordinary keys: their characters.
inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEsc = 27;
inline constexpr uint8_t kKeySpace = 32;

// The scan codes those keys carry.
inline constexpr uint8_t kScanEsc = 1;
inline constexpr uint8_t kScanBackspace = 14;
inline constexpr uint8_t kScanTab = 15;
inline constexpr uint8_t kScanEnter = 28;
inline constexpr uint8_t kScanSpace = 57;

// Extended keys: function keys. F1 to F10 and their Shift, Ctrl and Alt
// forms run on in tens; F11 and F12 come later (see FunctionKey).
inline constexpr uint8_t kKeyF1 = 59;
inline constexpr uint8_t kKeyF3 = 61;
inline constexpr uint8_t kKeyF10 = 68;
inline constexpr uint8_t kKeyShiftF1 = 84;
inline constexpr uint8_t kKeyCtrlF1 = 94;
inline constexpr uint8_t kKeyAltF1 = 104;
inline constexpr uint8_t kKeyF11 = 133;
inline constexpr uint8_t kKeyShiftF11 = 135;
inline constexpr uint8_t kKeyCtrlF11 = 137;
inline constexpr uint8_t kKeyAltF11 = 139;

// Extended keys: the grey cursor keys (the same code with Shift).
inline constexpr uint8_t kKeyHome = 71;
inline constexpr uint8_t kKeyUp = 72;
inline constexpr uint8_t kKeyPgUp = 73;
inline constexpr uint8_t kKeyLeft = 75;
inline constexpr uint8_t kKeyRight = 77;
inline constexpr uint8_t kKeyEnd = 79;
inline constexpr uint8_t kKeyDown = 80;
inline constexpr uint8_t kKeyPgDn = 81;
inline constexpr uint8_t kKeyIns = 82;
inline constexpr uint8_t kKeyDel = 83;
inline constexpr uint8_t kKeyShiftTab = 15;  // back tab

// ... with Ctrl.
inline constexpr uint8_t kKeyCtrlLeft = 115;
inline constexpr uint8_t kKeyCtrlRight = 116;
inline constexpr uint8_t kKeyCtrlEnd = 117;
inline constexpr uint8_t kKeyCtrlPgDn = 118;
inline constexpr uint8_t kKeyCtrlHome = 119;
inline constexpr uint8_t kKeyCtrlPgUp = 132;
inline constexpr uint8_t kKeyCtrlUp = 141;
inline constexpr uint8_t kKeyCtrlDown = 145;
inline constexpr uint8_t kKeyCtrlIns = 146;
inline constexpr uint8_t kKeyCtrlDel = 147;
inline constexpr uint8_t kKeyCtrlTab = 148;

// ... with Alt.
inline constexpr uint8_t kKeyAltHome = 151;
inline constexpr uint8_t kKeyAltUp = 152;
inline constexpr uint8_t kKeyAltPgUp = 153;
inline constexpr uint8_t kKeyAltLeft = 155;
inline constexpr uint8_t kKeyAltRight = 157;
inline constexpr uint8_t kKeyAltEnd = 159;
inline constexpr uint8_t kKeyAltDown = 160;
inline constexpr uint8_t kKeyAltPgDn = 161;
inline constexpr uint8_t kKeyAltIns = 162;
inline constexpr uint8_t kKeyAltDel = 163;
inline constexpr uint8_t kKeyAltTab = 165;

// Extended keys: Alt with a key that carries a character. Alt with a letter
// is the letter key's scan code (see ScanCodeOfAscii); Alt+1 .. Alt+9,
// Alt+0, Alt+- and Alt+= run from 120 to 131.
inline constexpr uint8_t kKeyAltP = 25;          // print
inline constexpr uint8_t kKeyAltBackslash = 43;  // ends a menu selection
inline constexpr uint8_t kKeyAltX = 45;          // ends a menu selection
inline constexpr uint8_t kKeyAlt1 = 120;
inline constexpr uint8_t kKeyAlt0 = 129;
inline constexpr uint8_t kKeyAltBackspace = kScanBackspace;
inline constexpr uint8_t kKeyAltEnter = kScanEnter;

enum class KeyShift : uint8_t { kNone, kShift, kCtrl, kAlt };

// The code of function key n (1 to 12) alone or with Shift, Ctrl or Alt.
constexpr uint8_t FunctionKey(int n, KeyShift shift = KeyShift::kNone) {
  const int step = static_cast<int>(shift);
  if (n <= 10) return static_cast<uint8_t>((step == 0 ? kKeyF1 : kKeyShiftF1 + 10 * (step - 1)) + n - 1);
  return static_cast<uint8_t>(kKeyF11 + 2 * step + n - 11);
}

// The number (1 to 10) of the function key F1 to F10 whose code is `code`,
// 0 for any other code.
constexpr int FunctionKeyNumber(uint8_t code) {
  return code >= kKeyF1 && code <= kKeyF10 ? code - kKeyF1 + 1 : 0;
}

// Scan code of the key that carries an ASCII character on a US keyboard
// (either case, shifted or not, Ctrl+letter as its letter's key), 0 for
// none.
uint8_t ScanCodeOfAscii(uint8_t character);
