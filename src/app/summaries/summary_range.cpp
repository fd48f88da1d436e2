// SPDX-License-Identifier: GPL-3.0-or-later
// The summary range and the dialog that changes it.
#include <cstdio>

#include "app/summaries/summary_cells.h"
#include "app/summaries/summary_menu.h"
#include "core/amounts/calendar.h"
#include "core/store/month_tables.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "screen/date_field.h"
#include "screen/line_editor.h"
#include "screen/message_box.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

int16_t SummaryFrom = 0;
int16_t SummaryTo = 0;

namespace {

// "Range of dates for the data summary", "from date", "until date".
constexpr std::string_view kDialogTitle = texts::summary_range::kDialogTitle;
constexpr std::string_view kFromPrompt = texts::summary_range::kFromPrompt;
constexpr std::string_view kToPrompt = texts::summary_range::kToPrompt;
// "The range of dates is not valid: only from <first> until <last>".
constexpr std::string_view kRefusedText = texts::summary_range::kRefusedText;
constexpr std::string_view kRefusedFrom = texts::summary_range::kRefusedFrom;

// A month as the dialog's message names it: month/yy.
std::string MonthText(YearMonth ym) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d/%02d", ym.month, ((ym.year % 100) + 100) % 100);
  return buffer;
}

// The month and two-digit year a field starts with for the month ym. A
// month the field cannot show (the year 2000 shows no year) stays as the
// date field treats it.
void FieldValues(YearMonth ym, uint8_t& month, uint8_t& year) {
  month = static_cast<uint8_t>(ym.month);
  year = static_cast<uint8_t>(((ym.year % 100) + 100) % 100);
}

}  // namespace

void ResetSummaryRange() {
  SummaryFrom = 0;
  const int today = TodayMonthNumber();
  SummaryTo = static_cast<int16_t>(today < 0 ? 0 : (today > kLastMonthNumber ? kLastMonthNumber : today));
}

bool SummaryRangeAcceptable(int from, int to) {
  return IsTableMonth(from) && IsTableMonth(to) && from <= to;
}

std::string RangeRefusedText() {
  std::string text = MonthText(SummaryCalendarMonth(kLastMonthNumber));
  text += kRefusedText;
  text += MonthText(SummaryCalendarMonth(0));
  text += kRefusedFrom;
  return text;
}

void SummaryRangeDialog() {
  ManageWindow(kOpenWindow, kDoubleFrame, 32, 11, 60, 13);
  Window(1, 1, 80, 25);
  GotoXY(34, 11);
  Write(kDialogTitle);
  WriteLn();

  uint8_t fromMonth = 0;
  uint8_t fromYear = 0;
  uint8_t toMonth = 0;
  uint8_t toYear = 0;
  FieldValues(SummaryCalendarMonth(SummaryFrom), fromMonth, fromYear);
  FieldValues(SummaryCalendarMonth(SummaryTo), toMonth, toYear);

  // Each field starts from its month every time it is asked (Up goes back
  // to the from-field as it was, not as it was typed).
  for (;;) {
    uint8_t day = 0;
    uint8_t key = 0;
    uint8_t typedFromMonth = fromMonth;
    uint8_t typedFromYear = fromYear;
    do {
      EditDate(37, 12, 0, fromMonth, fromYear, day, typedFromMonth, typedFromYear, kFromPrompt, key);
    } while (key == kKeyUp);

    uint8_t typedToMonth = toMonth;
    uint8_t typedToYear = toYear;
    EditDate(37, 13, 0, toMonth, toYear, day, typedToMonth, typedToYear, kToPrompt, key);
    if (key == kKeyUp) continue;
    if (key == kKeyEsc) break;

    const int from = MonthNumberOf(ExpandYear(typedFromYear), typedFromMonth);
    const int to = MonthNumberOf(ExpandYear(typedToYear), typedToMonth);
    if (SummaryRangeAcceptable(from, to)) {
      SummaryFrom = static_cast<int16_t>(from);
      SummaryTo = static_cast<int16_t>(to);
      break;
    }
    MessageBox(17, kSingleFrame, 3, 1, RangeRefusedText());
    // Asked again with the months typed, as calendar months (a month 13
    // typed shows as January of the next year).
    FieldValues(MonthOfNumber(from, BaseMonth()), fromMonth, fromYear);
    FieldValues(MonthOfNumber(to, BaseMonth()), toMonth, toYear);
  }

  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
