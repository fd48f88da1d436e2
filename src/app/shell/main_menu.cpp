// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/main_menu.h"

#include <array>
#include <string>
#include <vector>

#include "app/categories/category_list.h"
#include "app/categories/category_report_menu.h"
#include "app/index/index_list.h"
#include "app/maintenance/maintenance_menu.h"
#include "app/shell/update_balance.h"
#include "app/summaries/summary_menu.h"
#include "app/transactions/transaction_screen.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/last_key.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/message_box.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "screen/yes_no.h"

namespace {

constexpr std::string_view kLegendTitle = "תינכותה תויורשפא תריחבל םישקמ"_cp;
constexpr std::string_view kLegend[] = {
    "       תורשפא תריחב - ENTER    תויורשפאה ןיב רבעמ - םיצח     םירבסה - ALT+F1"_cp,
    "              האיצי - ESC     תמיוסמ תורשפא תריחב - F1 -> F10               "_cp,
};
constexpr std::string_view kMenuTitle = "תורשפא רחב"_cp;
constexpr std::string_view kItems[] = {
    "    .תוסנכהו תואצוה לוהינ - F1"_cp,
    "            .םימוכיס תגצה - F2"_cp,
    "  .תוכייש יפל תועונת תגצה - F3"_cp,
    "      .תויוחד תועונת תגצה - F4"_cp,
    "         .עבק תוארוה תגצה - F5"_cp,
    "       .םידדמה תמישר תגצה - F6"_cp,
    "     .תויוכיישה תומש תגצה - F7"_cp,
    "              .הרתי ןוכדע - F8"_cp,
    "         .תואצוה ףרג תגצה - F9"_cp,
    "            .הנכות תקוזחת - F0"_cp,
};
constexpr std::string_view kPlanned = "(תומדקתמ תואסרג האר) ינדיתע"_cp;
constexpr std::string_view kLeaveQuestion = " (ל/כ) תינכותהמ תאצל"_cp;

// Items 4, 5 and 9 are planned for later versions. The key that closes the
// message stays in the buffer and reaches the menu as its first key.
void Planned() { MessageBox(10, kSingleFrame, kWaitForKey, 0, kPlanned); }

void RunItem(uint8_t choice) {
  switch (choice) {
    case 1: TransactionScreen(); break;
    case 2: SummaryMenu(0); break;
    case 3: CategoryReportMenu(); break;
    case 4: case 5: case 9: Planned(); break;
    case 6: IndexListScreen(); break;
    case 7: CategoryList(); break;
    case 8: UpdateBalance(); break;
    case 10: MaintenanceMenu(); break;
    default: break;  // Alt+F1, or an empty row
  }
}

}  // namespace

uint8_t ExitQuestion() {
  MessageBox(10, kDoubleFrame, kWaitForKey, 0, kLeaveQuestion);
  const uint8_t key = ReadKey();
  if (key == 0) {
    const uint8_t scan = ReadKey();
    return scan == kKeyEsc ? kKeyEsc + 1 : scan;  // no extended key leaves
  }
  if (IsYesKey(key)) return kKeyEsc;
  if (key == kKeyEsc) return kKeyEsc + 1;
  return key;
}

void MainMenu() {
  std::vector<std::string> legend(kLegend, kLegend + 2);
  TitledWindow(1, 19, 2, 76, 1, IsColourDisplay() ? 0 : 2, 0, 15, kSingleFrame, kLegendTitle,
               legend);
  std::vector<std::string> items(ItemCapacity(30));
  for (std::size_t i = 0; i < std::size(kItems); ++i) items[i] = kItems[i];

  LastKey = ' ';
  while (LastKey != kKeyEsc) {
    // A key already waiting (the one that closed a message, or typed
    // ahead) stays in the buffer: the menu takes it as its first key.
    uint8_t choice = MenuSelect(25, 4, 10, 30, 1, kSingleFrame, kMenuTitle, items, 2, LastKey);
    Window(1, 1, 80, 25);
    if (LastKey == kKeyAltF1) {
      ShowHelp(kHelpMainMenu);
      choice = 0;
    }
    if (LastKey != kKeyEsc) {
      RunItem(choice);
      ++LastKey;
    }
    if (LastKey == kKeyEsc) LastKey = ExitQuestion();
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
