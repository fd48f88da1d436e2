// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a chart of the books with cairo and pango: a page of A4 landscape
// (a PDF page, an SVG of the same size in points, or a PNG at 1.5 pixels a
// point), with the title, the range and the linking at the top right, a
// legend, and the bars, lines and axes of the chart's kind. Hebrew is laid
// out right to left by pango from logical-order text; amounts read left to
// right with thousands separators.
#pragma once

#include <cstdint>
#include <string>

#include "tools/chart/chart_series.h"

enum class ChartFormat : uint8_t { Pdf, Png, Svg };

inline constexpr double kChartPageWidth = 841.89;   // A4 landscape, points
inline constexpr double kChartPageHeight = 595.28;
inline constexpr double kChartPngScale = 1.5;       // pixels a point
// A bar of a time chart is at least this wide and at most (points), however
// few or many months or years the chart holds.
inline constexpr double kChartBarMinWidth = 0.6;
inline constexpr double kChartBarMaxWidth = 40.0;
// The chart by categories is as high as its rows need (a row at most this
// high, points), between these heights; a time chart fills the page.
inline constexpr double kChartCategoryRowHeight = 18.0;
inline constexpr double kChartMinHeight = 260.0;
// No text of a chart is smaller than this (points).
inline constexpr double kChartMinTextSize = 6.0;

// The colours (Okabe and Ito's palette for colour-blind eyes; dark enough
// to tell apart in grey on paper), as 0xRRGGBB.
inline constexpr uint32_t kExpenseColour = 0xD55E00;  // vermillion
inline constexpr uint32_t kIncomeColour = 0x0072B2;   // blue
inline constexpr uint32_t kLevelColour = 0x009E73;    // bluish green
inline constexpr uint32_t kChangeColour = 0xE69F00;   // orange
inline constexpr uint32_t kBalanceColour = 0x000000;

struct ChartPicture {
  bool ok = false;
  std::string bytes;    // the file
  std::string error;    // why it failed
  std::string warning;  // it worked, but something will look wrong (a missing font)
};

// The height of the chart's page (points): the A4 height, or for the chart
// by categories what its rows need.
double ChartPageHeight(const ChartData& data);

ChartPicture DrawChart(const ChartData& data, ChartFormat format);
