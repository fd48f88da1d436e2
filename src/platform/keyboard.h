// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS keyboard. Keys live in the real 16-entry ring buffer of the BIOS
// data area (head 0x1A, tail 0x1C, ring 0x1E..0x3D), two bytes a key:
// character code, then scan code. An ordinary key has its character; an
// extended key has character 0 and its scan code.
#pragma once

#include <cstdint>

// True when a key waits in the buffer. Never blocks. (The terminal front end
// first moves what the terminal has already sent into the buffer.)
bool KeyPressed();

// Reads one character: blocks until a key is there. An extended key comes as
// 0, and the next ReadKey returns its scan code.
uint8_t ReadKey();

// Blocks until a key is available, without reading it.
void WaitForKey();

// Keys the buffer holds when full (16 slots, one always free).
inline constexpr int kKeyBufferSize = 15;

// Puts a key into the BIOS buffer (front ends). Returns false when full.
bool PushKey(uint8_t character, uint8_t scanCode);

// Keys waiting in the buffer.
int KeysWaiting();

// Keys taken out of the buffer by ReadKey since the start (the headless
// front end's idle clock watches it).
uint64_t KeysRead();

// Empty buffer, no scan code owed, count cleared. (Tests and fresh runs.)
void ResetKeyboard();
