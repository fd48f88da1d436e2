// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/input_number.h"

#include <algorithm>
#include <string>

#include "core/amounts/parse_real.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "screen/cursor.h"
#include "screen/field_cells.h"
#include "screen/frame.h"
#include "screen/line_editor.h"
#include "screen/message_box.h"
#include "screen/window_stack.h"
#include "texts/screen_texts.h"

// Prompts for one number on a single row, repeating EditLine and ParseAmount until the text
// parses, is empty or starts with a blank, or Esc or Alt+F1 ends the entry. A misplaced comma is
// explained through ReportMisplacedComma before the next try.
void ReportMisplacedComma() {
  MessageBox(10, kSingleFrame, 3, 1, texts::input_number::kCommaHint);
}

Real48 InputNumber(int left, int top, int maxLength, uint8_t frameStyle, std::string_view prompt,
                   uint8_t& key) {
  maxLength = std::clamp(maxLength, 1, 76);
  if (frameStyle != 0) ManageWindow(kOpenWindow, frameStyle, left + 2, top + 2, left + 32, top + 2);

  Window(1, 1, 80, 25);
  const std::string_view shown = prompt.substr(0, std::min<std::size_t>(prompt.size(), 25));
  // Right-justified: a 10-character prompt starts at left + 22 and ends at left + 31.
  PutFieldText(left + 32 - static_cast<int>(shown.size()), top + 2, shown);
  SetCursor(2);

  for (;;) {
    const std::string text = EditLine(left + 3 + maxLength, top + 2, maxLength, 0, 0, 0, key);
    // Tested before parsing, so text that does not parse cannot keep the user in the loop.
    if (key == kKeyAltF1 || key == kKeyEsc) return Real48{};
    const bool empty = text.empty() || text[0] == ' ';
    const ParsedAmount parsed = ParseAmount(text);
    if (parsed.errorPosition != 0 && !empty) {
      if (parsed.misplacedComma) ReportMisplacedComma();
      continue;
    }
    SetCursor(1);
    return empty ? Real48{} : parsed.value;
  }
}
