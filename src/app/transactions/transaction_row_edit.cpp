// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/transactions/transaction_row_edit.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/categories/category_list.h"
#include "app/transactions/transaction_state.h"
#include "core/amounts/calendar.h"
#include "core/amounts/parse_real.h"
#include "core/amounts/today.h"
#include "core/amounts/text_helpers.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "core/store/transactions.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "screen/cursor.h"
#include "screen/date_field.h"
#include "screen/field_cells.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/input_number.h"
#include "screen/line_editor.h"
#include "screen/message_box.h"
#include "texts/app_texts.h"

namespace {

// Screen columns of the cells.
constexpr int kDescriptionRight = 65;
constexpr int kCategoryX = 25;  // field 29..31
constexpr int kCategoryWidth = 3;
constexpr int kCategoryNameColumn = 27;
constexpr int kExpenseX = 10;  // field 14..23
constexpr int kIncomeX = -1;   // field 3..12
constexpr int kAmountWidth = 10;
constexpr int kDateColumn = 68;  // the cell is 68..77
constexpr int kDateWidth = 10;

// "wrong date", "the date has not come yet", "the date is before the start
// of the books".
constexpr std::string_view kBadDate = texts::transaction_row_edit::kBadDate;
constexpr std::string_view kFutureDate = texts::transaction_row_edit::kFutureDate;
constexpr std::string_view kBeforeBooks = texts::transaction_row_edit::kBeforeBooks;

bool IsMovementKey(uint8_t key) {
  return key == kKeyUp || key == kKeyDown || key == kKeyPgUp || key == kKeyPgDn || key == kKeyLeft ||
         key == kKeyRight;
}

// Keys that leave a cell to do something else (print, a function key):
// an empty cell left with them means no number, like a movement key.
bool IsActionKey(uint8_t key) { return key == kKeyAltP || (key >= kKeyF1 && key <= kKeyF10); }

// -|v|: an expense, whatever sign was typed.
Real48 ExpenseOf(Real48 v) {
  Real48 r = AbsReal48(v);
  if (!IsZero(r)) r.bytes[5] |= 0x80;
  return r;
}

// Reads the listed transaction being changed into EditRecord. False (after
// the report) when it cannot be read.
bool ReadChangedTransaction() {
  TransactionScreenState& s = TransactionState;
  std::vector<MoveRecord> read;
  int code = 0;
  ReadTransactions(s.ChangePosition, 1, read, &code);
  if (read.empty() && code == 0) code = kReadError;  // the transaction is no longer there
  ReportIOError(code, 10, 10, 1);
  if (!read.empty()) s.EditRecord = read[0];
  return !read.empty();
}

uint8_t EditDescription(int row) {
  TransactionScreenState& s = TransactionState;
  const std::string old = PadLeft(DescriptionText(s.EditRecord), kDescriptionLength);
  uint8_t key = 0;
  const std::string text =
      EditLine(kDescriptionRight, row, kDescriptionLength, 1, s.EditingExisting ? 0 : 1, 0, key);
  // Esc on the new-entry row closes the screen and keeps what was typed
  // for the next visit; while a listed transaction is changed it drops the
  // change.
  if (text != old && !(key == kKeyEsc && s.EditingExisting)) {
    SetDescription(s.EditRecord, text);
    s.RecordChanged = true;
  }
  return key;
}

uint8_t EditCategory(int row) {
  TransactionScreenState& s = TransactionState;
  const uint8_t old = s.EditRecord.category;
  uint8_t key = 0;
  for (;;) {
    const Real48 typed = EditNumberField(kCategoryX, row, kCategoryWidth, key);
    if (key == kKeyEsc) break;
    const int32_t v = RoundToInteger(ToDouble(typed));
    // The category tables hold 1..100 only: anything else is typed again.
    if (v < 0 || v > kCategoryCount) {
      Bell();
      continue;
    }
    // No number (an empty cell, 0, or Alt+F1, which gives no number): the
    // category is chosen from the list, unless the cell was left by moving
    // on. A key that does something else (Alt+F1, Alt+P, a function key)
    // still does it once the list is closed.
    uint8_t chosen = static_cast<uint8_t>(v);
    if (chosen == 0 && !IsMovementKey(key)) chosen = CategoryList();
    if (chosen != old && chosen != 0 && chosen <= kCategoryCount) {
      s.EditRecord.category = chosen;
      s.RecordChanged = true;
    }
    break;
  }
  PutFieldText(kCategoryNameColumn, row, PadLeft(CategoryNameText(s.EditRecord.category), 10));
  if (key == kKeyEnter) key = kKeyLeft;
  return key;
}

uint8_t EditAmount(int row, bool expense) {
  TransactionScreenState& s = TransactionState;
  const Real48 old = s.EditRecord.amount;
  uint8_t key = 0;
  bool typedEmpty = true;
  Real48 v = EditNumberField(expense ? kExpenseX : kIncomeX, row, kAmountWidth, key, typedEmpty);
  if (expense) v = ExpenseOf(v);
  // An empty cell left by moving on (or to print, or with a function key)
  // keeps the amount it had; Alt+F1 asks for help and changes nothing.
  const bool keep =
      typedEmpty && IsZero(v) && (IsMovementKey(key) || key == kKeyEnter || IsActionKey(key));
  if (!(v == old) && key != kKeyEsc && key != kKeyAltF1 && !keep) {
    s.EditRecord.amount = v;
    s.RecordChanged = true;
  }
  s.ReadyToSave = true;
  return key;
}

// The date of the new-entry row as the list shows it.
void ShowDateCell(int row, const MoveRecord& r) {
  const std::string date =
      std::to_string(r.day) + "/" + std::to_string(r.month) + "/" + std::to_string(r.year);
  PutFieldText(kDateColumn, row, PadLeft(date, kDateWidth));
}

// Why a new transaction cannot be dated (day, month, four-digit year);
// empty when it can: a day of the calendar, not after today, not before
// the first month of the books.
std::string_view DateRefusal(int day, int month, int year) {
  if (!IsCalendarDay(year, month, day)) return kBadDate;
  if (std::tie(year, month, day) > std::make_tuple(int{TodayYear()}, int{TodayMonth()}, int{TodayDay()}))
    return kFutureDate;
  if (!IsTableMonth(MonthNumberOf(year, month))) return kBeforeBooks;
  return {};
}

// The date cell of the new-entry row: day, month and two-digit year. A
// refused date is told and typed again; Esc leaves the date as it was. The
// field filled up, or left to the right, goes on to the description (Left).
uint8_t EditDateCell(int row) {
  TransactionScreenState& s = TransactionState;
  uint8_t key = 0;
  for (;;) {
    const MoveRecord& r = s.EditRecord;
    PutFieldText(kDateColumn, row, std::string(kDateWidth, ' '));
    uint8_t day = 0, month = 0, year = 0;
    EditDate(kDateColumn, row, r.day, r.month, static_cast<uint8_t>(r.year % 100), day, month, year, "", key);
    if (key == kKeyEsc) break;
    const int fullYear = ExpandYear(year);
    const std::string_view refusal = DateRefusal(day, month, fullYear);
    if (!refusal.empty()) {
      MessageBox(10, kSingleFrame, 3, 1, refusal);
      continue;
    }
    if (day != r.day || month != r.month || fullYear != r.year) {
      s.EditRecord.day = day;
      s.EditRecord.month = month;
      s.EditRecord.year = static_cast<uint16_t>(fullYear);
      s.RecordChanged = true;
    }
    break;
  }
  ShowDateCell(row, s.EditRecord);
  if (key != kKeyEsc && key != kKeyEnter && key != kKeyUp && key != kKeyDown) key = kKeyLeft;
  return key;
}

}  // namespace

