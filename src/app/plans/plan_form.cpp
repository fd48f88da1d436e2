// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plans/plan_form.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/categories/category_list.h"
#include "app/transactions/transaction_row_edit.h"
#include "core/amounts/calendar.h"
#include "core/amounts/format_real.h"
#include "core/amounts/text_helpers.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/cursor.h"
#include "screen/date_field.h"
#include "screen/field_cells.h"
#include "screen/frame.h"
#include "screen/line_editor.h"
#include "screen/message_box.h"
#include "screen/window_stack.h"
#include "screen/yes_no.h"
#include "texts/app_texts.h"

namespace {

// Draws a framed box of labelled fields and edits them one at a time in place. Callers build a
// vector of FormField with the maker functions and pass it to RunForm, which loops over EditField
// and ShowField: the first changes the field and returns the key that left it, the second redraws
// it from the stored value. That key alone decides where the loop goes next. The edits go straight
// into the caller's vector, so after Esc it may already hold some of what was typed and the caller
// must not use it.
constexpr int kFormLeft = 12;
constexpr int kFormRight = 68;
constexpr int kFormTop = 6;
constexpr int kLabelRight = 67;  // labels end in this column
constexpr int kFieldRight = 46;  // fields end in this column
constexpr int kCategoryNameRight = 41;

constexpr std::string_view kYesText = texts::plan_form::kYesText;
constexpr std::string_view kNoText = texts::plan_form::kNoText;

std::string PadRight(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.append(static_cast<size_t>(width) - text.size(), ' ');
  return text.substr(0, static_cast<size_t>(width));
}

int FieldRow(size_t i) { return kFormTop + 2 + static_cast<int>(i); }

// The x of EditNumberField for a field of `width` cells ending in kFieldRight.
int NumberX(int width) { return kFieldRight - 3 - width; }

// The width follows from the range for plain numbers: a day up to 31 gets 2 cells, a count up to
// 240 gets 3. Drawing and editing both ask here, so they cover the same cells.
int NumberWidth(const FormField& f) {
  switch (f.kind) {
    case FieldKind::Category: return 3;
    case FieldKind::Expense:
    case FieldKind::Income: return 10;
    default: return f.high >= 100 ? 3 : 2;
  }
}

// Works for a day, a month or a year already reduced to two digits: 2005 % 100 is 5 and gives
// "05".
std::string TwoDigits(int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v % 100); }

void ShowField(const FormField& f, int row) {
  switch (f.kind) {
    case FieldKind::Text: PutFieldText(kFieldRight - kDescriptionLength + 1, row, PadLeft(f.text, kDescriptionLength)); break;
    case FieldKind::Category:
      // NumberX(w) + 4 is the first cell of a number that ends in kFieldRight: for 3 cells, 46 - 3
      // - 3 + 4 = 44, so columns 44 to 46. Category 0 means none chosen and is drawn blank.
      PutFieldText(NumberX(3) + 4, row, f.number == 0 ? "   " : PadRight(std::to_string(f.number), 3));
      PutFieldText(kCategoryNameRight - 9, row, PadLeft(CategoryNameText(f.number), 10));
      break;
    case FieldKind::Expense:
    case FieldKind::Income: {
      const double v = std::abs(ToDouble(f.amount));
      // An amount appears only in the field whose sign it has; zero leaves both fields blank.
      const bool shown = f.kind == FieldKind::Expense ? ToDouble(f.amount) < 0 : ToDouble(f.amount) > 0;
      PutFieldText(NumberX(10) + 4, row, PadRight(shown ? FormatReal(v, 1, 2) : "", 10));
      break;
    }
    case FieldKind::Number: {
      const int w = NumberWidth(f);
      PutFieldText(NumberX(w) + 4, row, PadRight(std::to_string(f.number), w));
      break;
    }
    case FieldKind::Date:
      PutFieldText(kFieldRight - 7, row, TwoDigits(f.day) + "/" + TwoDigits(f.month) + "/" + TwoDigits(f.year % 100));
      break;
    case FieldKind::Month: PutFieldText(kFieldRight - 4, row, TwoDigits(f.month) + "/" + TwoDigits(f.year % 100)); break;
    case FieldKind::YesNo: PutFieldText(kFieldRight, row, f.number != 0 ? kYesText : kNoText); break;
  }
}

