// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/text_layout.h"

// Fits a text into a fixed-width field; RightAligned only supplies a new string for
// RightAlignedInto to fill.
std::string RightAligned(std::string_view text, int width) {
  std::string field;
  RightAlignedInto(field, text, width);
  return field;
}

void RightAlignedInto(std::string& field, std::string_view text, int width) {
  field.clear();
  if (width <= 0) return;
  if (text.size() > static_cast<std::size_t>(width)) text = text.substr(0, width);
  // The cut above keeps this difference from going below zero: 3 characters in width 5 get 2
  // blanks.
  field.assign(width - text.size(), ' ');
  field += text;
}
