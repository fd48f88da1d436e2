// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer paging over any HELP.DOC: any bytes, any number and
// length of lines, any page asked for, any paging keys (PgUp, PgDn, Alt+P
// printing the file, S/F/K at the stop question, Esc).
//
// Checks: afterwards the screen, the text window, the text colours, the
// cursor and WindowLevel are as before the call.
//
// Input: byte 0 the page asked for, byte 1 the number of keys (0..31), then
// that many key bytes, then the help file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_books.h"
#include "platform/console.h"
#include "platform/headless/headless.h"
#include "platform/video.h"
#include "screen/help_viewer.h"
#include "screen/window_stack.h"

namespace {

const ScriptKey kHelpKeys[] = {
    {0, 73},     {0, 81},     {0, 73},   {0, 81},  {0, 81},  // PgUp PgDn
    {27, 0x01},  {0, 25},                                    // Esc, Alt+P
    {'S', 0x1F}, {'s', 0x1F}, {'F', 0x21}, {'f', 0x21}, {'K', 0x25},
    {13, 0x1C},  {0, 72},     {0, 80},   {0, 71},  {0, 79},  {0, 104}, {' ', 0x39},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint16_t page = data[0] < 200 ? data[0] : static_cast<uint16_t>(data[0] * 250);
  size_t keys = data[1] % 32;
  if (keys > size - 2) keys = size - 2;
  KeyScript script;
  for (size_t i = 0; i < keys; ++i) {
    ScriptStep step;
    step.keys.push_back(kHelpKeys[data[2 + i] % (sizeof kHelpKeys / sizeof kHelpKeys[0])]);
    script.steps.push_back(step);
  }
  const std::string help(reinterpret_cast<const char*>(data + 2 + keys), size - 2 - keys);

  ClearFuzzBooks();
  WriteFuzzFile("HELP.DOC", help);
  StartFuzzRun(script, 100);
  ResetWindowStack();
  // A screen beneath with a window of its own, as a caller has.
  TextColor(14);
  TextBackground(1);
  ClrScr();
  Write("\x80\x81\x82 ZORVIK");
  Window(10, 5, 70, 20);
  GotoXY(3, 4);
  const uint8_t level = WindowLevel;
  const uint8_t attr = TextAttr();
  const int window[4] = {WindowLeft(), WindowTop(), WindowRight(), WindowBottom()};
  const int x = WhereX(), y = WhereY();
  const ScreenSnapshot before = TakeSnapshot();

  ShowHelp(page);

  const ScreenSnapshot after = TakeSnapshot();
  if (std::memcmp(&before, &after, sizeof before) != 0) FuzzFailure("the help viewer left the screen changed");
  if (WindowLevel != level) FuzzFailure("the help viewer left WindowLevel changed");
  if (TextAttr() != attr) FuzzFailure("the help viewer left the colours changed");
  if (WindowLeft() != window[0] || WindowTop() != window[1] || WindowRight() != window[2] ||
      WindowBottom() != window[3])
    FuzzFailure("the help viewer left the text window changed");
  if (WhereX() != x || WhereY() != y) FuzzFailure("the help viewer left the cursor moved");
  EndFuzzRun();
  return 0;
}
