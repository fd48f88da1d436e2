// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/line_editor.h"

#include <algorithm>

#include "platform/bios_keys.h"
#include "platform/keyboard.h"
#include "screen/field_cells.h"
#include "screen/hebrew_keymap.h"

namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The keys that write themselves right after a digit, so that 12.5, 1,200,
// 12/05, 03-1234567 and 10:30 can be typed in Hebrew text.
bool IsNumberSeparator(uint8_t c) { return c == '.' || c == ',' || c == '/' || c == '-' || c == ':'; }

uint8_t CellAt(int column, int row) { return static_cast<uint8_t>(ReadFieldText(column, row, 1)[0]); }

// The number that starts at `column` and runs to the right: digits, and
// separators that stand between digits (a number reads left to right even
// in Hebrew text). Returns its last column; column - 1 when there is none.
int NumberEnd(int column, int right, int row) {
  int c = column;
  while (c <= right) {
    const uint8_t cell = CellAt(c, row);
    if (IsDigit(cell) || (IsNumberSeparator(cell) && c < right && IsDigit(CellAt(c + 1, row)) && c > column))
      ++c;
    else
      break;
  }
  return c - 1;
}

// Hebrew mode, a digit typed at `col`. Text grows to the left, but a number
// reads left to right: a digit typed just left of a number (the number
// typed so far, or one already in the text) is added at the number's right
// end, the number moving one cell left. A separator typed right after the
// number stands left of it until a digit follows it, and then joins it
// ("12." shows as .12, as a right-to-left line lays it out; "12.5" as
// 12.5). Anything else starts a new number.
void TypeDigit(int col, int right, int row, uint8_t digit) {
  std::string number;
  int end = col;
  if (col < right && IsDigit(CellAt(col + 1, row))) {
    end = NumberEnd(col + 1, right, row);
    number = ReadFieldText(col + 1, row, end - col);
  } else if (col + 1 < right && IsNumberSeparator(CellAt(col + 1, row)) && IsDigit(CellAt(col + 2, row))) {
    end = NumberEnd(col + 2, right, row);
    number = ReadFieldText(col + 2, row, end - col - 1);
    number += static_cast<char>(CellAt(col + 1, row));
  }
  number += static_cast<char>(digit);
  PutFieldText(end - static_cast<int>(number.size()) + 1, row, number);
}

// Hebrew mode, Backspace with a number right of the cursor: its last digit
// as it reads (the rightmost) goes, the rest moving one cell right.
void EraseNumberDigit(int col, int right, int row) {
  const int end = NumberEnd(col + 1, right, row);
  std::string kept = ReadFieldText(col + 1, row, end - col - 1);
  // A separator left last stands left of the number again.
  if (!kept.empty() && IsNumberSeparator(static_cast<uint8_t>(kept.back()))) {
    kept.insert(kept.begin(), kept.back());
    kept.pop_back();
  }
  PutFieldText(col + 1, row, " " + kept);
}

}  // namespace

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
          if (c == kKeyBackspace && col < right && IsDigit(CellAt(col + 1, row))) {
            EraseNumberDigit(col, right, row);
            ++col;
          } else if (c == kKeyBackspace) {
            PutFieldText(col, row, "  ");
            if (col < right) ++col;
          } else if (IsDigit(c)) {
            TypeDigit(col, right, row, c);
            --col;
          } else if (IsNumberSeparator(c) && col < right && IsDigit(CellAt(col + 1, row))) {
            PutFieldText(col, row, std::string(1, static_cast<char>(c)));
            --col;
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
