// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/amounts/text_helpers.h"

#include "texts/amounts_texts.h"

namespace {

// Month names in visual order, as they appear on the screen.
constexpr std::string_view kMonthNames[12] = {
    texts::text_helpers::kMonthNames0,  // 1
    texts::text_helpers::kMonthNames1,  // 2
    texts::text_helpers::kMonthNames2,  // 3
    texts::text_helpers::kMonthNames3,  // 4
    texts::text_helpers::kMonthNames4,  // 5
    texts::text_helpers::kMonthNames5,  // 6
    texts::text_helpers::kMonthNames6,  // 7
    texts::text_helpers::kMonthNames7,  // 8
    texts::text_helpers::kMonthNames8,  // 9
    texts::text_helpers::kMonthNames9,  // 10
    texts::text_helpers::kMonthNames10,  // 11
    texts::text_helpers::kMonthNames11,  // 12
};

}  // namespace

// Blanks are added only when the text is shorter than the width: a text of 3 characters gets 2
// blanks at width 5 and none at width 2, 0 or below.
std::string PadLeft(std::string_view text, int width) {
  if (width > 255) width = 255;  // the longest text the program keeps
  std::string out;
  const int length = static_cast<int>(text.size());
  // Without the test a negative width - length would turn into a huge size_t.
  if (length < width) out.assign(static_cast<size_t>(width - length), ' ');
  out += text;
  return out;
}

void MonthName(int month, std::string& dest) {
  // The table starts at 0, so month 1 takes entry 0 and month 12 entry 11; the test keeps 0 and 13
  // from reading outside it.
  if (month >= 1 && month <= 12) dest = kMonthNames[month - 1];
}

std::string_view MonthName(int month) {
  if (month >= 1 && month <= 12) return kMonthNames[month - 1];
  return {};
}
