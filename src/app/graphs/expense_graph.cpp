// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graphs/expense_graph.h"

#include <algorithm>
#include <cmath>

#include "app/categories/category_list.h"
#include "app/categories/category_table.h"
#include "app/summaries/month_table.h"
#include "app/summaries/summary_menu.h"
#include "core/amounts/format_real.h"
#include "core/amounts/text_helpers.h"
#include "core/reports/category_totals.h"
#include "core/reports/month_figures.h"
#include "core/store/category_sums.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/field_cells.h"
#include "screen/frame.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/io_error.h"
#include "screen/last_key.h"
#include "screen/print_session.h"
#include "screen/printer_output.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// Draws two kinds of bar graph on the 80 x 25 text screen: expense and income by month, and the
// categories' shares of all expenses. Both run the same loop: open a window and draw a page, wait
// in ReadPageKey, close the window, then leave or move the page's first item. The month graph
// reads its figures afresh for each page, while the category graph reads them once before its
// loop. Bar lengths are counted in half cells by BarHalves, against GraphScale's round number for
// months and against the largest expense for categories.
constexpr std::string_view kMonthTitle = texts::expense_graph::kMonthTitle;
constexpr std::string_view kCategoryTitle = texts::expense_graph::kCategoryTitle;
constexpr std::string_view kSharesTitle = texts::expense_graph::kSharesTitle;
constexpr std::string_view kBarsLegend = texts::expense_graph::kBarsLegend;
constexpr std::string_view kMonthKeys = texts::expense_graph::kMonthKeys;
constexpr std::string_view kShareKeys = texts::expense_graph::kShareKeys;

constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kLowerHalf = 0xDC;
constexpr uint8_t kShade = 0xB1;
// Stands for the half row on top of a shaded bar, as the character set has no shaded block of half
// height.
constexpr uint8_t kHalfShade = 0xB0;
constexpr uint8_t kAxis = 0xC4;

constexpr int kTopBarRow = 5;                           // first row of the bars
constexpr int kAxisRow = kTopBarRow + kGraphRows;       // 21
constexpr int kPlotLeft = 14;                           // first column of the bars
// Two of the five columns hold bars. Twelve months take 60 columns from column 14, which ends
// inside the axis line's last column, 77.
constexpr int kColumnsPerMonth = 5;

void PutCell(int column, int row, uint8_t ch) { PutFieldText(column, row, std::string(1, static_cast<char>(ch))); }

void Centre(int row, std::string_view text) {
  // A text of 20 characters starts at column 31 and ends at 50. A text too long to centre starts
  // at column 1.
  PutFieldText(std::max(1, 41 - static_cast<int>(text.size()) / 2), row, text);
}

// Opens the graph's window: the whole screen in a double frame, the title
// on its first row, the index-linking label, the keys on its last.
void OpenGraphWindow(std::string_view title, std::string_view keys) {
  ManageWindow(kOpenWindow, kDoubleFrame, 2, 2, 78, 24);
  Window(1, 1, 80, 25);
  Centre(2, title);
  PutFieldText(3, 2, IndexLinkedLabel());
  Centre(24, keys);
}

// Writes a vertical bar over `halves` half rows from the axis up.
void VerticalBar(int column, int halves, uint8_t full, uint8_t half) {
  // Five halves fill rows 20 and 19 and put the half character in row 18.
  for (int r = 0; r < halves / 2; ++r) PutCell(column, kAxisRow - 1 - r, full);
  if (halves % 2 != 0) PutCell(column, kAxisRow - 1 - halves / 2, half);
}

// The figures of month m as the tables show them.
MonthFigures FiguresOf(int m, uint8_t category, CategorySumsReader& sums, int& ioResult) {
  // Today's month is counted by CountedMonthFigures instead of being taken from the month tables.
  // A failure is kept in ioResult, and a later success does not clear it.
  if (m == TodayMonthNumber()) {
    int code = 0;
    MonthFigures f = CountedMonthFigures(m, category, code, ProgramLinking());
    if (code != 0) ioResult = code;
    f.indexChange = 0.0;
    return f;
  }
  return MonthTableFigures(m, category, sums, ProgramLinking());
}