Real48 EditNumberField(int x, int row, int width, uint8_t& key, bool& typedEmpty) {
  for (;;) {
    const std::string text = EditLine(x + 3 + width, row, width, 0, 1, 0, key);
    typedEmpty = true;
    if (key == kKeyAltF1 || key == kKeyEsc) return Real48{};
    if (text.empty() || text[0] == ' ') return Real48{};
    typedEmpty = false;
    const ParsedAmount parsed = ParseAmount(text);
    if (parsed.errorPosition == 0) return parsed.value;
    if (parsed.misplacedComma) ReportMisplacedComma();
  }
}

Real48 EditNumberField(int x, int row, int width, uint8_t& key) {
  bool typedEmpty = true;
  return EditNumberField(x, row, width, key, typedEmpty);
}

uint8_t EditTransactionCell() {
  TransactionScreenState& s = TransactionState;
  Window(1, 1, 80, 25);
  if (s.EditingExisting && !s.RecordChanged) {
    if (!ReadChangedTransaction()) {
      EndChange();
      return kChangeDroppedKey;
    }
  } else if (!s.RecordChanged) {
    s.EditRecord = NewEditRecord();
  }

  SetCursor(2);
  const int row = s.CurrentRow;
  uint8_t key = 0;
  switch (s.CurrentColumn) {
    case kCategoryCell: key = EditCategory(row); break;
    case kExpenseCell: key = EditAmount(row, true); break;
    case kIncomeCell: key = EditAmount(row, false); break;
    case kDateCell:
      if (!s.EditingExisting) {
        key = EditDateCell(row);
        break;
      }
      [[fallthrough]];
    default: key = EditDescription(row); break;
  }
  SetCursor(1);

  if (key == kKeyEsc && s.EditingExisting) {
    EndChange();
    key = kChangeDroppedKey;
  }
  return key;
}
