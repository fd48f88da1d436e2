// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/index/index_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/amounts/format_real.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/month_tables.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "screen/colours.h"
#include "screen/cursor.h"
#include "screen/frame.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/input_number.h"
#include "screen/last_key.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

constexpr int kPageMonths = 12;
constexpr int kItemWidth = 30;

constexpr std::string_view kLegendTitle = texts::index_list::kLegendTitle;
constexpr std::string_view kLegend[] = {
    texts::index_list::kLegend0,
    texts::index_list::kLegend1,
    texts::index_list::kLegend2,
    texts::index_list::kLegend3,
    texts::index_list::kLegend4,
    texts::index_list::kLegend5,
    texts::index_list::kLegend6,
    texts::index_list::kLegend7,
};
constexpr std::string_view kListTitle = texts::index_list::kListTitle;
constexpr std::string_view kEntryPrompt = texts::index_list::kEntryPrompt;

// An index value is stored unless the entry was left with Esc, or with
// Alt+F1, which gives no number and must not wipe the value out.
bool EntryAccepted(uint8_t key) { return key != kKeyEsc && key != kKeyAltF1; }

// A monthly change of the price index that can be linked with: prices can
// not fall by 100 % or more in a month (-100 would turn every earlier amount
// into 0, less than that would turn expenses into income), and a rise of
// 1000 % or more is a typing slip that no longer fits the list's column.
// Such a value is refused with a bell and typed again.
bool PlausibleIndexChange(const Real48& value) {
  const double percent = ToDouble(value);
  return percent > -100.0 && percent < 1000.0;
}

// The last month of the page brought into the tables: the page always
// holds twelve months from 0 to 240.
int ClampPageLast(int last) { return std::clamp(last, kPageMonths - 1, kLastMonthNumber); }

// Changes the value of item `row` (1..12), month m, typed over the item's
// own row.
void ChangeListedValue(int row, int m) {
  Window(1, 1, 80, 25);
  SetCursor(2);
  TextColor(0);
  TextBackground(7);
  Real48 value = InputNumber(31, row + 9, 10, kNoFrame, "", LastKey);
  while (EntryAccepted(LastKey) && !PlausibleIndexChange(value)) {
    Bell();
    value = InputNumber(31, row + 9, 10, kNoFrame, "", LastKey);
  }
  TextColor(15);
  TextBackground(0);
  SetCursor(1);
  if (!EntryAccepted(LastKey)) return;
  StoreIndexChange(m, value, false);
  LastKey = ' ';
}

}  // namespace

std::string IndexListItem(int m) {
  std::string item = PadLeft(FormatReal(IndexByMonth(m), 3, 4), 8);
  item += PadLeft(MonthName(CalendarMonth(m)), 13);
  item += PadLeft(std::to_string(CalendarMonth(m)), 4);
  item += "/";
  item += PadLeft(std::to_string(CalendarYear(m)), 4);
  item += "  ";
  return item.substr(0, kItemWidth);
}

void LastMonthIndexEntry() {
  const YearMonth base = BaseMonth();
  if (TodayYear() == base.year && TodayMonth() == base.month) return;
  const int year = TodayMonth() == 1 ? TodayYear() - 1 : TodayYear();
  const int month = TodayMonth() == 1 ? 12 : TodayMonth() - 1;

  std::string prompt(MonthName(month));
  prompt += kEntryPrompt;
  Real48 value = InputNumber(25, 10, 10, kDoubleFrame, prompt, LastKey);
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  while (EntryAccepted(LastKey) && !PlausibleIndexChange(value)) {
    Bell();
    value = InputNumber(25, 10, 10, kDoubleFrame, prompt, LastKey);
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  }
  if (!EntryAccepted(LastKey)) return;
  StoreIndexChange(MonthNumberOf(year, month), value, true);
}

void IndexListScreen() {
  const std::vector<std::string> legend(std::begin(kLegend), std::end(kLegend));
  TitledWindow(1, 13, 8, 30, 1, IsColourDisplay() ? 0 : 8, 0, 15, kDoubleFrame, kLegendTitle,
               legend);

  int pageLast = std::max(TodayMonthNumber() - 1, 0);
  std::vector<std::string> items(ItemCapacity(kItemWidth));
  do {
    pageLast = ClampPageLast(pageLast);
    for (int i = 1; i <= kPageMonths; ++i) items[i - 1] = IndexListItem(pageLast - kPageMonths + i);

    const uint8_t choice = MenuSelect(34, 9, kPageMonths, kItemWidth, 1, kSingleFrame, kListTitle,
                                      items, 1, LastKey);
    if (LastKey != kKeyEsc) {
      switch (LastKey) {
        case kKeyPgUp: pageLast -= kPageMonths; break;
        case kKeyPgDn: pageLast += kPageMonths; break;
        case kKeyAltF1: ShowHelp(kHelpMonthlyIndex); break;
        case kKeyAltP: break;  // the index list has no printout
        case kKeyF3: LastMonthIndexEntry(); break;
        case kKeyEnter:
          if (choice >= 1 && choice <= kPageMonths) ChangeListedValue(choice, pageLast + choice - kPageMonths);
          break;
        default: break;
      }
      ++LastKey;
    }
    ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  } while (LastKey != kKeyEsc);

  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  SetCursor(2);
}
