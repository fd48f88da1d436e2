// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plans/plan_list.h"

#include <algorithm>

#include "core/store/index_linking.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"

namespace {

// Keeps the position in a paged list, draws the page and reads the keys for the screens that share
// it. MovePlanBar only proposes a position and may overshoot, so the caller must bring `top` and
// `bar` back into range before it calls DrawPlanList.
constexpr std::string_view kClosingLine =
    "────────────────────────────────────────────────────────────────────────────"_cp;

}  // namespace

int ClampPlanTop(int top, int bar, int rowCount) {
  (void)bar;
  // The lower limit comes last because a short list makes the first one negative: 10 rows give -6,
  // then 0. With 20 rows `top` is at most 4.
  top = std::min(top, rowCount - kPlanPageRows);
  return std::max(top, 0);
}

bool MovePlanBar(uint8_t key, int chosen, int count, int& top, int& bar) {
  switch (key) {
    case kKeyUp:
      if (bar > 0) --bar; else if (top > 0) --top;
      return true;
    case kKeyDown:
      if (chosen + 1 < count) {
        if (bar < kPlanPageRows - 1) ++bar; else ++top;
      }
      return true;
    case kKeyPgUp: top -= kPlanPageRows; return true;
    case kKeyPgDn: top += kPlanPageRows; return true;
    case kKeyHome: top = 0; bar = 0; return true;
    // Overshoots on purpose: with 20 rows the clamp turns 20 into 4, and bar 15 then stands on row
    // 19, the last.
    case kKeyEnd: top = count; bar = kPlanPageRows - 1; return true;
    default: return false;
  }
}

void DrawPlanList(const PlanListPage& page, int top, int bar, bool& open) {
  std::vector<std::string> lines;
  lines.push_back(page.header);
  for (int i = 0; i < kPlanPageRows; ++i) {
    const int n = top + i;
    // Rows past the end are blank, so the window always gets its 21 lines: 1 header, 16 rows,
    // totals, closing and 2 legends.
    lines.push_back(n < static_cast<int>(page.rows.size()) ? page.rows[static_cast<size_t>(n)] : std::string(76, ' '));
  }
  lines.push_back(page.totals);
  lines.emplace_back(page.closing.empty() ? kClosingLine : page.closing);
  lines.emplace_back(page.legend[0]);
  lines.emplace_back(page.legend[1]);
  // The previous page goes first, otherwise each redraw would stack another window.
  if (open) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  open = true;
  TitledWindow(1, 1, 21, 76, 20, 2, MarkForegrounds[6], WindowBackgrounds[WindowLevel], kSingleFrame, page.title,
               lines);
  Window(1, 1, 80, 25);
  if (!page.rows.empty() && bar >= 0 && bar < kPlanPageRows && top + bar < static_cast<int>(page.rows.size())) {
    const int row = kPlanFirstRow + bar;
    PaintRegion(MarkForegrounds[7], MarkBackgrounds[7], 1, 0, 0, 2, row, 77, row);
  }
}

uint8_t ReadListKey(bool& extended) {
  uint8_t key = ReadKey();
  // The flag is needed because scan codes overlap characters: F3 is 61, and so is '='.
  extended = key == 0;
  if (extended) key = ReadKey();
  return key;
}
