// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/transactions/transaction_list.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/transactions/transaction_row.h"
#include "app/transactions/transaction_state.h"
#include "core/amounts/calendar.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "core/store/transactions.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "screen/colours.h"
#include "screen/date_field.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/line_editor.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// "list of the money transactions"
constexpr std::string_view kTitle = texts::transaction_list::kTitle;
constexpr std::string_view kHeader =
    texts::transaction_list::kHeader;
constexpr std::string_view kBottom =
    "└──────────┴──────────┘└───────────┘└───────────────────────────┘└──────────"_cp;
// "scrolling the screen", "moving between the columns" and the four arrows,
// "printing the transactions".
constexpr std::string_view kLegend1Start = texts::transaction_list::kLegend1Start;
constexpr std::string_view kLegendArrows = "\x1B\x18\x19\x1A";
constexpr std::string_view kLegend1End = texts::transaction_list::kLegend1End;
// "leaving", "entering the column", "from date", "explanations".
constexpr std::string_view kLegend2 =
    texts::transaction_list::kLegend2;
// "show the transactions from date"
constexpr std::string_view kStartMonthPrompt = texts::transaction_list::kStartMonthPrompt;

// "late": the mark of a transaction entered after its date, in its free
// amount cell.
constexpr std::string_view kLateMark = texts::transaction_list::kLateMark;

constexpr int kListLines = 21;
constexpr int kListWidth = 76;

// A list row without a transaction (the category cell shows the name of
// entry 0, which belongs to no category).
std::string BlankListRow() {
  std::string row = EmptyTransactionRowText();
  const std::string name = PadLeft(CategoryNameText(0), 11);
  if (name.size() == 11) row.replace(24, 11, name);  // after "│", 10, "│", 10, "││"
  return row;
}

// Legend line 1 or 2.
std::string TransactionListLegend(int line) {
  if (line == 2) return std::string(kLegend2);
  std::string legend(kLegend1Start);
  legend += kLegendArrows;
  legend += kLegend1End;
  return legend;
}

}  // namespace

void TransactionList(int32_t top) {
  TransactionScreenState& s = TransactionState;
  std::vector<MoveRecord> records;
  int ioResult = 0;
  const int32_t n = ReadTransactionPage(top, kListRows, records, &ioResult);
  s.ListTop = top;
  s.ListCount = n;

  std::vector<std::string> lines;
  lines.reserve(kListLines);
  lines.emplace_back(kHeader);
  const std::string blank = BlankListRow();
  for (int i = 0; i < kListRows; ++i) {
    if (i >= static_cast<int>(records.size())) {
      lines.push_back(blank);
      continue;
    }
    std::string row = TransactionRowText(records[i]);
    if (IsLateEntry(top + i, records[i])) {
      // The amount stands in one cell; the other one (after "│") is free.
      const size_t cell = IsExpense(records[i].amount) ? 1 : 2 + kAmountCellWidth;
      row.replace(cell, kAmountCellWidth, PadLeft(kLateMark, kAmountCellWidth));
    }
    lines.push_back(std::move(row));
  }
  lines.push_back(TransactionRowText(s.EditRecord));
  lines.emplace_back(kBottom);
  lines.push_back(TransactionListLegend(1));
  lines.push_back(TransactionListLegend(2));

  if (s.ListWindowOpen) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  s.ListWindowOpen = true;
  const uint8_t markBack = WindowBackgrounds[std::min<int>(WindowLevel, 13)];
  TitledWindow(1, 1, kListLines, kListWidth, 20, 2, MarkForegrounds[6], markBack, kSingleFrame, kTitle,
               lines);
  Window(1, 1, 80, 25);
  GotoXY(3, 1);
  Write(IndexLinkedLabel());
  WriteLn();
  ReportIOError(ioResult, 10, 10, 1);
}

int32_t AskListStartMonth() {
  int32_t result = TransactionState.ListTop;
  ManageWindow(kOpenWindow, kSingleFrame, 32, 22, 61, 22);
  Window(1, 1, 80, 25);
  for (;;) {
    uint8_t day = 0, month = 0, year = 0, key = 0;
    EditDate(34, 22, 0, TodayMonth(), static_cast<uint8_t>(TodayYear() % 100), day, month, year,
             kStartMonthPrompt, key);
    if (key == kKeyUp) continue;
    if (key == kKeyEsc) break;
    if (month < 1 || month > 12) continue;
    const int m = MonthNumberOf(ExpandYear(year), month);
    const int now = TodayMonthNumber();
    // Today's month and months to come are listed by the newest page; a
    // month before the base month has no entry in the month tables.
    if (m >= now || m < 0) continue;
    int code = 0;
    result = FirstPositionOfMonth(m, &code);
    ReportIOError(code, 10, 10, 1);
    break;
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  return result;
}
