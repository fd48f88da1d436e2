// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/chart/chart_draw.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/amounts/text_helpers.h"
#include "core/reports/report_arithmetic.h"
#include "printout/text_layout.h"
#include "tools/chart/chart_text.h"

namespace {

constexpr double kW = kChartPageWidth;
constexpr double kH = kChartPageHeight;
constexpr double kMargin = 30;
constexpr const char* kFont = "DejaVu Sans";
constexpr uint32_t kGridColour = 0xDDDDDD;
constexpr uint32_t kAxisColour = 0x333333;
constexpr uint32_t kTextColour = 0x000000;

enum class Align : uint8_t { Left, Centre, Right };

struct Canvas {
  cairo_t* cr = nullptr;
  PangoContext* context = nullptr;
  std::string warning;
};

void SetColour(cairo_t* cr, uint32_t rgb, double alpha = 1.0) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                        alpha);
}

// A colour mixed with white: the linked figures behind the nominal ones.
uint32_t Tint(uint32_t rgb) {
  auto mix = [](uint32_t c) { return static_cast<uint32_t>(c + (255 - c) * 0.6); };
  return (mix((rgb >> 16) & 0xFF) << 16) | (mix((rgb >> 8) & 0xFF) << 8) | mix(rgb & 0xFF);
}

// Draws a laid-out line with its top left at (x, y), one run of glyphs (a
// stretch of one direction and font) at a time, from left to right, each
// glyph given the letters it stands for: a right-to-left run goes with its
// text in the order drawn, so that a PDF's text reads back as the words
// drawn (copied, searched), with no break inside a word.
void ShowLayout(cairo_t* cr, PangoLayout* layout, double x, double y) {
  const char* text = pango_layout_get_text(layout);
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string drawn;
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    if (run == nullptr) continue;
    PangoRectangle logical;
    pango_layout_iter_get_run_extents(iter, nullptr, &logical);
    const double baseline = y + static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
    double at = x + static_cast<double>(logical.x) / PANGO_SCALE;
    const PangoGlyphString* g = run->glyphs;
    const int length = run->item->length;
    const char* runText = text + run->item->offset;
    // Where the cluster that starts at byte `start` ends.
    auto clusterEnd = [&](int start) {
      int end = length;
      for (int k = 0; k < g->num_glyphs; ++k)
        if (g->log_clusters[k] > start && g->log_clusters[k] < end) end = g->log_clusters[k];
      return end;
    };
    glyphs.clear();
    clusters.clear();
    drawn.clear();
    for (int i = 0; i < g->num_glyphs;) {
      const int start = g->log_clusters[i];
      int count = 0;
      for (; i < g->num_glyphs && g->log_clusters[i] == start; ++i) {
        const PangoGlyphInfo& info = g->glyphs[i];
        if (info.glyph != PANGO_GLYPH_EMPTY && (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0) {
          glyphs.push_back(cairo_glyph_t{info.glyph, at + static_cast<double>(info.geometry.x_offset) / PANGO_SCALE,
                                         baseline + static_cast<double>(info.geometry.y_offset) / PANGO_SCALE});
          ++count;
        }
        at += static_cast<double>(info.geometry.width) / PANGO_SCALE;
      }
      const int end = clusterEnd(start);
      drawn.append(runText + start, static_cast<size_t>(end - start));
      clusters.push_back(cairo_text_cluster_t{end - start, count});
    }
    if (glyphs.empty()) continue;
    cairo_set_scaled_font(cr, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font)));
    cairo_show_text_glyphs(cr, drawn.data(), static_cast<int>(drawn.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                           static_cast<cairo_text_cluster_flags_t>(0));
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
}

