// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/maintenance/maintenance_menu.h"

#include <vector>

#include "app/categories/transaction_printout.h"
#include "app/maintenance/backup_restore.h"
#include "app/maintenance/diskette.h"
#include "app/maintenance/refresh_books.h"
#include "app/maintenance/system_diskette.h"
#include "core/store/index_linking.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/last_key.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// Shows the menu, runs the chosen operation, closes the menu's window and starts again until Esc.
// The item texts live in one static vector that the menu and MaintenanceMenuItems share; FillItems
// has to size it before ShowLinking may write its first element. LastKey tells how the menu was
// left and also controls the loop, so whatever an operation leaves in it must be changed before
// the next test.
constexpr int kItemWidth = 30;
constexpr std::string_view kTitle = texts::maintenance_menu::kTitle;
constexpr std::string_view kLinkedOn = texts::maintenance_menu::kLinkedOn;
constexpr std::string_view kLinkedOff = texts::maintenance_menu::kLinkedOff;
constexpr std::string_view kOtherItems[] = {
    texts::maintenance_menu::kOtherItems0, texts::maintenance_menu::kOtherItems1,
    texts::maintenance_menu::kOtherItems2, texts::maintenance_menu::kOtherItems3,
    texts::maintenance_menu::kOtherItems4, texts::maintenance_menu::kOtherItems5,
    texts::maintenance_menu::kOtherItems6,
};

std::vector<std::string>& Items() {
  static std::vector<std::string> items;
  return items;
}

// Clears the item array and fills it; the first item follows the switch.
void FillItems() {
  // Choices count from 1, so choice 2 is items[1]. The seven fixed texts take elements 1 to 7,
  // which needs a capacity of at least 8.
  std::vector<std::string>& items = Items();
  items.assign(ItemCapacity(kItemWidth), std::string());
  for (std::size_t i = 0; i < std::size(kOtherItems); ++i) items[i + 1] = kOtherItems[i];
}

void ShowLinking() { Items()[0] = IndexLinked() == 1 ? kLinkedOn : kLinkedOff; }

void RunItem(uint8_t choice) {
  switch (choice) {
    // Any state other than 1 counts as off, so the choice then switches linking on.
    case 1: SetIndexLinked(IndexLinked() != 1); break;
    case 2: BackupData(); break;
    case 3: RefreshBooks(); break;
    case 4: MakeSystemDiskette(); break;
    case 5: RestoreData(); break;
    case 6: DateEntrySetup(); break;
    case 7: PrintTransactions(TransactionPrintout::EmptyForm); break;
    default: break;  // Alt+F1, the second line of item 7, an empty row
  }
}

}  // namespace

// The span looks into the static vector, so its first text changes when ShowLinking next runs.
std::span<const std::string> MaintenanceMenuItems() {
  if (Items().empty()) FillItems();
  ShowLinking();
  return Items();
}

void MaintenanceMenu() {
  FillItems();
  // An Esc left over from an earlier screen would end the loop before the menu was shown.
  LastKey = ' ';
  while (LastKey != kKeyEsc) {
    // The menu starts afresh: a key typed ahead is dropped.
    if (KeyPressed()) LastKey = ReadWholeKey().code;
    ShowLinking();
    uint8_t choice = MenuSelect(2, 2, 8, kItemWidth, 1, kSingleFrame, kTitle, Items(), 2, LastKey);
    Window(1, 1, 80, 25);
    if (LastKey == kKeyAltF1) {
      ShowHelp(kHelpMaintenance);
      // Choice 0 matches no operation in RunItem.
      choice = 0;
    }
    // Esc runs nothing and stays in LastKey, which ends the loop once the window is closed.
    if (LastKey != kKeyEsc) {
      RunItem(choice);
      ++LastKey;  // the Esc that left the chosen operation stays in it
    }
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  }
}
