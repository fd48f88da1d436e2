// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a printout into a PDF with cairo and pango.
#include "printout/printout_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/cp862.h"
#include "printout/text_layout.h"

namespace {

constexpr double kA4Width = 595.2756;   // points
constexpr double kA4Height = 841.8898;
constexpr double kMargin = 28.8;        // 0.4 inch
constexpr double kPaperWidthInches = 8.0;  // the print width of an 80-column printer
constexpr double kLineHeight = 12;  // points: a line of 1/6 inch, the height of a frame glyph
constexpr double kOverlap = 0.08;   // points a frame glyph reaches into its neighbours
// Monospaced faces with box drawing first; the Hebrew letters come from the
// first face that has them.
constexpr const char* kFontFamilies =
    "DejaVu Sans Mono,DejaVu Sans,Noto Sans Mono,Noto Sans Hebrew,Liberation Mono,FreeMono,monospace";

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// One character shaped once and drawn wherever it occurs.
struct Glyph {
  PangoLayout* layout = nullptr;
  double width = 0;     // natural advance (points)
  double baseline = 0;  // from the top of the layout (points)
};

struct Renderer {
  cairo_t* cr = nullptr;
  PangoContext* context = nullptr;
  double fontSize = 10;
  double baseline = 0;  // of the monospaced face, from the top of a line
  std::array<Glyph, 512> glyphs{};  // by byte, normal then bold
  std::string warning;
};

// The printout's text is in visual order already: laid out left to right.
PangoLayout* NewLayout(Renderer& r, const std::string& utf8, bool bold, double size) {
  return NewTextLayout(r.context, kFontFamilies, utf8, size, bold, false);
}

double LayoutWidth(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

double LayoutHeight(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return static_cast<double>(logical.height) / PANGO_SCALE;
}

double LayoutBaseline(PangoLayout* layout) {
  return static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
}

// Picks the font size at which a line of the monospaced face is exactly one
// line of 1/6 inch high, so that vertical frame lines join between lines.
void ChooseFontSize(Renderer& r) {
  const double trial = 10;
  PangoLayout* probe = NewLayout(r, "\u2502", false, trial);
  double height = LayoutHeight(probe);
  g_object_unref(probe);
  r.fontSize = height > 0 ? trial * kLineHeight / height : trial;
  probe = NewLayout(r, "\u2502", false, r.fontSize);
  r.baseline = LayoutBaseline(probe);
  g_object_unref(probe);
}

const Glyph& GlyphOf(Renderer& r, unsigned char byte, bool bold) {
  Glyph& g = r.glyphs[byte + (bold ? 256 : 0)];
  if (g.layout) return g;
  char c = static_cast<char>(byte);
  g.layout = NewLayout(r, cp862::ToUtf8(std::string_view(&c, 1)), bold, r.fontSize);
  g.width = LayoutWidth(g.layout);
  g.baseline = LayoutBaseline(g.layout);
  if (pango_layout_get_unknown_glyphs_count(g.layout) > 0 && r.warning.empty()) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "no installed font has the character U+%04X; install fonts-dejavu-core",
                  static_cast<unsigned>(cp862::kGlyph[byte]));
    r.warning = text;
  }
  return g;
}

bool FillsCell(unsigned char byte) {
  char32_t cp = cp862::kGlyph[byte];
  return cp >= 0x2500 && cp <= 0x259F;  // box drawing, blocks and shades
}

