// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/summaries/table_pages.h"

#include "app/summaries/report_lines.h"
#include "core/store/index_linking.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "screen/colours.h"
#include "screen/io_error.h"
#include "screen/keyboard_buffer.h"
#include "screen/line_editor.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

constexpr std::string_view kRule = "─"_cp;
// Esc – exit, PgUp – scroll up, PgDn – scroll down, Alt+P – print.
constexpr std::string_view kLegend =
    texts::table_pages::kLegend;

// The page in its titled window, the index-linking label above it.
void ShowPage(const PagedTable& table) {
  // The level is read before the page's window opens, so the background colour goes by the windows
  // already there.
  const uint8_t level = WindowLevel;
  TitledWindow(1, 1, 20, 76, 20, 1, MarkForegrounds[table.titleMark], WindowBackgrounds[level], kDoubleFrame,
               table.title, ReportLines);
  // Back to whole-screen coordinates, so that column 3 of row 1 is on the screen's own top line.
  Window(1, 1, 80, 25);
  GotoXY(3, 1);
  Write(IndexLinkedLabel());
  WriteLn();
}

}  // namespace

void SetTablePageFrame(std::string_view topLine, std::string_view bottomLine) {
  ClearReportLines();
  SetReportLine(1, topLine);
  SetReportLine(18, bottomLine);
  std::string rule;
  rule.reserve(76 * kRule.size());
  for (int i = 0; i < 76; ++i) rule += kRule;
  SetReportLine(19, rule);
  SetReportLine(20, kLegend);
}

void PageThroughTable(const PagedTable& table, int first, uint8_t category) {
  CategorySumsReader sums;
  if (category != 0) OpenCategorySums(sums);
  int next = first;
  bool shown = false;
  for (bool leave = false; !leave;) {
    next = table.buildPage(next, category, sums);
    // The old page goes only once the new one is built, and the first pass has no page window to
    // close.
    if (shown) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
    ShowPage(table);
    shown = true;
    for (bool newPage = false; !newPage && !leave;) {
      switch (ReadKeyCode()) {
        case kKeyAltP:
          table.print(category);
          break;
        case kKeyPgUp:
          // next is already one page past the page shown, so going back takes two: with next at 32
          // the page shown began at 16 and the new one begins at 0. It can fall below the table's
          // first entry, which buildPage has to handle.
          next -= 2 * kTablePageRows;
          newPage = true;
          break;
        case kKeyPgDn:
          // With nothing left to show the key is ignored and the page is not rebuilt.
          newPage = next <= table.lastEntry;
          break;
        case kKeyEsc:
          leave = true;
          break;
        default:
          break;
      }
    }
  }
  ReportIOError(CloseCategorySums(sums), 10, 10, 1);
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
