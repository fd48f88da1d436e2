// SPDX-License-Identifier: GPL-3.0-or-later
// screen-png: draws a screen dump of a headless run (zorvik --keys SCRIPT
// --screen FILE --attrs) as a PNG picture, as a colour PC display shows it:
// 80 x 25 cells in DejaVu Sans Mono, each in the colours of its attribute
// byte. Used to make the pictures of the user's guide.
//
//   screen-png SCREEN_FILE OUT.png [N]     the N-th dump of the file (1 = first)
//
// A dump is 25 lines of 80 characters (UTF-8) followed by 25 lines of 160
// hexadecimal digits, the attribute byte of every cell.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// The sixteen colours of the PC's colour display.
constexpr unsigned kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void SetColour(cairo_t* cr, unsigned rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// The characters of a line of UTF-8 text, one string each.
std::vector<std::string> Characters(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(line.substr(i, n));
    i += n;
  }
  return out;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "screen-png: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return Fail("usage: screen-png SCREEN_FILE OUT.png [N]");
  const int which = argc == 4 ? std::atoi(argv[3]) : 1;
  if (which < 1) return Fail("the dump number starts at 1");
  std::ifstream in(argv[1]);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::size_t first = static_cast<std::size_t>(which - 1) * 2 * kRows;
  if (lines.size() < first + 2 * kRows)
    return Fail(std::string(argv[1]) + " holds no dump " + std::to_string(which) + " with attributes (--attrs)");

  // The cell: as wide as the font's advance, as high as its line.
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Mono 13");
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* pcr = cairo_create(probe);
  PangoLayout* layout = pango_cairo_create_layout(pcr);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "MMMMMMMMMM", -1);
  int textWidth = 0, textHeight = 0;
  pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
  // The cell is as high as the vertical line of the box drawing, so that
  // frames join from row to row; a glyph is drawn that far up.
  pango_layout_set_text(layout, "│", -1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  g_object_unref(layout);
  cairo_destroy(pcr);
  cairo_surface_destroy(probe);
  const int cellW = static_cast<int>(std::ceil(textWidth / 10.0));
  const int cellH = ink.height > 0 ? ink.height : textHeight;
  const int glyphTop = ink.height > 0 ? ink.y : 0;
  constexpr int kMargin = 8;

  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * cellW + 2 * kMargin, kRows * cellH + 2 * kMargin);
  cairo_t* cr = cairo_create(surface);
  SetColour(cr, 0);
  cairo_paint(cr);
  layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, font);
  for (int r = 0; r < kRows; ++r) {
    const std::vector<std::string> cells = Characters(lines[first + r]);
    const std::string& attrs = lines[first + kRows + r];
    for (int c = 0; c < kColumns; ++c) {
      const unsigned attr = c * 2 + 2 <= static_cast<int>(attrs.size())
                                ? static_cast<unsigned>(std::strtoul(attrs.substr(c * 2, 2).c_str(), nullptr, 16))
                                : 0x07;
      const double x = kMargin + c * cellW, y = kMargin + r * cellH;
      SetColour(cr, kPalette[(attr >> 4) & 0x07]);
      cairo_rectangle(cr, x, y, cellW, cellH);
      cairo_fill(cr);
      if (c >= static_cast<int>(cells.size()) || cells[c] == " ") continue;
      // One character a layout: the dump is already in the order seen, so
      // nothing may be reordered.
      // A letter narrower than the cell (Hebrew comes from another face)
      // stands in its middle.
      SetColour(cr, kPalette[attr & 0x0F]);
      pango_layout_set_text(layout, cells[c].c_str(), -1);
      int w = 0, h = 0;
      pango_layout_get_pixel_size(layout, &w, &h);
      cairo_move_to(cr, x + (w < cellW ? (cellW - w) / 2 : 0), y - glyphTop);
      pango_cairo_show_layout(cr, layout);
    }
  }
  g_object_unref(layout);
  pango_font_description_free(font);
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, argv[2]);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
