// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plans/plan_entering.h"

#include <vector>

#include "core/amounts/format_real.h"
#include "core/amounts/text_helpers.h"
#include "core/store/month_tables.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/message_box.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// Lists the transactions that have just entered in a window sized to their number, then tells of a
// full file and of an I/O error. EnterDuePlansAndTell hands the result of EnterDuePlans straight
// to ShowPlanEntering, which has EnteredLine lay out each row. The parts of the result are looked
// at independently, so one call can show the list and then the message about the full file.
constexpr std::string_view kEnteredTitle = texts::plan_entering::kEnteredTitle;
constexpr std::string_view kFull = texts::plan_entering::kFull;
constexpr std::string_view kIndexWord = texts::plan_entering::kIndexWord;
constexpr int kMostLines = 16;

std::string DateText(int year, int month, int day) {
  return std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
}

}  // namespace

std::string EnteredLine(const EnteredPlan& plan) {
  const MoveRecord& r = plan.record;
  std::string line = PadLeft(FormatReal(ToDouble(r.amount), 1, 2), 11);
  std::string index;
  // A negative indexMonth means there is no index month to name; the 13 cells stay blank so that
  // the columns still line up.
  if (plan.indexMonth >= 0) {
    index = std::to_string(CalendarMonth(plan.indexMonth)) + "/" + std::to_string(CalendarYear(plan.indexMonth));
    index += kIndexWord;
  }
  line += PadLeft(index, 13);
  line += "  ";
  line += PadLeft(DescriptionText(r), kDescriptionLength);
  line += "  ";
  line += PadLeft(DateText(r.year, r.month, r.day), 10);
  return PadLeft(line, 76);
}

void ShowPlanEntering(const PlanEntering& entering) {
  if (!entering.entered.empty()) {
    std::vector<std::string> lines;
    for (const EnteredPlan& plan : entering.entered) {
      // With more than 16 entries the sixteenth line becomes a count of the rest: 20 entries give
      // 15 lines and then +5, while exactly 16 are all listed.
      if (static_cast<int>(lines.size()) == kMostLines - 1 && entering.entered.size() > kMostLines) {
        lines.push_back(PadLeft("+" + std::to_string(entering.entered.size() - lines.size()), 76));
        break;
      }
      lines.push_back(EnteredLine(plan));
    }
    const int rows = static_cast<int>(lines.size());
    TitledWindow(1, static_cast<uint8_t>(std::max(1, (25 - rows - 4) / 2 + 1)), static_cast<uint8_t>(rows), 76, 0, 0, 0,
                 0, kDoubleFrame, kEnteredTitle, lines);
    Window(1, 1, 80, 25);
    // An extended key arrives as 0 followed by its scan code; the second read keeps that code from
    // reaching the next screen.
    if (ReadKey() == 0) ReadKey();
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  }
  if (entering.full) {
    MessageBox(10, kSingleFrame, kWaitForKey, 1, kFull);
    if (ReadKey() == 0) ReadKey();
  }
  ReportIOError(entering.code, 10, 10, 1);
}

void EnterDuePlansAndTell() { ShowPlanEntering(EnterDuePlans()); }
