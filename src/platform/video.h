// SPDX-License-Identifier: GPL-3.0-or-later
// The PC's text screen and BIOS data area.
//
// Video memory is 4001 bytes: the 2000 cells of the 80 x 25 screen, each a
// character byte followed by its attribute byte, and one byte behind them.
// Cell (row r, column c), both from 1, is at offset (r-1)*160 + (c-1)*2.
// Colour and monochrome displays share this one buffer; the video mode byte
// tells which the program believes it has (mode 7 = monochrome).
#pragma once

#include <cstdint>

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kVideoBytes = 4001;

// The video memory (segment 0xB800 on colour, 0xB000 on monochrome: one buffer).
uint8_t* VideoMemory();

// Character and attribute of a cell, 1-based.
uint8_t CellChar(int row, int column);
uint8_t CellAttr(int row, int column);

// BIOS data area (segment 0x40), 256 bytes. Offsets used: 0x49 video mode,
// 0x1A/0x1B keyboard head, 0x1C/0x1D keyboard tail, 0x1E..0x3D key ring.
uint8_t* BiosData();
inline constexpr int kBiosVideoMode = 0x49;

// Sets a text mode as the BIOS does: clears the screen to blanks on
// attribute 0x07 and sets the mode byte, except that on a monochrome adapter
// every mode request leaves mode 7.
void SetVideoMode(uint8_t mode);
uint8_t VideoMode();

// Whether the emulated adapter is monochrome (--mono). Set at start.
void SetMonochromeAdapter(bool mono);
bool MonochromeAdapter();

// BIOS video function 1: cursor start and end scan lines. Start line bit 5
// (0x20) hides the cursor.
void SetCursorType(uint8_t startLine, uint8_t endLine);
bool CursorHidden();
uint8_t CursorStartLine();
uint8_t CursorEndLine();

// Hardware cursor position (0-based row and column), kept by the console.
void SetCursorPosition(int row0, int column0);
int CursorRow0();
int CursorColumn0();

// Power-on state: blank screen on attribute 0x07, mode 3 (7 on a monochrome
// adapter), empty key buffer, underline cursor at the top-left corner. The
// adapter kind is kept. (Tests and fresh runs.)
void ResetVideo();
