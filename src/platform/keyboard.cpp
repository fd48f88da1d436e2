// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS keyboard buffer and the CRT key services on top of it.
//
// The ring lives in the BIOS data area as on the PC: head and tail pointers
// (offsets 0x1A and 0x1C, little-endian words holding offsets from segment
// 0x40) and 16 two-byte slots from 0x1E to 0x3D. The buffer is full when
// advancing the tail would make it equal the head, so 15 keys fit.
#include "platform/keyboard.h"

#include <cstdio>
#include <cstdlib>

#include "platform/front_end.h"
#include "platform/video.h"

namespace {

constexpr int kHead = 0x1A;
constexpr int kTail = 0x1C;
constexpr int kRingStart = 0x1E;
constexpr int kRingEnd = 0x3E;  // one past the last slot

uint8_t gPendingScan = 0;    // the scan code owed after ReadKey returned 0
uint64_t gKeysRead = 0;

int Word(int offset) { return BiosData()[offset] | (BiosData()[offset + 1] << 8); }

void SetWord(int offset, int value) {
  BiosData()[offset] = static_cast<uint8_t>(value & 0xFF);
  BiosData()[offset + 1] = static_cast<uint8_t>(value >> 8);
}

bool ValidPointer(int p) { return p >= kRingStart && p < kRingEnd && (p - kRingStart) % 2 == 0; }

// Pointers damaged by a stray write to the BIOS area empty the buffer
// rather than reading or writing outside the ring.
void CheckPointers() {
  if (!ValidPointer(Word(kHead)) || !ValidPointer(Word(kTail))) {
    SetWord(kHead, kRingStart);
    SetWord(kTail, kRingStart);
  }
}

int Next(int p) {
  p += 2;
  return p >= kRingEnd ? kRingStart : p;
}

bool BufferEmpty() {
  CheckPointers();
  return Word(kHead) == Word(kTail);
}

// Blocks (through the front end) until the buffer holds a key.
void WaitUntilBuffered() {
  while (BufferEmpty()) {
    CheckTermination();
    const FrontEnd* fe = CurrentFrontEnd();
    if (!fe || !fe->waitForKey) {
      std::fprintf(stderr, "ZORVIK: waiting for a key with no keyboard attached\n");
      std::abort();
    }
    fe->waitForKey();
  }
}

}  // namespace

bool PushKey(uint8_t character, uint8_t scanCode) {
  CheckPointers();
  int tail = Word(kTail);
  int next = Next(tail);
  if (next == Word(kHead)) return false;
  BiosData()[tail] = character;
  BiosData()[tail + 1] = scanCode;
  SetWord(kTail, next);
  return true;
}

int KeysWaiting() {
  CheckPointers();
  int n = (Word(kTail) - Word(kHead)) / 2;
  if (n < 0) n += (kRingEnd - kRingStart) / 2;
  return n;
}

// Takes the key at the head of the buffer, which must not be empty.
static void PopKey(uint8_t& character, uint8_t& scanCode) {
  int head = Word(kHead);
  character = BiosData()[head];
  scanCode = BiosData()[head + 1];
  SetWord(kHead, Next(head));
}

bool KeyPressed() {
  CheckTermination();
  if (gPendingScan != 0) return true;
  const FrontEnd* fe = CurrentFrontEnd();
  if (fe && fe->pollKeys) fe->pollKeys();
  return !BufferEmpty();
}

uint8_t ReadKey() {
  CheckTermination();
  if (gPendingScan != 0) {
    uint8_t scan = gPendingScan;
    gPendingScan = 0;
    return scan;
  }
  WaitUntilBuffered();
  uint8_t character, scanCode;
  PopKey(character, scanCode);
  ++gKeysRead;
  if (character == 0) gPendingScan = scanCode;
  return character;
}

void WaitForKey() {
  CheckTermination();
  if (gPendingScan != 0) return;
  WaitUntilBuffered();
}

uint64_t KeysRead() { return gKeysRead; }

void ResetKeyboard() {
  gPendingScan = 0;
  gKeysRead = 0;
  SetWord(kHead, kRingStart);
  SetWord(kTail, kRingStart);
  for (int i = kRingStart; i < kRingEnd; ++i) BiosData()[i] = 0;
}
