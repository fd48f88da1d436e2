// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/date_field.h"

#include <algorithm>
#include <string>

#include "platform/bios_keys.h"
#include "platform/keyboard.h"
#include "screen/cursor.h"
#include "screen/field_cells.h"

namespace {

// Runs a keyboard editor for a two-digit day, month and year drawn on one screen row. EditDate
// copies the initial values to the caller, then loops: EditPart edits the current sub-field and
// reports through key how it ended, and EditDate uses that key to move on, move back or stop.
// These steps share one DateField, where a value of 0 takes a sub-field out of the drawing, the
// cursor columns and the editing.
constexpr int kDay = 0;
constexpr int kMonth = 1;
constexpr int kYear = 2;

// Highest first digit each sub-field accepts.
constexpr char kFirstDigitMax[3] = {'3', '1', '9'};

struct DateField {
  int left = 1;
  int top = 1;
  uint8_t value[3] = {0, 0, 0};
  // The caller's variables; EditPart writes through them only once a second digit is accepted.
  uint8_t* out[3] = {nullptr, nullptr, nullptr};
  std::string_view prompt;
  int drawnLength = 0;  // length of the line drawn last, to blank a shorter one
};

// Screen column of a sub-field's first digit: the present sub-fields stand
// three columns apart ("dd/mm/yy").
int PartColumn(const DateField& f, int part) {
  int column = f.left;
  // With day 0 and left 10, the month starts at column 10 and the year at 13.
  for (int p = 0; p < part; ++p)
    if (f.value[p] != 0) column += 3;
  return column;
}

void Draw(DateField& f) {
  std::string line;
  for (int p = kDay; p <= kYear; ++p) {
    if (f.value[p] == 0) continue;
    line.push_back(static_cast<char>('0' + f.value[p] / 10 % 10));
    line.push_back(static_cast<char>('0' + f.value[p] % 10));
    if (p != kYear) line.push_back('/');
  }
  line.push_back(' ');
  line.append(f.prompt.substr(0, std::min<std::size_t>(f.prompt.size(), 80)));
  // Measured before padding, so the next redraw compares against the real text. When the month
  // drops out, "05/07/24" becomes "05/24" and three blanks are added to cover the old tail.
  const int length = static_cast<int>(line.size());
  if (length < f.drawnLength) line.append(static_cast<std::size_t>(f.drawnLength - length), ' ');
  PutFieldText(f.left, f.top, line);
  f.drawnLength = length;
}

bool IsLeaveKey(uint8_t c) {
  return c == kKeyEsc || c == kKeyLeft || c == kKeyRight || c == kKeyUp || c == kKeyDown;
}

// Edits one sub-field, the cursor on its first digit. An absent sub-field
// returns at once and leaves key as it was.
void EditPart(DateField& f, int part, uint8_t& key) {
  if (f.value[part] == 0) return;
  const int column = PartColumn(f, part);
  // Moves past both digits and the slash written after a day or a month.
  auto finish = [&]() {
    if (part != kYear) {
      PutFieldText(column + 2, f.top, "/");
      PlaceFieldCursor(column + 3, f.top);
    } else {
      PlaceFieldCursor(column + 2, f.top);
    }
  };

  for (;;) {
    // Redrawing from the stored value brings back the digit overwritten before a Backspace.
    Draw(f);
    key = ' ';
    PlaceFieldCursor(column, f.top);

    uint8_t first = 0;
    for (;;) {
      const uint8_t c = ReadKey();
      if (IsLeaveKey(c) || c == kKeyBackspace) {
        key = c;
        return;
      }
      if (c == kKeyEnter) {
        key = c;
        finish();
        return;
      }
      if (c >= '0' && c <= kFirstDigitMax[part]) {
        first = c;
        break;
      }
    }
    PutFieldText(column, f.top, std::string(1, static_cast<char>(first)));
    PlaceFieldCursor(column + 1, f.top);

    for (;;) {
      const uint8_t c = ReadKey();
      // Leaving after one digit discards it: the stored value and the caller's variable change
      // only on the second digit.
      if (IsLeaveKey(c)) {
        key = c;
        return;
      }
      if (c == kKeyBackspace) break;  // start the sub-field again
      if (c == kKeyEnter) {
        key = c;
        finish();
        return;
      }
      if (c >= '0' && c <= '9') {
        PutFieldText(column + 1, f.top, std::string(1, static_cast<char>(c)));
        // '1' then '2' gives 10 * 1 + 2 = 12; the largest result, 99, fits the byte.
        f.value[part] = static_cast<uint8_t>(10 * (first - '0') + (c - '0'));
        *f.out[part] = f.value[part];
        key = c;
        finish();
        return;
      }
    }
  }
}

}  // namespace

void EditDate(int left, int top, uint8_t day, uint8_t month, uint8_t year, uint8_t& dayOut,
              uint8_t& monthOut, uint8_t& yearOut, std::string_view prompt, uint8_t& key) {
  DateField f;
  f.left = left;
  f.top = top;
  f.value[kDay] = day;
  f.value[kMonth] = month;
  f.value[kYear] = year;
  f.out[kDay] = &dayOut;
  f.out[kMonth] = &monthOut;
  f.out[kYear] = &yearOut;
  f.prompt = prompt;
  dayOut = day;
  monthOut = month;
  yearOut = year;

  SetCursor(2);
  PlaceFieldCursor(left, top);
  Draw(f);

  int current = kDay;
  key = ' ';
  bool exhausted = false;
  while (key != kKeyEsc && key != kKeyUp && key != kKeyDown && !exhausted) {
    EditPart(f, current, key);
    if (key == kKeyBackspace) key = kKeyLeft;
    if (key == kKeyLeft) {
      int previous = current - 1;
      while (previous >= kDay && f.value[previous] == 0) --previous;
      // With no present sub-field to the left, current stays and the loop edits it again.
      if (previous >= kDay) {
        current = previous;
        PlaceFieldCursor(PartColumn(f, current), top);
        Draw(f);
      }
    } else if (key == kKeyRight) {
      // An absent sub-field leaves key at Right, so this branch runs again and steps over it until
      // a present one or the end.
      if (current == kYear) {
        exhausted = true;
      } else {
        ++current;
        PlaceFieldCursor(PartColumn(f, current), top);
        Draw(f);
      }
    } else if (key != kKeyEsc && key != kKeyUp && key != kKeyDown) {
      // Enter, a digit, or the initial blank left by an absent sub-field leads here; with all
      // three absent the loop therefore ends without reading a key.
      if (current == kYear)
        exhausted = true;
      else
        ++current;
    }
  }
  SetCursor(1);
}