void DrawRun(Renderer& r, const PrintRun& run, double top) {
  const double unit = 72.0 / kPrintUnitsPerInchX;
  const double cell = run.pitch * unit;
  for (std::size_t k = 0; k < run.bytes.size(); ++k) {
    unsigned char byte = static_cast<unsigned char>(run.bytes[k]);
    double left = (run.x + static_cast<double>(k) * run.pitch) * unit;
    if (byte == ' ' || byte == 0xFF) continue;
    const Glyph& g = GlyphOf(r, byte, run.emphasised);
    if (g.width <= 0) continue;
    double sx;
    double sy = 1;
    double x;
    if (FillsCell(byte)) {
      // Frames fill their cell and reach a hair into the next one, so that
      // no seam shows where two cells meet.
      sx = (cell + 2 * kOverlap) / g.width;
      sy = (kLineHeight + 2 * kOverlap) / kLineHeight;
      x = left - kOverlap;
    } else {
      // Letters keep their shape unless the cell is too narrow for them;
      // double width stretches them as the printer does.
      double single = run.doubleWidth ? cell / 2 : cell;
      sx = std::min(1.0, single / g.width) * (run.doubleWidth ? 2 : 1);
      x = left + (cell - g.width * sx) / 2;
    }
    cairo_save(r.cr);
    cairo_translate(r.cr, x, top + kLineHeight / 2);
    cairo_scale(r.cr, sx, sy);
    cairo_translate(r.cr, 0, r.baseline - g.baseline - kLineHeight / 2);
    pango_cairo_show_layout(r.cr, g.layout);
    cairo_restore(r.cr);
  }
  if (run.underline && !run.bytes.empty()) {
    double left = run.x * unit;
    double y = top + r.baseline + 1.5;
    cairo_set_line_width(r.cr, 0.6);
    cairo_move_to(r.cr, left, y);
    cairo_line_to(r.cr, left + cell * static_cast<double>(run.bytes.size()), y);
    cairo_stroke(r.cr);
  }
}

}  // namespace

// Fontconfig keeps a few blocks of its own for the life of the process; in
// sanitizer builds the leak checker is told they are not ours.
#if defined(__SANITIZE_ADDRESS__)
#define ZORVIK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVIK_LEAK_CHECKED 1
#endif
#endif
#ifdef ZORVIK_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

PdfResult RenderPrintoutPdf(const Printout& printout, std::string_view title) {
  PdfResult result;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendToString, &result.pdf, kA4Width, kA4Height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    result.error = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return result;
  }
  std::string titleText(title);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, titleText.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "zorvik-print");

  Renderer r;
  r.cr = cairo_create(surface);
  // A font map of our own, so that everything fonts hold can be let go
  // at the end.
  PangoFontMap* fontMap = pango_cairo_font_map_new();
  r.context = pango_font_map_create_context(fontMap);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(r.context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(r.context, 72);  // font sizes in points
  pango_context_set_round_glyph_positions(r.context, FALSE);
  pango_context_set_base_dir(r.context, PANGO_DIRECTION_LTR);
  ChooseFontSize(r);

  // One scale for the whole document: the widest line and the longest form
  // fit inside the margins of an A4 sheet.
  double widthInches = std::max(kPaperWidthInches,
                                static_cast<double>(PrintoutWidth(printout)) / kPrintUnitsPerInchX);
  int longest = kPrintDefaultPageLength;
  for (const PrintPage& page : printout.pages) longest = std::max(longest, page.length);
  double heightInches = static_cast<double>(longest) / kPrintUnitsPerInchY;
  double scale = std::min((kA4Width - 2 * kMargin) / (widthInches * 72),
                          (kA4Height - 2 * kMargin) / (heightInches * 72));
  double originX = (kA4Width - widthInches * 72 * scale) / 2;
  double originY = kMargin;

  for (const PrintPage& page : printout.pages) {
    cairo_save(r.cr);
    cairo_translate(r.cr, originX, originY);
    cairo_scale(r.cr, scale, scale);
    cairo_set_source_rgb(r.cr, 0, 0, 0);
    for (const PrintLine& line : page.lines) {
      double top = line.y * 72.0 / kPrintUnitsPerInchY;
      for (const PrintRun& run : line.runs) DrawRun(r, run, top);
    }
    cairo_restore(r.cr);
    cairo_show_page(r.cr);
    ++result.pages;
  }
  if (result.pages == 0) {
    cairo_show_page(r.cr);
    result.pages = 1;
  }

  for (Glyph& g : r.glyphs)
    if (g.layout) g_object_unref(g.layout);
  g_object_unref(r.context);
  g_object_unref(fontMap);
  cairo_destroy(r.cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    result.error = cairo_status_to_string(status);
    result.pdf.clear();
    return result;
  }
  result.ok = true;
  result.warning = r.warning;
  return result;
}
