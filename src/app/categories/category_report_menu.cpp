// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/categories/category_report_menu.h"

#include <array>
#include <string>

#include "app/categories/category_list.h"
#include "app/categories/category_table.h"
#include "app/categories/category_transactions.h"
#include "app/graphs/expense_graph.h"
#include "app/summaries/summary_menu.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "screen/file_exists.h"
#include "screen/frame.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/menu.h"
#include "screen/message_box.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// Runs the menu of reports per category and sends each choice to its screen, coming back to the
// menu until Esc is pressed there. The loop shares LastKey with the screens it calls, so it has to
// tell their Esc from its own. CurrentCategory is read afresh on each pass, both for the title and
// for the summaries.
constexpr std::string_view kTitleTail = texts::category_report_menu::kTitleTail;

// The texts are built at the first call and then kept, so the returned reference stays valid
// between passes.
const std::array<std::string, 6>& MenuItems() {
  static const std::array<std::string, 6> items = {
      std::string(texts::category_report_menu::kItems0),
      std::string(texts::category_report_menu::kItems1),
      std::string(texts::category_report_menu::kItems2),
      std::string(texts::category_report_menu::kItems3),
      std::string(texts::category_report_menu::kItems4),
      std::string(texts::category_report_menu::kItems5),
  };
  return items;
}

}  // namespace

void CategoryReportMenu() {
  if (!FileExists(kMoveFile) || !FileExists(kCategoryFile)) return;

  LastKey = ' ';
  while (LastKey != kKeyEsc) {
    FlushKeyboard();
    // Built inside the loop because choice 4 can change the category.
    std::string title = CategoryNameText(CurrentCategory);
    title += kTitleTail;
    uint8_t choice = MenuSelect(30, 9, 6, 30, 1, kSingleFrame, title, MenuItems(), 2, LastKey);
    Window(1, 1, 80, 25);
    if (LastKey == kKeyAltF1) {
      ShowHelp(kHelpCategoryReports);
      // Choice 0 matches no case, so after the help the menu simply comes back.
      choice = 0;
    }
    if (LastKey != kKeyEsc) {
      switch (choice) {
        case 1: CategoryTransactions(); break;
        case 2: SummaryMenu(CurrentCategory); break;
        case 3: CategoryTable(SummaryFrom, SummaryTo); break;
        case 4: AskCategoryNumber(); break;
        case 5: CategoryGraph(); break;
        case 6: CategoriesGraph(); break;
        default: break;
      }
      // A screen such as CategoryTable returns with LastKey at Esc. Adding one makes it differ
      // from Esc, so leaving a report does not leave this menu too.
      ++LastKey;
    }
    // Pairs with the window MenuSelect opened in this pass, on Esc as well.
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  }
}
