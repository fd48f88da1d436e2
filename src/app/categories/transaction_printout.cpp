#include "app/categories/transaction_printout.h"

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "app/categories/category_list.h"
#include "core/amounts/calendar.h"
#include "core/amounts/format_real.h"
#include "core/amounts/real48.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "core/store/store_files.h"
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

namespace {

constexpr std::string_view kBar = "│"_cp;
constexpr std::string_view kEmptyDate = "  /  /    ";

// The range dialog: "range of dates for printing the transactions",
// "from month", "until month (inclusive)".
constexpr std::string_view kRangeTitle = "תועונתה תספדהל םיכיראת םוחת"_cp;
constexpr std::string_view kFromPrompt = "           שדוחמ"_cp;
constexpr std::string_view kToPrompt = " (ללוכ) שדוח דעו"_cp;

// Titles: "list of the transactions by categories" (after the category's
// name) and "general list of the transactions".
constexpr std::string_view kCategoryTitle = " תויוכייש יפל תועונתה תמישר"_cp;
constexpr std::string_view kGeneralTitle = "תיללכה תועונתה תמישר"_cp;

// The empty form: a blank line and a line to write on, 21 times.
constexpr std::string_view kFormBlankLine =
    "│          │          ││           ││                           ││          │"_cp;
constexpr std::string_view kFormWritingLine =
    "│ ________ │ ________ ││ _________ ││ _________________________ ││  /  /    │"_cp;
constexpr int kFormPairs = 21;

constexpr int kReadBlock = 512;  // records read from MOVE.DAT at a time

std::string AssembleRow(std::string_view income, std::string_view expense, std::string_view category,
                        std::string_view description, std::string_view date) {
  std::string row;
  row.reserve(kTransactionRowWidth + 8);
  row += kBar;
  row += income;
  row += kBar;
  row += expense;
  row += kBar;
  row += kBar;
  row += category;
  row += kBar;
  row += kBar;
  row += description;
  row += kBar;
  row += kBar;
  row += date;
  return row;
}

// The positions a printout runs over.
struct PrintRange {
  int32_t first = 0;
  int32_t last = -1;
};

// A month typed into the dialog, as a month number; false for a month that
// is no calendar month.
bool TypedMonth(uint8_t month, uint8_t year, int& number) {
  if (month < 1 || month > 12) return false;
  number = MonthNumberOf(ExpandYear(year), month);
  return true;
}

// The month number of the first transaction, or -1 when there is none.
int FirstTransactionMonth() {
  std::vector<MoveRecord> first;
  ReadTransactions(0, 1, first);
  return first.empty() ? -1 : MonthNumberOf(first[0].year, first[0].month);
}

// The positions of the months from..to (both checked against the tables and
// today's month). A range that runs to today's month takes every
// transaction saved since the month was last counted; the stored position
// of a month's last transaction cannot tell "none yet" from position 0, so
// when it is 0 the first transaction of the file decides.
PrintRange RangePositions(int from, int to, int now) {
  IOResult();
  std::vector<MoveRecord> ignored;
  const int32_t n = ReadTransactions(0, 0, ignored);
  PrintRange r;
  r.first = FirstPositionOfMonth(from);
  if (to >= now) {
    r.last = n - 1;
  } else {
    r.last = MonthLastRecord(to);
    if (r.last == 0) {
      const int firstMonth = FirstTransactionMonth();
      r.last = firstMonth >= 0 && firstMonth <= to ? 0 : -1;
    }
  }
  if (r.last > n - 1) r.last = n - 1;
  ReportIOError(IOResult(), 10, 10, 1);
  return r;
}

// The range dialog. Returns false when it is left with Esc.
bool AskPrintRange(PrintRange& range) {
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
    range = RangePositions(from, to, now);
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
int PrintRows(PrintJob& job, const PrintRange& range, uint8_t mode, uint8_t category) {
  if (range.first > range.last) return 0;
  IOResult();
  if (!DataFileExists(kMoveFile)) return 0;
  int result = 0;
  MoveReader reader;
  OpenMoveReader(reader, kReadBlock);
  if (int code = IOResult(); code != 0) result = code;
  for (int32_t pos = range.first; pos <= range.last && reader.open; ++pos) {
    IOResult();  // a printer failure is collected by the printer itself
    const uint8_t* bytes = MoveRecordAt(reader, pos);
    if (int code = IOResult(); code != 0) result = code;
    if (bytes == nullptr) break;
    const MoveRecord r = DecodeMoveRecord(bytes);
    if (mode == 2 || r.category == category) {
      if (!PrintLine(job, PrintedTransactionRow(r))) break;
    } else if (StoppedBetweenRows(job)) {
      break;
    }
  }
  IOResult();
  CloseMoveReader(reader);
  if (int code = IOResult(); code != 0) result = code;
  return result;
}

}  // namespace

std::string_view PrintRangeTitleText() { return kRangeTitle; }

int32_t FirstPositionOfMonth(int m) {
  if (m <= 0) return 0;
  const int32_t before = MonthLastRecord(m - 1);
  if (before != 0) return before + 1;
  const int firstMonth = FirstTransactionMonth();
  return firstMonth >= m ? 0 : 1;
}

std::string TransactionAmountText(const MoveRecord& r) {
  const double shown = std::fabs(RoundToReal48(ToDouble(r.amount) * LinkFactorValue(r.year, r.month)));
  // A figure wider than its cell would push the category, the description
  // and the date out of their columns. It drops its decimals instead, and
  // one that still does not fit (ten billion or more, reached through index
  // linking) fills the cell with stars: never a cut, wrong figure.
  std::string text = FormatReal(shown, 1, 2);
  if (text.size() > static_cast<size_t>(kAmountCellWidth)) text = FormatReal(shown, 1, 0);
  if (text.size() > static_cast<size_t>(kAmountCellWidth)) text.assign(kAmountCellWidth, '*');
  return PadLeft(text, kAmountCellWidth);
}

std::string TransactionRowText(const MoveRecord& r) {
  const std::string amount = TransactionAmountText(r);
  const std::string blank(kAmountCellWidth, ' ');
  const bool expense = IsExpense(r.amount);
  const std::string date = std::to_string(r.day) + "/" + std::to_string(r.month) + "/" +
                           std::to_string(r.year);
  return AssembleRow(expense ? blank : amount, expense ? amount : blank,
                     PadLeft(CategoryNameText(r.category), 11), PadLeft(DescriptionText(r), 27),
                     PadLeft(date, 10));
}

std::string EmptyTransactionRowText() {
  const std::string blank(kAmountCellWidth, ' ');
  return AssembleRow(blank, blank, std::string(11, ' '), std::string(27, ' '), kEmptyDate);
}

std::string PrintedTransactionRow(const MoveRecord& r) {
  std::string row = TransactionRowText(r);
  row += kBar;
  return row;
}

void PrintTransactions(uint8_t mode) {
  if (mode < 1 || mode > 3) return;
  PrintRange range;
  if (mode != 3 && !AskPrintRange(range)) return;

  // The category is taken once: the printout is of the category chosen now.
  const uint8_t category = CurrentCategory;
  std::vector<std::string> title;
  if (mode != 3) {
    std::string heading;
    if (mode == 1) heading = CategoryNameText(category);
    heading += mode == 1 ? kCategoryTitle : kGeneralTitle;
    title.push_back(PadLeft(IndexLinkedLabel(), 14) + PadLeft(heading, 66));
  }

  PrintJob job;
  if (!PrintBegin(job, std::span<const std::string>(title), 2)) return;
  if (mode == 3) {
    for (int i = 0; i < kFormPairs; ++i) {
      PrinterSendLine(kFormBlankLine);
      if (!PrintLine(job, kFormWritingLine)) break;
    }
  } else {
    const int result = PrintRows(job, range, mode, category);
    ReportIOError(result, 10, 10, 1);
  }
  PrintEnd(job);
}
