// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/introduction.h"

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/cursor.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// Shows a fixed set of text lines in a framed window until a key is pressed, then closes the
// window. Each line carries its own screen position, so frame and table have to change together.
struct IntroductionLine {
  int column;
  int row;
  std::string_view text;
};

constexpr IntroductionLine kLines[] = {
    {2, 7, texts::introduction::kLines0},
    {2, 8, texts::introduction::kLines1},
    {2, 9, texts::introduction::kLines2},
    {2, 10, texts::introduction::kLines3},
    {2, 11, texts::introduction::kLines4},
    {2, 12, texts::introduction::kLines5},
    {2, 13, texts::introduction::kLines6},
    {2, 14, texts::introduction::kLines7},
    {3, 16, texts::introduction::kLines8},
};

}  // namespace

void ShowIntroduction() {
  WindowLevel = 2;
  ManageWindow(kOpenWindow, kDoubleFrame, 2, 6, 77, 17);
  // Back to full-screen coordinates: the rows 7 to 16 in kLines count from the screen's top, not
  // the frame's.
  Window(1, 1, 80, 25);
  // Drops keys typed ahead, which would otherwise end the wait at once.
  FlushKeyboard();
  SetCursor(1);
  for (const IntroductionLine& line : kLines) {
    GotoXY(line.column, line.row);
    Write(line.text);
  }
  WaitForKey();
  LastKey = ReadKeyCode();
  FlushKeyboard();
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  WindowLevel = 0;
}
