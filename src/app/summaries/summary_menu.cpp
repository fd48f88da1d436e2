// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/summaries/summary_menu.h"

#include <array>
#include <string>

#include "app/summaries/month_table.h"
#include "app/summaries/overall_summary.h"
#include "app/summaries/summary_printout.h"
#include "app/summaries/year_table.h"
#include "core/amounts/today.h"
#include "core/store/month_tables.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// "Choose a summary option"; F1 yearly reports, F2 monthly reports, F3
// report by date, Esc exit.
constexpr std::string_view kMenuTitle = texts::summary_menu::kMenuTitle;
const std::array<std::string, 4> kMenuItems = {
    std::string(texts::summary_menu::kMenuItems0),
    std::string(texts::summary_menu::kMenuItems1),
    std::string(texts::summary_menu::kMenuItems2),
    std::string(texts::summary_menu::kMenuItems3),
};


void CloseWindow() { ManageWindow(kCloseWindow, 0, 1, 1, 80, 25); }

}  // namespace

void SummaryMenu(uint8_t category) {
  ShowSummary(SummaryFrom, SummaryTo, category);
  uint8_t key = ' ';
  // At the top of every pass exactly one window of this menu, the
  // summary's, is open above the caller's screen.
  do {
    FlushKeyboard();
    uint8_t choice = MenuSelect(55, 3, 4, 20, 1, kSingleFrame, kMenuTitle, kMenuItems, 2, key);
    Window(1, 1, 80, 25);
    if (key == kKeyAltF1) {
      ShowHelp(kHelpSummaryMenu);
      choice = 0;
    }
    if (key == kKeyAltP) {
      CloseWindow();  // the menu's: the summary is printed alone
      PrintSummaryScreen();
      choice = 0;
    }
    if (key != kKeyEsc && key != kKeyAltP) {
      switch (choice) {
        case 1:
          YearTable(TodayYear(), category);
          break;
        case 2:
          MonthTable(static_cast<int16_t>(TodayMonthNumber()), category);
          break;
        case 3:
          SummaryRangeDialog();
          CloseWindow();  // the menu's
          CloseWindow();  // the old summary's
          ShowSummary(SummaryFrom, SummaryTo, category);
          // A window over the new summary for the close below, so that the
          // summary stays on the screen.
          ManageWindow(kOpenWindow, kNoFrame, 1, 1, 80, 25);
          break;
        case 4:
          key = kKeyEsc;
          break;
        default:
          break;
      }
    }
    if (key != kKeyAltP) CloseWindow();  // the menu's
  } while (key != kKeyEsc);
  CloseWindow();  // the summary's
  LastKey = kKeyEsc;
}