// Collects the figures of the whole page before drawing, because the scale depends on the largest
// of them. The window is left open for the caller to close after the key is read.
void DrawMonthPage(int first, int last, uint8_t category) {
  std::vector<MonthFigures> figures;
  CategorySumsReader sums;
  OpenCategorySums(sums);
  int ioResult = 0;
  for (int m = first; m <= last; ++m) figures.push_back(FiguresOf(m, category, sums, ioResult));
  const int sumsResult = CloseCategorySums(sums);
  double largest = 0.0;
  // An expense counts by its size whatever its sign. Income is taken as it is, so a negative
  // income neither raises the scale nor gets a bar.
  for (const MonthFigures& f : figures) largest = std::max({largest, std::fabs(f.expense), f.income});
  const double scale = GraphScale(largest);

  std::string title(category == 0 ? kMonthTitle : kCategoryTitle);
  if (category != 0) {
    title = CategoryNameText(category) + " " + title;
  }
  OpenGraphWindow(title, kMonthKeys);
  // The scale, left of the bars.
  for (int i = 0; i <= 4; ++i) {
    // The five labels stand four rows apart, at rows 21, 17, 13, 9 and 5. With a scale of 5000
    // they read 0, 1250, 2500, 3750 and 5000.
    const int row = kAxisRow - i * kGraphRows / 4;
    PutFieldText(3, row, PadLeft(FormatReal(scale * i / 4.0, 1, 0), 9));
    PutCell(12, row, 0xB4);  // ┤
  }
  for (int c = 13; c <= 77; ++c) PutCell(c, kAxisRow, kAxis);
  const bool colour = IsColourDisplay();
  for (size_t i = 0; i < figures.size(); ++i) {
    const int column = kPlotLeft + static_cast<int>(i) * kColumnsPerMonth;
    const uint8_t oldAttr = TextAttr();
    if (colour) TextColor(12);
    VerticalBar(column + 1, BarHalves(std::fabs(figures[i].expense), scale, kGraphRows), kFullBlock, kLowerHalf);
    if (colour) TextColor(10);
    VerticalBar(column + 2, BarHalves(figures[i].income, scale, kGraphRows), kShade, kHalfShade);
    SetTextAttr(oldAttr);
    // The month under its two bars, the year's last two digits under it.
    const int m = first + static_cast<int>(i);
    PutFieldText(column + 1, kAxisRow + 1, PadLeft(std::to_string(CalendarMonth(m)), 2));
    const int year = CalendarYear(m) % 100;
    // The two digits are written separately to keep a leading zero: 2005 gives 05.
    PutFieldText(column + 1, kAxisRow + 2, std::to_string(year / 10) + std::to_string(year % 10));
  }
  Centre(3, kBarsLegend);
  ReportIOError(ioResult != 0 ? ioResult : sumsResult, 10, 10, 1);
}

void PrintGraphScreen() {
  if (WaitForPrinter()) {
    PrintPageHeader(1);
    PrintWholeScreen();
    ReportPrinterResult();
  }
}

// The page key loop of a graph: returns when Esc is pressed, telling the
// caller through `page` which page to draw next.
enum class PageKey { Esc, Earlier, Later, Redraw };
PageKey ReadPageKey(HelpPage help) {
  for (;;) {
    uint8_t key = ReadKey();
    if (key == kKeyEsc) return PageKey::Esc;
    // An extended key arrives as 0 followed by a second code. Plain keys other than Esc are
    // ignored.
    if (key != 0) continue;
    key = ReadKey();
    switch (key) {
      case kKeyPgUp: return PageKey::Earlier;
      case kKeyPgDn: return PageKey::Later;
      case kKeyAltP: PrintGraphScreen(); break;
      // Help ends the wait so that the caller closes the window and draws the page again; printing
      // stays in this loop.
      case kKeyAltF1: ShowHelp(help); return PageKey::Redraw;
      default: break;
    }
  }
}

}  // namespace

double GraphScale(double largest) {
  if (!(largest > 0.0)) return 1.0;
  // Starts at the power of ten at or below the value. For 3200 it tries 1000 and 2000 and returns
  // 5000; for 7000 all three steps are too small, so the next power gives 10000.
  double power = std::pow(10.0, std::floor(std::log10(largest)));
  for (;;) {
    for (double step : {1.0, 2.0, 5.0})
      if (step * power >= largest) return step * power;
    power *= 10.0;
  }
}

int BarHalves(double value, double scale, int rows) {
  if (!(value > 0.0) || !(scale > 0.0)) return 0;
  const int halves = static_cast<int>(std::lround(value / scale * rows * 2));
  // A positive value keeps at least one half, so a tiny amount still shows. On a scale of 5000
  // with 16 rows, 1200 gives 7.68, rounded to 8 halves, and 10 gives 1.
  return std::clamp(halves, value > 0.0 ? 1 : 0, rows * 2);
}

