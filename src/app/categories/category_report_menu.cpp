// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/categories/category_report_menu.h"

#include <array>
#include <string>

#include "app/categories/category_list.h"
#include "app/categories/category_table.h"
#include "app/categories/category_transactions.h"
#include "app/summaries/summary_menu.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "screen/file_exists.h"
#include "screen/frame.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/menu.h"
#include "screen/message_box.h"
#include "screen/window_stack.h"

namespace {

constexpr std::string_view kTitleTail = " תוכישל תורשפא רחב"_cp;
constexpr std::string_view kAnnouncement = "(תומדקתמ תואסרג האר) ינדיתע"_cp;

const std::array<std::string, 6>& MenuItems() {
  static const std::array<std::string, 6> items = {
      std::string("  .תוכייש יפל תועונת תגצה - F1"_cp),
      std::string("       .תוכייש םוכיס תגצה - F2"_cp),
      std::string(".ללוכ תויוכייש םוכיס תגצה - F3"_cp),
      std::string("           . תוכייש תפלחה - F4"_cp),
      std::string("        .תוכיישה ףרג תגצה - F5"_cp),
      std::string("  .ללוכ תויוכייש ףרג תגצה - F6"_cp),
  };
  return items;
}

}  // namespace

void CategoryReportMenu() {
  if (!FileExists(kMoveFile) || !FileExists(kCategoryFile)) return;

  LastKey = ' ';
  while (LastKey != kKeyEsc) {
    FlushKeyboard();
    std::string title = CategoryNameText(CurrentCategory);
    title += kTitleTail;
    uint8_t choice = MenuSelect(30, 9, 6, 30, 1, kSingleFrame, title, MenuItems(), 2, LastKey);
    Window(1, 1, 80, 25);
    if (LastKey == kKeyAltF1) {
      ShowHelp(kHelpCategoryReports);
      choice = 0;
    }
    if (LastKey != kKeyEsc) {
      switch (choice) {
        case 1: CategoryTransactions(); break;
        case 2: SummaryMenu(CurrentCategory); break;
        case 3: CategoryTable(SummaryFrom, SummaryTo); break;
        case 4: AskCategoryNumber(); break;
        case 5:
        case 6: MessageBox(10, kSingleFrame, kWaitForKey, 0, kAnnouncement); break;
        default: break;
      }
      ++LastKey;
    }
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  }
}
