// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/categories/category_list.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/categories/category_transactions.h"
#include "core/amounts/text_helpers.h"
#include "core/store/category_names.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/frame.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/input_number.h"
#include "screen/last_key.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/print_session.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

// Shows the categories 1..100 in a paged menu, where one can be chosen or renamed and the list
// printed, and lets the user enter a category by number. AskCategoryNumber sets CurrentCategory; a
// typed 0 makes it run CategoryList, whose return value then becomes the category. CategoryList
// keeps its page in pageFirst, and RenameCategory uses it to turn a menu row into a category
// number, so a rename belongs inside the list's loop. LastKey carries the outcome between these
// functions: Enter or Esc ends the list, and any other value brings the menu up again.
uint8_t CurrentCategory = 0;

namespace {

constexpr int kPageRows = 20;
constexpr int kEntryWidth = 20;
constexpr int kLastPageFirst = kCategoryCount - kPageRows + 1;  // 81

constexpr std::string_view kLegendTitle = texts::category_list::kLegendTitle;
constexpr std::string_view kLegend[] = {
    texts::category_list::kLegend0,
    texts::category_list::kLegend1,
    texts::category_list::kLegend2,
    texts::category_list::kLegend3,
    texts::category_list::kLegend4,
    texts::category_list::kLegend5,
};
constexpr std::string_view kListTitle = texts::category_list::kListTitle;
constexpr std::string_view kBoxTop = "┌──────────────┐"_cp;
constexpr std::string_view kBoxBottom = "└──────────────┘"_cp;
constexpr std::string_view kBoxSide = "│"_cp;
constexpr std::string_view kAskPrompt = texts::category_list::kAskPrompt;

// The first category of the page the list shows (1, 21, 41, 61 or 81).
// Only valid while CategoryList runs.
int pageFirst = 1;

// The entry of category n: its name right-aligned in 10 characters, then
// its number right-aligned in 5.
std::string ListEntry(int n) {
  return PadLeft(CategoryNameText(n), 10) + PadLeft(std::to_string(n), 5);
}

}  // namespace

// Runs MenuSelect on one page of 20 entries at a time. The entries are rebuilt on each pass, so a
// new page or a changed name shows at once.
uint8_t CategoryList() {
  const std::vector<std::string> legend(std::begin(kLegend), std::end(kLegend));
  TitledWindow(1, 16, 6, 30, 1, IsColourDisplay() ? 0 : 6, 0, 15, kDoubleFrame, kLegendTitle,
               legend);

  pageFirst = 1;
  LastKey = ' ';
  uint8_t row = 1;
  bool menuShown = false;
  std::vector<std::string> entries(ItemCapacity(kEntryWidth));
  while (LastKey != kKeyEnter && LastKey != kKeyEsc) {
    for (int i = 0; i < kPageRows; ++i) {
      const int n = pageFirst + i;
      entries[i] = n <= kCategoryCount ? ListEntry(n) : std::string();
    }
    // Closes the menu of the previous pass before the next one opens. That leaves one menu above
    // the legend, which the two closes at the end rely on.
    if (menuShown) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
    row = MenuSelect(45, 1, kPageRows, kEntryWidth, 1, kSingleFrame, kListTitle, entries, 1, LastKey);
    menuShown = true;
    switch (LastKey) {
      case kKeyPgDn:
        // Pages start at 1, 21, 41, 61 and 81. As 81 + 19 = 100, stopping here keeps every row on
        // a real category.
        if (pageFirst != kLastPageFirst) pageFirst += kPageRows;
        break;
      case kKeyPgUp:
        if (pageFirst != 1) pageFirst -= kPageRows;
        break;
      case kKeyF3:
        RenameCategory(row);
        break;
      case kKeyAltP: PrintCategoryList(); break;
      case kKeyAltF1: ShowHelp(kHelpCategoryList); break;
      default: break;
    }
  }

  uint8_t result = 0;
  // Row 3 of the page that starts at 41 gives 41 - 1 + 3 = 43. Esc, or a row outside 1..20, leaves
  // the result at 0.
  if (LastKey == kKeyEnter && row >= 1 && row <= kPageRows) result = static_cast<uint8_t>(pageFirst - 1 + row);
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  return result;
}

// Takes a row of the page on show, not a category number. The name is saved only when Enter ends
// the edit.
void RenameCategory(int row) {
  if (row < 1 || row > kPageRows) return;
  Window(1, 1, 80, 25);
  SetCursor(2);
  const std::string name = EditLine(60, row + 3, kCategoryNameLength, 1, 0, 0, LastKey);
  if (LastKey != kKeyEnter) return;
  SaveCategoryName(pageFirst - 1 + row, MakeObjectName(name));
  SetCursor(1);
  // Without this the Enter that ended the edit would also end the loop in CategoryList and count
  // as choosing this category.
  LastKey = ' ';
}

// Blank names are skipped, and the others keep their own numbers. A line is 1 + 10 + 4 + 1 = 16
// characters, as wide as the box borders, and padding them all to 58 lines up the right edge.
void PrintCategoryList() {
  PrintJob job;
  if (!PrintBegin(job, {std::string_view(PadLeft(kListTitle, 80))}, 0)) return;
  PrinterSendLine(PadLeft(kBoxTop, 58));
  for (int n = 1; n <= kCategoryCount; ++n) {
    if (IsBlankCategoryName(CategoryName(n))) continue;
    std::string line(kBoxSide);
    line += PrintableText(PadLeft(CategoryNameText(n), 10));
    line += PadLeft(std::to_string(n), 4);
    line += kBoxSide;
    // A false result ends the job without the bottom border, but PrintEnd still has to follow the
    // successful PrintBegin.
    if (!PrintLine(job, PadLeft(line, 58))) {
      PrintEnd(job);
      return;
    }
  }
  PrinterSendLine(PadLeft(kBoxBottom, 58));
  PrintEnd(job);
}

void AskCategoryNumber() {
  Real48 typed = InputNumber(40, 15, 3, kDoubleFrame, kAskPrompt, LastKey);
  // Only 0 (choose from the list) and the categories 1..100 are taken; any
  // other number is refused and asked for again in the same box.
  while (LastKey != kKeyEsc) {
    const double value = ToDouble(typed);
    // The half margins go with the rounding below: 100.4 is taken as 100 and -0.4 as 0, while
    // 100.5 is refused.
    if (value > -0.5 && value < kCategoryCount + 0.5) break;
    Bell();
    typed = InputNumber(40, 15, 3, kNoFrame, kAskPrompt, LastKey);
  }
  if (LastKey != kKeyEsc) {
    const int32_t number = RoundToInteger(ToDouble(typed));
    CurrentCategory = static_cast<uint8_t>(number);
    // Esc in the list returns 0 and so leaves no category chosen, whereas Esc at the number prompt
    // keeps the earlier one.
    if (number == 0) CurrentCategory = CategoryList();
    // Without this the transaction list would reopen on the old category's positions, which it
    // shows as empty rows for a new category.
    CategoryScanPosition = -1;
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
