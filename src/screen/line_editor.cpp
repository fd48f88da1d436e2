// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/line_editor.h"

#include <algorithm>

#include "platform/bios_keys.h"
#include "platform/keyboard.h"
#include "screen/field_cells.h"
#include "screen/hebrew_keymap.h"

std::string EditLine(int right, int row, int maxLength, int hebrew, int navExit, int clear,
                     uint8_t& key) {
  right = std::clamp(right, 1, 80);
  maxLength = std::clamp(maxLength, 1, std::min(76, right));
  const int first = right - maxLength + 1;
  const bool heb = hebrew == 1;
  const bool nav = navExit == 1;

  key = ' ';
  bool done = false;

  if (clear == 1) PutFieldText(right - maxLength, row, std::string(maxLength + 1, ' '));

  int col = heb ? right : first;
  int rememberedCol = col;
  PlaceFieldCursor(col, row);

  while (key != kKeyEnter && key != kKeyEsc && !done) {
    uint8_t c = ReadKey();
    const bool extended = c == 0;
    if (extended) c = ReadKey();
    key = c;
    rememberedCol = col;

    if (!extended) {
      const bool control = c < 32;
      if (heb) {
        if (col >= first) {
          if (c == kKeyBackspace) {
            PutFieldText(col, row, "  ");
            if (col < right) ++col;
          } else if (!control) {
            PutFieldText(col, row, std::string(1, static_cast<char>(HebrewKeyMap(c))));
            --col;
          }
        }
      } else {
        if (c == kKeyBackspace) {
          if (col > first) {
            --col;
            PutFieldText(col, row, " ");
          }
        } else if (!control && col <= right) {
          PutFieldText(col, row, std::string(1, static_cast<char>(c)));
          ++col;
        }
      }
    } else {
      switch (c) {
        case kKeyPgUp:
        case kKeyPgDn:
        case kKeyUp:
        case kKeyDown:
          if (nav) done = true;
          break;
        case kKeyRight:
          if (nav)
            done = true;
          else if (col < (heb ? right : right + 1))
            ++col;
          break;
        case kKeyLeft:
          if (nav)
            done = true;
          else if (col > first)
            --col;
          break;
        case kKeyAltF1:
        case kKeyAltP:
          done = true;
          break;
        default:
          if (c >= kKeyF1 && c <= kKeyF10) done = true;
          break;
      }
    }
    PlaceFieldCursor(col, row);
  }

  std::string result = ReadFieldText(first, row, maxLength);
  if (!heb) result.resize(static_cast<std::size_t>(std::clamp(rememberedCol - first, 0, maxLength)));
  return result;
}
