#include "screen/text_layout.h"

std::string RightAligned(std::string_view text, int width) {
  if (width <= 0) return {};
  if (text.size() > static_cast<std::size_t>(width)) text = text.substr(0, width);
  std::string field(width - text.size(), ' ');
  field += text;
  return field;
}
