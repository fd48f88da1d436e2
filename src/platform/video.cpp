// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen memory, the BIOS data area and the display adapter.
#include "platform/video.h"

#include <array>
#include <cstring>

namespace {

// Power-on state: a blank screen in mode 3 and an empty key buffer.
constexpr std::array<uint8_t, kVideoBytes> BlankScreen() {
  // Zero-filled first, so the one byte behind the 2000 cells starts as 0; ClearVideo leaves that
  // byte alone.
  std::array<uint8_t, kVideoBytes> v{};
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    v[2 * i] = ' ';
    v[2 * i + 1] = 0x07;
  }
  return v;
}

constexpr std::array<uint8_t, 256> PowerOnBios() {
  std::array<uint8_t, 256> b{};
  // Head and tail both point at the ring's first slot, 0x1E; equal pointers mean no key is
  // waiting.
  b[0x1A] = 0x1E;
  b[0x1C] = 0x1E;
  b[kBiosVideoMode] = 3;
  b[0x4A] = kScreenColumns;   // columns on the screen
  b[0x84] = kScreenRows - 1;  // rows on the screen, less one
  return b;
}

std::array<uint8_t, kVideoBytes> gVideoArray = BlankScreen();
std::array<uint8_t, 256> gBiosArray = PowerOnBios();
uint8_t* const gVideo = gVideoArray.data();
uint8_t* const gBios = gBiosArray.data();
bool gMono = false;
uint8_t gCursorStart = 6;
uint8_t gCursorEnd = 7;
int gCursorRow = 0;
int gCursorColumn = 0;

void ClearVideo() {
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    gVideo[2 * i] = ' ';
    gVideo[2 * i + 1] = 0x07;
  }
}

bool InScreen(int row, int column) {
  return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
}

}  // namespace

uint8_t* VideoMemory() { return gVideo; }

uint8_t CellChar(int row, int column) {
  // Row 2, column 3 is at 160 + 4 = 164, with its attribute at 165. A place off the screen reads
  // as 0.
  return InScreen(row, column) ? gVideo[(row - 1) * 160 + (column - 1) * 2] : 0;
}

uint8_t CellAttr(int row, int column) {
  return InScreen(row, column) ? gVideo[(row - 1) * 160 + (column - 1) * 2 + 1] : 0;
}

uint8_t* BiosData() { return gBios; }

void SetVideoMode(uint8_t mode) {
  ClearVideo();
  // Only the mode byte of the BIOS area changes, so keys waiting in the ring survive a mode
  // change; ResetVideo drops them.
  gBios[kBiosVideoMode] = gMono ? 7 : mode;
  gCursorStart = 6;
  gCursorEnd = 7;
  gCursorRow = 0;
  gCursorColumn = 0;
}

uint8_t VideoMode() { return gBios[kBiosVideoMode]; }

void SetMonochromeAdapter(bool mono) {
  gMono = mono;
  // Going back to colour replaces only mode 7; another mode byte already suits a colour display
  // and stays.
  if (mono) gBios[kBiosVideoMode] = 7;
  else if (gBios[kBiosVideoMode] == 7) gBios[kBiosVideoMode] = 3;
}

bool MonochromeAdapter() { return gMono; }

void SetCursorType(uint8_t startLine, uint8_t endLine) {
  gCursorStart = startLine;
  gCursorEnd = endLine;
}

bool CursorHidden() { return (gCursorStart & 0x20) != 0; }

uint8_t CursorStartLine() { return gCursorStart; }
uint8_t CursorEndLine() { return gCursorEnd; }

void SetCursorPosition(int row0, int column0) {
  // Positions off the screen are moved to the nearest edge: row 30 becomes 24.
  if (row0 < 0) row0 = 0;
  if (row0 >= kScreenRows) row0 = kScreenRows - 1;
  if (column0 < 0) column0 = 0;
  if (column0 >= kScreenColumns) column0 = kScreenColumns - 1;
  gCursorRow = row0;
  gCursorColumn = column0;
}

int CursorRow0() { return gCursorRow; }
int CursorColumn0() { return gCursorColumn; }

void ResetVideo() {
  // Assigning in place keeps the arrays where they are, so pointers from VideoMemory and BiosData
  // stay valid. The mode byte must be set after this, as PowerOnBios puts 3 there.
  gBiosArray = PowerOnBios();
  gVideoArray = BlankScreen();
  gBios[kBiosVideoMode] = gMono ? 7 : 3;
  gCursorStart = 6;
  gCursorEnd = 7;
  gCursorRow = 0;
  gCursorColumn = 0;
}