void MonthGraph(uint8_t category) {
  const int from = std::max<int>(SummaryFrom, 0);
  const int to = std::min<int>(SummaryTo, kLastMonthNumber);
  // Opens on the latest months. For a range of 0 to 29 the first page is 18 to 29, PgUp shows 6 to
  // 17, and another PgUp stops at 0 to 11, overlapping the page before.
  int first = std::max(from, to - kGraphMonths + 1);
  for (;;) {
    const int last = std::min(first + kGraphMonths - 1, to);
    DrawMonthPage(first, last, category);
    const PageKey key = ReadPageKey(kHelpGraphs);
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
    if (key == PageKey::Esc) break;
    if (key == PageKey::Earlier) first = std::max(from, first - kGraphMonths);
    if (key == PageKey::Later && first + kGraphMonths <= to) first += kGraphMonths;
  }
  LastKey = kKeyEsc;
}

void ExpenseGraph() { MonthGraph(0); }

void CategoryGraph() {
  if (CurrentCategory == 0) AskCategoryNumber();
  // Still 0 after asking means no category was chosen; passing it on would draw the graph of all
  // categories.
  if (CurrentCategory == 0) return;
  MonthGraph(CurrentCategory);
}

std::vector<CategoryShare> CategoryShares(int from, int to) {
  const CategoryTotals totals = CategoryTotalsOver(from, to, ProgramLinking());
  ReportIOError(totals.countResult != 0 ? totals.countResult : totals.sumsResult, 10, 10, 1);
  std::vector<CategoryShare> shares;
  double all = 0.0;
  for (int c = 1; c <= 100; ++c) {
    const double e = std::fabs(ToDouble(totals.expense[c]));
    if (e <= 0.0) continue;
    shares.push_back({c, e, 0.0});
    all += e;
  }
  // Expenses of 300 and 100 become 75 and 25 per cent. With no expenses the list is empty, so
  // nothing is divided by a zero total.
  for (CategoryShare& s : shares) s.share = s.expense / all * 100.0;
  // The stable sort keeps equal expenses in order of category number.
  std::stable_sort(shares.begin(), shares.end(),
                   [](const CategoryShare& a, const CategoryShare& b) { return a.expense > b.expense; });
  return shares;
}

void CategoriesGraph() {
  const std::vector<CategoryShare> shares = CategoryShares(SummaryFrom, SummaryTo);
  const int count = static_cast<int>(shares.size());
  int first = 0;
  const int barRight = 40;
  const int barWidth = 36;
  for (;;) {
    OpenGraphWindow(kSharesTitle, kShareKeys);
    PutFieldText(3, 3, CategoryRangeText(SummaryFrom, SummaryTo));
    // The list is sorted, so its first entry is the largest. Using it on later pages too keeps bar
    // lengths comparable between pages.
    const double largest = count > 0 ? shares[0].expense : 1.0;
    const bool colour = IsColourDisplay();
    for (int i = 0; i < kGraphRows && first + i < count; ++i) {
      const CategoryShare& s = shares[static_cast<size_t>(first + i)];
      const int row = kTopBarRow + i;
      PutFieldText(63, row, PadLeft(CategoryNameText(s.category), 10) + PadLeft(std::to_string(s.category), 4));
      PutFieldText(55, row, PadLeft(FormatReal(s.share, 1, 1) + "%", 7));
      PutFieldText(42, row, PadLeft(FormatReal(s.expense, 1, 2), 12));
      const int halves = BarHalves(s.expense, largest, barWidth);
      const uint8_t oldAttr = TextAttr();
      if (colour) TextColor(static_cast<uint8_t>(9 + i % 6));
      // Bars grow leftwards from column 40 to column 5 at most, so an odd half fills the right
      // side of its cell to touch the bar.
      for (int k = 0; k < halves / 2; ++k) PutCell(barRight - k, row, kFullBlock);
      if (halves % 2 != 0) PutCell(barRight - halves / 2, row, 0xDE);  // right half block
      SetTextAttr(oldAttr);
    }
    const PageKey key = ReadPageKey(kHelpGraphs);
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
    if (key == PageKey::Esc) break;
    if (key == PageKey::Earlier) first = std::max(0, first - kGraphRows);
    // Moves on only when a further row exists: 40 categories give pages starting at 0, 16 and 32.
    if (key == PageKey::Later && first + kGraphRows < count) first += kGraphRows;
  }
  // ReadPageKey reads into a local variable, so the shared LastKey has to be set here.
  LastKey = kKeyEsc;
}
