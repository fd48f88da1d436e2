// SPDX-License-Identifier: GPL-3.0-or-later
// The window stack: every pop-up window saves the whole text screen when it
// opens and puts it back when it closes, so windows nest strictly.
#pragma once

#include <cstdint>

#include "platform/video.h"
#include "screen/frame.h"

// One saved screen: the text window current at the open (corners counted
// from 0) and a copy of the whole video memory (4001 bytes).
struct SavedScreen {
  uint8_t windowLeft = 0;
  uint8_t windowTop = 0;
  uint8_t windowRight = 0;
  uint8_t windowBottom = 0;
  uint8_t screen[kVideoBytes] = {};
};

inline constexpr int kWindowStackSize = 10;

// Entries numbered 1..10 live at WindowStack[0..9]; entry StackDepth
// (WindowStack[StackDepth - 1]) is the top.
extern SavedScreen WindowStack[kWindowStackSize];
extern uint8_t StackDepth;  // 0..10, entries in use

// Nesting level that selects the window colours, 0..10. Callers may assign
// it directly (the introduction screen does).
extern uint8_t WindowLevel;

// The background colour that ManageWindow set last (colour displays only).
extern uint8_t WindowBackground;

inline constexpr uint8_t kOpenWindow = 1;
inline constexpr uint8_t kCloseWindow = 2;

// action 1 opens a window whose content area is columns left..right, rows
// top..bottom (1-based screen coordinates), framed when frameStyle is 1 or 2:
// the frame runs from column left - 1 to right + 2 and from row top - 1 to
// bottom + 1, leaving a blank column right + 1; its interior is cleared in
// the level's colours. Without a frame nothing is cleared. Afterwards the
// text window is the content area with the cursor at its top-left.
// Any other action closes the top window: the screen and the text window
// become what they were at the matching open (the other arguments are then
// ignored; callers pass 0, 1, 1, 80, 25).
// Every open raises WindowLevel (to at most 10, an open at 10 lowers it to
// 9), every close lowers it; on a colour display the text colours become
// those of the new level. At most 10 windows are saved; an open beyond that
// only changes the level and colours.
void ManageWindow(uint8_t action, uint8_t frameStyle, int left, int top, int right, int bottom);

// Back to the start-up state: no window saved, level 0 (tests and fresh
// runs in one process).
void ResetWindowStack();