bool IsMove(uint8_t key) { return key == kKeyUp || key == kKeyDown || key == kKeyEnter; }

// Edits one field; returns the key that left it (Enter, Up, Down or Esc).
uint8_t EditField(FormField& f, int row) {
  uint8_t key = 0;
  switch (f.kind) {
    case FieldKind::Text: {
      const std::string text = EditLine(kFieldRight, row, kDescriptionLength, 1, 1, 0, key);
      // Esc keeps the text the field had before.
      if (key != kKeyEsc) f.text = text;
      break;
    }
    case FieldKind::Category:
    case FieldKind::Expense:
    case FieldKind::Income:
    case FieldKind::Number: {
      const int w = NumberWidth(f);
      for (;;) {
        bool typedEmpty = true;
        const Real48 v = EditNumberField(NumberX(w), row, w, key, typedEmpty);
        if (key == kKeyEsc) break;
        // Moving through an empty field must not turn its value into 0. A category is left out
        // because an empty one may have to open the list.
        if (typedEmpty && IsMove(key) && f.kind != FieldKind::Category) break;  // keeps the value
        if (f.kind == FieldKind::Expense || f.kind == FieldKind::Income) {
          double d = ToDouble(v);
          // The minus sign is what marks an expense, so it is forced whether 50 or -50 was typed.
          if (f.kind == FieldKind::Expense) d = -std::abs(d);
          f.amount = ToReal48(d);
          break;
        }
        const int32_t n = RoundToInteger(ToDouble(v));
        if (f.kind == FieldKind::Category) {
          // 0 is let through here because it asks for the list.
          if (n < 0 || n > kCategoryCount) { Bell(); continue; }
          int chosen = n;
          // An empty field keeps a category already chosen; 0 opens the list.
          if (chosen == 0 && typedEmpty && f.number != 0) break;
          // The list may return 0 as well; an earlier category then stays, and with none the field
          // is asked again. Only Esc leaves this field without a category.
          if (chosen == 0) chosen = CategoryList();
          Window(1, 1, 80, 25);
          if (chosen != 0) f.number = chosen;
          if (f.number == 0) { Bell(); continue; }
          break;
        }
        // A number out of range rings and is typed again, so f.number changes only to a value
        // within low..high.
        if (n < f.low || n > f.high) { Bell(); continue; }
        f.number = n;
        break;
      }
      break;
    }
    case FieldKind::Date:
    case FieldKind::Month: {
      uint8_t d = 0, m = 0, y = 0;
      // Day 0 is what EditDate gets for a field without a day. Month and day start from at least 1
      // because an unset date holds 0.
      const int day = f.kind == FieldKind::Date ? std::max(f.day, 1) : 0;
      EditDate(kFieldRight - (f.kind == FieldKind::Date ? 7 : 4), row, static_cast<uint8_t>(day),
               static_cast<uint8_t>(std::max(f.month, 1)), static_cast<uint8_t>(f.year % 100), d, m, y, "", key);
      if (key != kKeyEsc) {
        // A Month field leaves f.day as it was, since the day that comes back has no meaning
        // there.
        if (f.kind == FieldKind::Date) f.day = d;
        f.month = m;
        f.year = ExpandYear(y);
      }
      if (key != kKeyEsc && key != kKeyUp && key != kKeyDown) key = kKeyEnter;
      break;
    }
    case FieldKind::YesNo: {
      PlaceFieldCursor(kFieldRight, row);
      for (;;) {
        uint8_t k = ReadKey();
        if (k == 0) k = ReadKey();
        // A yes or no key answers and moves on in one stroke; Enter and the arrows leave the
        // answer as it is.
        if (IsYesKey(k)) { f.number = 1; key = kKeyEnter; break; }
        if (IsNoKey(k)) { f.number = 0; key = kKeyEnter; break; }
        if (k == kKeyEnter || k == kKeyEsc || k == kKeyUp || k == kKeyDown) { key = k; break; }
      }
      break;
    }
  }
  // RunForm accepts the box only on Enter, so any other key that ended an editor counts as Enter.
  if (key != kKeyEsc && key != kKeyUp && key != kKeyDown) key = kKeyEnter;
  return key;
}

}  // namespace

