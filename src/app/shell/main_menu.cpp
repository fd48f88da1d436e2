// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/main_menu.h"

#include <array>
#include <string>
#include <vector>

#include "app/categories/category_list.h"
#include "app/categories/category_report_menu.h"
#include "app/index/index_list.h"
#include "app/graphs/expense_graph.h"
#include "app/maintenance/maintenance_menu.h"
#include "app/plans/deferred_screen.h"
#include "app/plans/standing_screen.h"
#include "app/shell/update_balance.h"
#include "app/summaries/summary_menu.h"
#include "app/transactions/transaction_screen.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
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
#include "texts/app_texts.h"

namespace {

// Runs the main menu as a loop around LastKey: the menu returns a row number, RunItem opens the
// screen for it, and the loop ends only when LastKey holds Esc at the end of a pass. Esc in the
// menu is not enough by itself, because ExitQuestion replaces it with a key that either confirms
// or cancels leaving.
constexpr std::string_view kLegendTitle = texts::main_menu::kLegendTitle;
constexpr std::string_view kLegend[] = {
    texts::main_menu::kLegend0,
    texts::main_menu::kLegend1,
};
constexpr std::string_view kMenuTitle = texts::main_menu::kMenuTitle;
constexpr std::string_view kItems[] = {
    texts::main_menu::kItems0,
    texts::main_menu::kItems1,
    texts::main_menu::kItems2,
    texts::main_menu::kItems3,
    texts::main_menu::kItems4,
    texts::main_menu::kItems5,
    texts::main_menu::kItems6,
    texts::main_menu::kItems7,
    texts::main_menu::kItems8,
    texts::main_menu::kItems9,
};
constexpr std::string_view kLeaveQuestion = texts::main_menu::kLeaveQuestion;

// The case numbers are menu rows counted from 1, so row 1 is kItems[0]. Reordering the captions
// means renumbering the cases too.
void RunItem(uint8_t choice) {
  switch (choice) {
    case 1: TransactionScreen(); break;
    case 2: SummaryMenu(0); break;
    case 3: CategoryReportMenu(); break;
    case 4: DeferredScreen(); break;
    case 5: StandingOrdersScreen(); break;
    case 9: ExpenseGraph(); break;
    case 6: IndexListScreen(); break;
    case 7: CategoryList(); break;
    case 8: UpdateBalance(); break;
    case 10: MaintenanceMenu(); break;
    default: break;  // Alt+F1, or an empty row
  }
}

}  // namespace

// The answer is turned round for the caller's loop: a yes key comes back as 27, which ends it,
// while a real Esc comes back as 28 and keeps the menu open. An extended key arrives as 0 and then
// its scan code, hence the second read.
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
  // ItemCapacity has to give at least ten entries for the copy below; those past the captions stay
  // empty.
  std::vector<std::string> items(ItemCapacity(30));
  for (std::size_t i = 0; i < std::size(kItems); ++i) items[i] = kItems[i];

  // Any value but Esc will do here, so that the loop is entered.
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
      // A screen closed with Esc can leave 27 in LastKey; raising it to 28 keeps the test below
      // from asking the exit question.
      ++LastKey;
    }
    if (LastKey == kKeyEsc) LastKey = ExitQuestion();
    // Closes this pass's menu window; the legend stays up until the close after the loop.
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
