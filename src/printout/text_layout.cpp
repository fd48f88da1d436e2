// SPDX-License-Identifier: GPL-3.0-or-later
#include "printout/text_layout.h"

// Builds the layout in one pass: the font is parsed from the family list, given size and weight,
// set on the layout and freed, then direction and text follow.
PangoLayout* NewTextLayout(PangoContext* context, const char* families, const std::string& utf8, double size,
                           bool bold, bool autoDir) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string(families);
  // An absolute size counts in 1/PANGO_SCALE device units: 10 becomes 10240, whatever the
  // context's resolution.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_auto_dir(layout, autoDir ? TRUE : FALSE);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}