// Draws one line of text with its reference point at (x, y) = the top of
// the line at the left, centre or right of the text. Hebrew text is laid out
// right to left (pango takes the direction from the first strong letter).
// Returns the width drawn.
double Text(Canvas& c, const std::string& utf8, double x, double y, double size, Align align, bool bold = false,
            uint32_t colour = kTextColour) {
  PangoLayout* layout = NewTextLayout(c.context, kFont, utf8, size, bold, true);
  if (pango_layout_get_unknown_glyphs_count(layout) > 0 && c.warning.empty())
    c.warning = "no installed font has every character of \"" + utf8 + "\"; install fonts-dejavu-core";
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double width = static_cast<double>(logical.width) / PANGO_SCALE;
  double left = x;
  if (align == Align::Centre) left = x - width / 2;
  if (align == Align::Right) left = x - width;
  SetColour(c.cr, colour);
  ShowLayout(c.cr, layout, left, y);
  g_object_unref(layout);
  return width;
}

void Rect(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t colour) {
  SetColour(cr, colour);
  cairo_rectangle(cr, std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
  cairo_fill(cr);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t colour, double width) {
  SetColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// A bar's width in its slot: a share of it, between the thinnest line a
// printer draws and a width that still reads as a bar, not a wall.
double BarWidth(double slot, double share) { return std::clamp(slot * share, kChartBarMinWidth, kChartBarMaxWidth); }

// A round step for an axis from 0 to `span` with about `ticks` steps.
double NiceStep(double span, int ticks) {
  if (span <= 0) return 1;
  const double raw = span / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

// A vertical scale: value v at pixel y.
struct Scale {
  double top = 0, bottom = 0;  // points
  double high = 1, low = 0;    // values at top and bottom
  double Y(double v) const { return bottom - (v - low) / (high - low) * (bottom - top); }
};

// A scale over [low, high] (low <= 0 <= high) widened to round steps.
Scale MakeScale(double low, double high, double top, double bottom, double& step) {
  if (high <= low) high = low + 1;
  step = NiceStep(high - low, 6);
  Scale s;
  s.top = top;
  s.bottom = bottom;
  s.low = std::floor(low / step) * step;
  s.high = std::ceil(high / step) * step;
  if (s.high <= s.low) s.high = s.low + step;
  return s;
}

// Grid lines and their labels on the left of a plot.
void YAxis(Canvas& c, const Scale& s, double step, double left, double right, int decimals,
           const std::string& suffix = "") {
  for (double v = s.low; v <= s.high + step / 2; v += step) {
    const double y = s.Y(v);
    Line(c.cr, left, y, right, y, std::fabs(v) < step / 2 ? kAxisColour : kGridColour,
         std::fabs(v) < step / 2 ? 0.9 : 0.5);
    const double shown = std::fabs(v) < step / 2 ? 0.0 : v;
    Text(c, AmountText(shown, decimals) + suffix, left - 4, y - 5, 8, Align::Right);
  }
}

// A forecast bar: a light tint of its colour crossed by diagonal strokes of
// the colour itself, so that it never reads as a booked figure.
void HatchedRect(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t colour) {
  Rect(cr, x0, y0, x1, y1, Tint(colour));
  const double left = std::min(x0, x1), right = std::max(x0, x1);
  const double top = std::min(y0, y1), bottom = std::max(y0, y1);
  cairo_save(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  SetColour(cr, colour);
  cairo_set_line_width(cr, 0.8);
  for (double x = left - (bottom - top); x < right; x += 4) {
    cairo_move_to(cr, x, bottom);
    cairo_line_to(cr, x + (bottom - top), top);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A legend entry laid out from the right, as it reads: the swatch, then its
// label to its left. Returns where the next entry ends.
double LegendEntry(Canvas& c, double right, double y, uint32_t colour, const std::string& label, bool line = false,
                   bool dashed = false) {
  const double sx = right - 12;
  const double w = Text(c, label, sx - 4, y, 10, Align::Right);
  if (line) {
    if (dashed) {
      const double dash[] = {3, 2};
      cairo_set_dash(c.cr, dash, 2, 0);
    }
    Line(c.cr, sx, y + 6.5, sx + 12, y + 6.5, colour, 1.6);
    cairo_set_dash(c.cr, nullptr, 0, 0);
  } else {
    Rect(c.cr, sx, y + 2, sx + 12, y + 11, colour);
  }
  return sx - 4 - w - 16;
}

void Heading(Canvas& c, const ChartData& data) {
  Text(c, ChartTitle(data), kW - kMargin, 16, 17, Align::Right, true);
  Text(c, ChartSubtitle(data), kW - kMargin, 40, 10.5, Align::Right);
}

// The slots of a time axis: month or year labels below the plot.
struct TimeAxis {
  double left = 0, right = 0;
  int count = 0;
  double Slot() const { return (right - left) / count; }
  double Centre(int i) const { return left + (i + 0.5) * Slot(); }
};

void TimeLabels(Canvas& c, const ChartData& data, const TimeAxis& axis, double y) {
  const bool years = data.request.kind == ChartKind::Years;
  const int n = axis.count;
  if (years) {
    const int every = std::max(1, static_cast<int>(std::ceil(n * 30.0 / (axis.right - axis.left))));
    for (int i = 0; i < n; i += every) Text(c, data.points[i].label, axis.Centre(i), y, 8, Align::Centre);
    return;
  }
  if (n <= 24) {
    // Each month: its number and the year's last two digits.
    const int every = std::max(1, static_cast<int>(std::ceil(n * 34.0 / (axis.right - axis.left))));
    for (int i = 0; i < n; i += every) {
      const std::string& l = data.points[i].label;  // YYYY-MM
      Text(c, std::to_string(std::stoi(l.substr(5, 2))) + "/" + l.substr(2, 2), axis.Centre(i), y, 8, Align::Centre);
    }
    return;
  }
  // Long ranges: a tick at each January, the year beside it.
  int years_ = 0;
  for (const ChartPoint& p : data.points) years_ += p.label.compare(5, 2, "01") == 0;
  const int every = std::max(1, static_cast<int>(std::ceil(years_ * 30.0 / (axis.right - axis.left))));
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (data.points[i].label.compare(5, 2, "01") != 0) continue;
    const double x = axis.left + i * axis.Slot();
    Line(c.cr, x, y - 4, x, y, kAxisColour, 0.6);
    if (k++ % every == 0) Text(c, data.points[i].label.substr(0, 4), x + 2, y, 8, Align::Left);
  }
}

// Expenses down and incomes up from the zero line, one slot a month or a
// year, the balance as a line; with --both the linked figures in a light
// tint behind the nominal ones and the linked balance dashed.
void DrawTimeBars(Canvas& c, const ChartData& data, double top, double bottom) {
  const bool both = data.request.linking == ChartLinking::Both;
  const int main = MainVariant(data);
  double low = 0, high = 0;
  for (const ChartPoint& p : data.points)
    for (int v = 0; v < 2; ++v) {
      if (!both && v != main) continue;
      low = std::min({low, p.expense[v], RealAdd(p.income[v], p.expense[v])});
      high = std::max({high, p.income[v], RealAdd(p.income[v], p.expense[v])});
    }
  TimeAxis axis{kMargin + 62, kW - kMargin, static_cast<int>(data.points.size())};
  double step = 1;
  const Scale s = MakeScale(low, high, top, bottom - 16, step);
  YAxis(c, s, step, axis.left, axis.right, 0);
  const double slot = axis.Slot();
  const double barWidth = BarWidth(slot, 0.72);
  const double zero = s.Y(0);
  auto bars = [&](int v, uint32_t expense, uint32_t income) {
    for (int i = 0; i < axis.count; ++i) {
      const ChartPoint& p = data.points[i];
      const double x0 = axis.Centre(i) - barWidth / 2;
      auto bar = p.forecast ? HatchedRect : Rect;
      if (p.income[v] != 0.0) bar(c.cr, x0, s.Y(p.income[v]), x0 + barWidth, zero, income);
      if (p.expense[v] != 0.0) bar(c.cr, x0, zero, x0 + barWidth, s.Y(p.expense[v]), expense);
    }
  };
  if (both) bars(1, Tint(kExpenseColour), Tint(kIncomeColour));
  bars(both ? 0 : main, kExpenseColour, kIncomeColour);
  Line(c.cr, axis.left, zero, axis.right, zero, kAxisColour, 0.9);

  auto balance = [&](int v, bool dashed) {
    if (dashed) {
      const double dash[] = {3, 2};
      cairo_set_dash(c.cr, dash, 2, 0);
    }
    SetColour(c.cr, kBalanceColour);
    cairo_set_line_width(c.cr, axis.count > 60 ? 0.9 : 1.4);
    cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
    // The months ahead continue the line dashed, from the last booked month.
    int booked = axis.count;
    while (booked > 0 && data.points[booked - 1].forecast) --booked;
    auto path = [&](int from, int to) {
      for (int i = from; i < to; ++i) {
        const ChartPoint& p = data.points[i];
        const double y = s.Y(RealAdd(p.income[v], p.expense[v]));
        if (i == from) cairo_move_to(c.cr, axis.Centre(i), y);
        else cairo_line_to(c.cr, axis.Centre(i), y);
      }
      cairo_stroke(c.cr);
    };
    path(0, booked);
    if (booked < axis.count) {
      const double dash[] = {3, 2};
      cairo_set_dash(c.cr, dash, 2, 0);
      path(std::max(booked - 1, 0), axis.count);
    }
    cairo_set_dash(c.cr, nullptr, 0, 0);
    if (axis.count <= 40 && !dashed)
      for (int i = 0; i < axis.count; ++i) {
        const ChartPoint& p = data.points[i];
        cairo_arc(c.cr, axis.Centre(i), s.Y(RealAdd(p.income[v], p.expense[v])), 2.2, 0, 2 * M_PI);
        cairo_fill(c.cr);
      }
  };
  if (both) balance(1, true);
  balance(both ? 0 : main, false);
  TimeLabels(c, data, axis, bottom - 12);

  // Legend, from the right.
  double x = kW - kMargin;
  const double y = 60;
  x = LegendEntry(c, x, y, kExpenseColour, ExpensesLabel());
  x = LegendEntry(c, x, y, kIncomeColour, IncomesLabel());
  x = LegendEntry(c, x, y, kBalanceColour, BalanceLabel(), true);
  if (std::any_of(data.points.begin(), data.points.end(), [](const ChartPoint& p) { return p.forecast; })) {
    const double sx = x - 12;
    HatchedRect(c.cr, sx, y + 2, sx + 12, y + 11, kExpenseColour);
    x = sx - 4 - Text(c, ForecastLabel(), sx - 4, y, 10, Align::Right) - 16;
  }
  if (both) {
    x = LegendEntry(c, x, y, Tint(kExpenseColour), ExpensesLabel() + ", " + LinkedLabel());
    x = LegendEntry(c, x, y, Tint(kIncomeColour), IncomesLabel() + ", " + LinkedLabel());
    LegendEntry(c, x, y, kBalanceColour, BalanceLabel() + ", " + LinkedLabel(), true, true);
  }
}

// Index changes in per cent as bars up and down from a zero line, with
// their axis and a label: the year's change under the chart by years, the
// monthly change under the index's level.
void IndexChangePanel(Canvas& c, const ChartData& data, const TimeAxis& axis, double top, double bottom,
                      const std::string& label, double barShare) {
  double low = 0, high = 0;
  for (const ChartPoint& p : data.points) {
    low = std::min(low, p.indexChange);
    high = std::max(high, p.indexChange);
  }
  double step = 1;
  Scale s = MakeScale(low, high, top + 14, bottom, step);
  step = NiceStep(s.high - s.low, 4);
  s.low = std::floor(low / step) * step;
  s.high = std::max(std::ceil(high / step) * step, s.low + step);
  YAxis(c, s, step, axis.left, axis.right, step < 1 ? 1 : 0, "%");
  Text(c, label, axis.right, top - 2, 9, Align::Right, true);
  const double barWidth = BarWidth(axis.Slot(), barShare);
  for (int i = 0; i < axis.count; ++i) {
    const ChartPoint& p = data.points[i];
    if (p.indexChange == 0.0) continue;
    const double x0 = axis.Centre(i) - barWidth / 2;
    Rect(c.cr, x0, s.Y(p.indexChange), x0 + barWidth, s.Y(0), kChangeColour);
  }
  Line(c.cr, axis.left, s.Y(0), axis.right, s.Y(0), kAxisColour, 0.9);
}

// The price index: its level as a line above, the monthly change as bars
// below.
void DrawIndex(Canvas& c, const ChartData& data) {
  TimeAxis axis{kMargin + 62, kW - kMargin, static_cast<int>(data.points.size())};
  const double top = 84;
  const double split = top + (kH - kMargin - top) * 0.6;
  double low = 100, high = 100;
  for (const ChartPoint& p : data.points) {
    low = std::min(low, p.indexLevel);
    high = std::max(high, p.indexLevel);
  }
  double step = 1;
  Scale s = MakeScale(low, high, top + 14, split - 18, step);
  // The level's axis starts near its lowest value, not at 0.
  step = NiceStep(high - low, 5);
  s.low = std::floor(low / step) * step;
  s.high = std::max(std::ceil(high / step) * step, s.low + step);
  YAxis(c, s, step, axis.left, axis.right, step < 1 ? 1 : 0);
  Text(c, IndexLevelLabel(), axis.right, top - 2, 9, Align::Right, true);
  SetColour(c.cr, kLevelColour);
  cairo_set_line_width(c.cr, 1.8);
  cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = 0; i < axis.count; ++i) {
    const double y = s.Y(data.points[i].indexLevel);
    if (i == 0) cairo_move_to(c.cr, axis.Centre(i), y);
    else cairo_line_to(c.cr, axis.Centre(i), y);
  }
  cairo_stroke(c.cr);
  // Few months: each level a dot (one month is a dot alone).
  if (axis.count <= 40)
    for (int i = 0; i < axis.count; ++i) {
      cairo_arc(c.cr, axis.Centre(i), s.Y(data.points[i].indexLevel), 2.4, 0, 2 * M_PI);
      cairo_fill(c.cr);
    }

  IndexChangePanel(c, data, axis, split, kH - kMargin - 16, IndexChangeLabel(), 0.72);
  TimeLabels(c, data, axis, kH - kMargin - 12);
}

// One panel of the chart by categories: the categories with an amount of
// one kind, largest first, each a row with its name on the right and its
// bar growing to the left, the amount and its share of the total at the
// bar's end.
void DrawCategoryPanel(Canvas& c, const ChartData& data, bool expenses, double left, double right, double top,
                       double rowHeight) {
  const bool both = data.request.linking == ChartLinking::Both;
  const int main = MainVariant(data);
  auto amount = [expenses](const ChartPoint& p, int v) { return std::fabs(expenses ? p.expense[v] : p.income[v]); };
  std::vector<const ChartPoint*> rows;
  double total = 0;
  double largest = 0;
  for (const ChartPoint& p : data.points) {
    if (amount(p, 0) == 0.0 && amount(p, 1) == 0.0) continue;
    rows.push_back(&p);
    total += amount(p, main);
    largest = std::max({largest, amount(p, main), both ? amount(p, 1) : 0.0});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const ChartPoint* a, const ChartPoint* b) { return amount(*a, main) > amount(*b, main); });
  const uint32_t colour = expenses ? kExpenseColour : kIncomeColour;
  Text(c, (expenses ? ExpensesLabel() : IncomesLabel()) + ": " + AmountText(total, 0), right, top, 11, Align::Right,
       true, colour);
  if (rows.empty()) return;
  top += 20;
  const double font = std::clamp(rowHeight * 0.72, kChartMinTextSize, 9.5);
  const double nameWidth = 96;
  const double labelWidth = font * (both ? 14 : 8.5);
  const double barRight = right - nameWidth;
  const double barSpan = std::max(10.0, barRight - left - labelWidth);
  for (size_t i = 0; i < rows.size(); ++i) {
    const ChartPoint& p = *rows[i];
    const double y = top + i * rowHeight;
    const std::string name = p.name.empty() ? "(" + p.label + ")" : p.name + " (" + p.label + ")";
    Text(c, name, right, y + (rowHeight - font * 1.25) / 2, font, Align::Right);
    const double h = std::max(0.8, rowHeight * 0.7);
    const double y0 = y + (rowHeight - h) / 2;
    const double scale = largest > 0 ? barSpan / largest : 0;
    // With --both the linked amount in a tint behind the nominal one.
    const int solid = both ? 0 : main;
    if (both) Rect(c.cr, barRight - 4 - amount(p, 1) * scale, y0, barRight - 4, y0 + h, Tint(colour));
    const double end = barRight - 4 - amount(p, solid) * scale;
    if (amount(p, solid) > 0) Rect(c.cr, end, y0, barRight - 4, y0 + h, colour);
    const double shownEnd = both ? std::min(end, barRight - 4 - amount(p, 1) * scale) : end;
    const std::string share = total > 0 ? PlainNumber(100.0 * amount(p, main) / total, 1) + "%" : "";
    std::string label = AmountText(amount(p, solid), 0);
    if (both) label += " / " + AmountText(amount(p, 1), 0);
    Text(c, label + "  " + share, shownEnd - 3, y + (rowHeight - font * 1.25) / 2, font, Align::Right);
  }
}

// The rows of the chart by categories: the larger panel's count, and the
// height of a row, both panels alike so that their rows line up.
struct CategoryRows {
  int count = 0;
  bool incomes = false;
  double height = kChartCategoryRowHeight;
};

constexpr double kCategoryTop = 80;       // the panels' headings
constexpr double kCategoryRowsTop = 100;  // the first row
constexpr double kCategoryMinRowHeight = kChartMinTextSize * 1.25;

CategoryRows CountCategoryRows(const ChartData& data) {
  CategoryRows rows;
  int expenseRows = 0, incomeRows = 0;
  for (const ChartPoint& p : data.points) {
    rows.incomes = rows.incomes || p.income[0] != 0.0 || p.income[1] != 0.0;
    expenseRows += p.expense[0] != 0.0 || p.expense[1] != 0.0;
    incomeRows += p.income[0] != 0.0 || p.income[1] != 0.0;
  }
  rows.count = std::max({expenseRows, incomeRows, 1});
  // Rows as high as they may be on an A4 page, and never lower than their
  // text (the page then grows).
  rows.height = std::clamp((kH - kMargin - kCategoryRowsTop) / rows.count, kCategoryMinRowHeight,
                           kChartCategoryRowHeight);
  return rows;
}

void DrawCategories(Canvas& c, const ChartData& data) {
  const CategoryRows layout = CountCategoryRows(data);
  const bool incomes = layout.incomes;
  const double top = kCategoryTop;
  const double rowHeight = layout.height;
  if (!incomes) {
    DrawCategoryPanel(c, data, true, kMargin, kW - kMargin, top, rowHeight);
  } else {
    // Right to left: expenses, then incomes.
    const double split = kMargin + (kW - 2 * kMargin) * 0.42;
    DrawCategoryPanel(c, data, true, split + 12, kW - kMargin, top, rowHeight);
    DrawCategoryPanel(c, data, false, kMargin, split - 12, top, rowHeight);
  }
  if (data.request.linking == ChartLinking::Both) {
    double x = kW - kMargin;
    x = LegendEntry(c, x, 60, kExpenseColour, ExpensesLabel());
    x = LegendEntry(c, x, 60, Tint(kExpenseColour), ExpensesLabel() + ", " + LinkedLabel());
    x = LegendEntry(c, x, 60, kIncomeColour, IncomesLabel());
    LegendEntry(c, x, 60, Tint(kIncomeColour), IncomesLabel() + ", " + LinkedLabel());
  }
}

}  // namespace

double ChartPageHeight(const ChartData& data) {
  if (data.request.kind != ChartKind::Categories) return kH;
  const CategoryRows rows = CountCategoryRows(data);
  return std::max(kChartMinHeight, kCategoryRowsTop + rows.count * rows.height + kMargin);
}

namespace {

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void DrawPage(Canvas& c, const ChartData& data) {
  SetColour(c.cr, 0xFFFFFF);
  cairo_paint(c.cr);
  Heading(c, data);
  switch (data.request.kind) {
    case ChartKind::Months:
    case ChartKind::Category: DrawTimeBars(c, data, 84, kH - kMargin); break;
    case ChartKind::Years: {
      const double split = 84 + (kH - kMargin - 84) * 0.74;
      DrawTimeBars(c, data, 84, split);
      const TimeAxis axis{kMargin + 62, kW - kMargin, static_cast<int>(data.points.size())};
      IndexChangePanel(c, data, axis, split + 8, kH - kMargin - 4, YearIndexChangeLabel(), 0.5);
      break;
    }
    case ChartKind::Categories: DrawCategories(c, data); break;
    case ChartKind::Index: DrawIndex(c, data); break;
  }
}

}  // namespace

// Fontconfig keeps a few blocks of its own for the life of the process; in
// sanitizer builds the leak checker is told they are not ours (as for
// zorvik-print, which is never linked with this).
#if defined(__SANITIZE_ADDRESS__)
#define ZORVIK_CHART_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVIK_CHART_LEAK_CHECKED 1
#endif
#endif
#ifdef ZORVIK_CHART_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

ChartPicture DrawChart(const ChartData& data, ChartFormat format) {
  ChartPicture picture;
  cairo_surface_t* surface = nullptr;
  const double height = ChartPageHeight(data);
  switch (format) {
    case ChartFormat::Pdf:
      surface = cairo_pdf_surface_create_for_stream(AppendToString, &picture.bytes, kW, height);
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, ChartTitle(data).c_str());
      cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "zorvik-chart");
      break;
    case ChartFormat::Svg:
      surface = cairo_svg_surface_create_for_stream(AppendToString, &picture.bytes, kW, height);
      cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
      break;
    case ChartFormat::Png:
      surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(kW * kChartPngScale)),
                                           static_cast<int>(std::lround(height * kChartPngScale)));
      break;
  }
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    picture.error = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return picture;
  }
  Canvas c;
  c.cr = cairo_create(surface);
  if (format == ChartFormat::Png) cairo_scale(c.cr, kChartPngScale, kChartPngScale);
  c.context = pango_cairo_create_context(c.cr);
  // Glyphs at their true advances, not rounded to whole points: a PDF's
  // text is then read back (copied, searched) as the words drawn, with no
  // gap inside a word.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(c.context, options);
  cairo_font_options_destroy(options);
  DrawPage(c, data);
  g_object_unref(c.context);
  const cairo_status_t drawn = cairo_status(c.cr);
  cairo_destroy(c.cr);
  cairo_surface_flush(surface);
  if (format == ChartFormat::Png && drawn == CAIRO_STATUS_SUCCESS)
    cairo_surface_write_to_png_stream(surface, AppendToString, &picture.bytes);
  cairo_surface_finish(surface);
  const cairo_status_t finished = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
    picture.error = cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished);
    picture.bytes.clear();
    return picture;
  }
  picture.ok = true;
  picture.warning = c.warning;
  return picture;
}
