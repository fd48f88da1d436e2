// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/amounts/text_helpers.h"

#include "platform/cp862.h"

namespace {

// Month names in visual order, as they appear on the screen.
constexpr std::string_view kMonthNames[12] = {
    "ראוני"_cp,  // 1
    "ראורבפ"_cp,  // 2
    "ץרמ"_cp,  // 3
    "לירפא"_cp,  // 4
    "יאמ"_cp,  // 5
    "ינוי"_cp,  // 6
    "ילוי"_cp,  // 7
    "טסוגוא"_cp,  // 8
    "רבמטפס"_cp,  // 9
    "רבוטקוא"_cp,  // 10
    "רבמבונ"_cp,  // 11
    "רבמצד"_cp,  // 12
};

}  // namespace

std::string PadLeft(std::string_view text, int width) {
  if (width > 255) width = 255;  // the longest text the program keeps
  std::string out;
  const int length = static_cast<int>(text.size());
  if (length < width) out.assign(static_cast<size_t>(width - length), ' ');
  out += text;
  return out;
}

void MonthName(int month, std::string& dest) {
  if (month >= 1 && month <= 12) dest = kMonthNames[month - 1];
}

std::string_view MonthName(int month) {
  if (month >= 1 && month <= 12) return kMonthNames[month - 1];
  return {};
}