// The label is a view, not a copy, in this and the other makers: its characters must outlive the
// field.
FormField TextField(std::string_view label, std::string text) {
  FormField f;
  f.kind = FieldKind::Text;
  f.label = label;
  f.text = std::move(text);
  return f;
}
FormField CategoryField(std::string_view label, int category) {
  FormField f;
  f.kind = FieldKind::Category;
  f.label = label;
  f.number = category;
  return f;
}
// `kind` must be Expense or Income, and the sign has to match it: a positive amount in an Expense
// field is drawn blank.
FormField AmountField(FieldKind kind, std::string_view label, Real48 amount) {
  FormField f;
  f.kind = kind;
  f.label = label;
  f.amount = amount;
  return f;
}
FormField NumberField(std::string_view label, int number, int low, int high) {
  FormField f;
  f.kind = FieldKind::Number;
  f.label = label;
  f.number = number;
  f.low = low;
  f.high = high;
  return f;
}
FormField DateField(FieldKind kind, std::string_view label, int day, int month, int year) {
  FormField f;
  f.kind = kind;
  f.label = label;
  f.day = day;
  f.month = month;
  f.year = year;
  return f;
}
FormField YesNoField(std::string_view label, bool yes) {
  FormField f;
  f.kind = FieldKind::YesNo;
  f.label = label;
  f.number = yes ? 1 : 0;
  return f;
}

// Needs at least one field, as the size less one and fields[0] are used without a check.
bool RunForm(std::string_view title, std::vector<FormField>& fields) {
  // The frame closes one row below the last field: 11 fields take rows 8 to 18 and the border is
  // on row 19.
  const int bottom = FieldRow(fields.size() - 1) + 1;
  ManageWindow(kOpenWindow, kDoubleFrame, kFormLeft, kFormTop, kFormRight, bottom);
  Window(1, 1, 80, 25);
  // Centres the title over the 57 columns of the box after cutting it to 56: a title of 20 starts
  // in column 12 + 37 / 2 = 30.
  PutFieldText(kFormLeft + (kFormRight - kFormLeft + 1 - static_cast<int>(std::min<size_t>(title.size(), 56))) / 2,
               kFormTop, title.substr(0, 56));
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string_view label = fields[i].label;
    PutFieldText(kLabelRight - static_cast<int>(label.size()) + 1, FieldRow(i), label);
    ShowField(fields[i], FieldRow(i));
  }
  SetCursor(2);
  bool accepted = false;
  size_t i = 0;
  for (;;) {
    const uint8_t key = EditField(fields[i], FieldRow(i));
    Window(1, 1, 80, 25);
    // Redrawn from the stored value after every edit, so the cells also show a kept value or a
    // category picked from the list.
    ShowField(fields[i], FieldRow(i));
    if (key == kKeyEsc) break;
    if (key == kKeyUp) {
      if (i > 0) --i;
      continue;
    }
    if (i + 1 < fields.size()) {
      ++i;
      continue;
    }
    // Down on the last field falls through to here and edits the same field again; only Enter
    // accepts.
    if (key == kKeyEnter) {
      accepted = true;
      break;
    }
  }
  // Both ways out of the loop pass here, so the cursor and the window are put back after Esc too.
  SetCursor(1);
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  return accepted;
}

bool AskYesNo(std::string_view question) {
  MessageBox(10, kDoubleFrame, kWaitForKey, 0, question);
  uint8_t key = ReadKey();
  // An extended key is taken whole and counts as no, like any key other than yes.
  if (key == 0) {
    ReadKey();
    return false;
  }
  return IsYesKey(key);
}

void ShowNotice(std::string_view text) {
  MessageBox(10, kSingleFrame, kWaitForKey, 1, text);
  if (ReadKey() == 0) ReadKey();
}
