// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/categories/transaction_printout.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/categories/category_list.h"
#include "app/transactions/transaction_row.h"
#include "core/amounts/calendar.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "core/store/transactions.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "screen/date_field.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/line_editor.h"
#include "screen/print_session.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// The range dialog: "range of dates for printing the transactions",
// "from month", "until month (inclusive)".
constexpr std::string_view kRangeTitle = texts::transaction_printout::kRangeTitle;
constexpr std::string_view kFromPrompt = texts::transaction_printout::kFromPrompt;
constexpr std::string_view kToPrompt = texts::transaction_printout::kToPrompt;

// Titles: "list of the transactions by categories" (after the category's
// name) and "general list of the transactions".
constexpr std::string_view kCategoryTitle = texts::transaction_printout::kCategoryTitle;
constexpr std::string_view kGeneralTitle = texts::transaction_printout::kGeneralTitle;

// The empty form: a blank line and a line to write on, 21 times.
constexpr std::string_view kFormBlankLine =
    "│          │          ││           ││                           ││          │"_cp;
constexpr std::string_view kFormWritingLine =
    "│ ________ │ ________ ││ _________ ││ _________________________ ││  /  /    │"_cp;
constexpr int kFormPairs = 21;

constexpr int kReadBlock = 512;  // records read from MOVE.DAT at a time

// A month typed into the dialog, as a month number; false for a month that
// is no calendar month.
bool TypedMonth(uint8_t month, uint8_t year, int& number) {
  if (month < 1 || month > 12) return false;
  number = MonthNumberOf(ExpandYear(year), month);
  return true;
}

// The range dialog. Returns false when it is left with Esc.
bool AskPrintRange(PositionRange& range) {
  ManageWindow(kOpenWindow, kDoubleFrame, 32, 20, 61, 22);
  Window(1, 1, 80, 25);
  GotoXY(34, 20);
  Write(kRangeTitle);
  WriteLn();

  uint8_t day = 0, fromMonth = 0, fromYear = 0, toMonth = 0, toYear = 0, key = 0;
  bool askFrom = true;
  bool chosen = false;
  for (;;) {
    if (askFrom) {
      EditDate(37, 21, 0, CalendarMonth(0), static_cast<uint8_t>(CalendarYear(0) % 100), day,
               fromMonth, fromYear, kFromPrompt, key);
      if (key == kKeyUp) continue;
      askFrom = false;
    }
    EditDate(37, 22, 0, TodayMonth(), static_cast<uint8_t>(TodayYear() % 100), day, toMonth,
             toYear, kToPrompt, key);
    if (key == kKeyUp) {
      askFrom = true;
      continue;
    }
    if (key == kKeyEsc) break;

    const int now = TodayMonthNumber();
    int from = 0, to = 0;
    // A month before the base month has no entry in the month tables.
    if (!TypedMonth(fromMonth, fromYear, from) || from > now || from < 0) {
      askFrom = true;
      continue;
    }
    if (!TypedMonth(toMonth, toYear, to) || to > now || to < 0) continue;
    int code = 0;
    range = PositionsOfMonths(from, to, &code);
    ReportIOError(code, 10, 10, 1);
    chosen = true;
    break;
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  return chosen;
}

// The stop check after a row that was not printed.
bool StoppedBetweenRows(PrintJob& job) {
  if (!PrintStopRequested()) return false;
  job.active = false;
  job.stopped = true;
  return true;
}

// Prints the rows of the range; returns MOVE.DAT's I/O result.
int PrintRows(PrintJob& job, const PositionRange& range, TransactionPrintout what, uint8_t category) {
  int result = 0;
  std::vector<MoveRecord> records;
  for (int32_t first = range.first; first <= range.last; first += kReadBlock) {
    const int32_t count = std::min<int32_t>(kReadBlock, range.last - first + 1);
    int code = 0;
    ReadTransactions(first, count, records, &code);
    if (code != 0) result = code;
    for (const MoveRecord& r : records) {
      if (what == TransactionPrintout::AllTransactions || r.category == category) {
        if (!PrintLine(job, PrintedTransactionRow(r))) return result;
      } else if (StoppedBetweenRows(job)) {
        return result;
      }
    }
    if (static_cast<int32_t>(records.size()) < count) break;  // the end of MOVE.DAT, or unreadable
  }
  return result;
}

}  // namespace

void PrintTransactions(TransactionPrintout what) {
  const bool form = what == TransactionPrintout::EmptyForm;
  PositionRange range;
  if (!form && !AskPrintRange(range)) return;

  // The category is taken once: the printout is of the category chosen now.
  const uint8_t category = CurrentCategory;
  std::vector<std::string> title;
  if (!form) {
    const bool ofCategory = what == TransactionPrintout::CategoryTransactions;
    std::string heading;
    if (ofCategory) heading = PrintableText(CategoryNameText(category));
    heading += ofCategory ? kCategoryTitle : kGeneralTitle;
    title.push_back(PadLeft(IndexLinkedLabel(), 14) + PadLeft(heading, 66));
  }

  PrintJob job;
  if (!PrintBegin(job, std::span<const std::string>(title), 2)) return;
  if (form) {
    for (int i = 0; i < kFormPairs; ++i) {
      PrinterSendLine(kFormBlankLine);
      if (!PrintLine(job, kFormWritingLine)) break;
    }
  } else {
    const int result = PrintRows(job, range, what, category);
    ReportIOError(result, 10, 10, 1);
  }
  PrintEnd(job);
}
