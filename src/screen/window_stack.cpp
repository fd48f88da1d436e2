// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/window_stack.h"

#include <cstring>

#include "platform/console.h"
#include "screen/colours.h"

// Keeps nested pop-up windows by copying the video memory and the text window's corners into a
// fixed array when one opens, and copying them back when it closes. ManageWindow changes the level
// first, then the colours, and only then opens, so that a frame is drawn in the new level's
// colours. The level and the number of saved screens are counted apart and can differ.
SavedScreen WindowStack[kWindowStackSize];
uint8_t StackDepth = 0;
uint8_t WindowLevel = 0;
uint8_t WindowBackground = 0;

namespace {

void TakeLevelColours() {
  if (!IsColourDisplay() || WindowLevel == 0) return;  // level 0 keeps the colours
  // Levels 1 to 10 use entries 0 to 9; a higher level assigned from outside also gets entry 9.
  const int index = (WindowLevel > 10 ? 10 : WindowLevel) - 1;
  WindowBackground = WindowBackgrounds[index];
  TextColor(WindowForegrounds[index]);
  TextBackground(WindowBackground);
}

void OpenWindow(uint8_t frameStyle, int left, int top, int right, int bottom) {
  if (StackDepth >= kWindowStackSize) return;
  ++StackDepth;
  SavedScreen& saved = WindowStack[StackDepth - 1];
  std::memcpy(saved.screen, VideoMemory(), kVideoBytes);
  saved.windowLeft = static_cast<uint8_t>(WindowLeft() - 1);
  saved.windowTop = static_cast<uint8_t>(WindowTop() - 1);
  saved.windowRight = static_cast<uint8_t>(WindowRight() - 1);
  saved.windowBottom = static_cast<uint8_t>(WindowBottom() - 1);
  // The frame lies outside the content area, so the text window is widened to the whole screen
  // before it is drawn.
  Window(1, 1, kScreenColumns, kScreenRows);
  if (frameStyle != 0) DrawFrame(left - 1, top - 1, right + 2, bottom + 1, frameStyle);
  Window(left, top, right, bottom);
}

void CloseWindow() {
  if (StackDepth == 0) return;
  const SavedScreen& saved = WindowStack[StackDepth - 1];
  std::memcpy(VideoMemory(), saved.screen, kVideoBytes);
  Window(saved.windowLeft + 1, saved.windowTop + 1, saved.windowRight + 1,
         saved.windowBottom + 1);
  --StackDepth;
}

}  // namespace

void ManageWindow(uint8_t action, uint8_t frameStyle, int left, int top, int right, int bottom) {
  if (action == kOpenWindow && WindowLevel < 10)
    ++WindowLevel;
  else if (WindowLevel > 0)
    --WindowLevel;
  TakeLevelColours();
  if (action == kOpenWindow)
    OpenWindow(frameStyle, left, top, right, bottom);
  else
    CloseWindow();
}

void ResetWindowStack() {
  StackDepth = 0;
  WindowLevel = 0;
  WindowBackground = 0;
}
