// SPDX-License-Identifier: GPL-3.0-or-later
// The entry box of the deferred transactions and standing orders screens:
// one field a row, each typed with the editors of the transaction screen
// (the line editor for the description, number fields for the category and
// the amounts, the category list for a category left empty, the date field
// for dates). Enter or Down goes to the next field, Up to the one before;
// Enter on the last field accepts the box, Esc leaves it and nothing
// changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/amounts/real48.h"

enum class FieldKind : uint8_t {
  Text,      // 27 Hebrew characters
  Category,  // 1..100, the category list when left empty
  Expense,   // an amount, stored negative
  Income,    // an amount as typed
  Number,    // a small whole number (day, count)
  Date,      // day, month, two-digit year
  Month,     // month, two-digit year
  YesNo,     // answered with the yes / no keys
};

struct FormField {
  FieldKind kind = FieldKind::Text;
  std::string_view label;  // stored order, shown right of the field
  std::string text;        // Text
  int number = 0;          // Category, Number, YesNo (0 / 1)
  int low = 0, high = 0;   // Number: the accepted range
  Real48 amount;           // Expense, Income
  int day = 0, month = 0, year = 0;  // Date, Month (year as four digits, 0 = none)
  bool optional = false;   // Month: may be left empty (month 0)
};

// The fields, made whole.
FormField TextField(std::string_view label, std::string text);
FormField CategoryField(std::string_view label, int category);
FormField AmountField(FieldKind kind, std::string_view label, Real48 amount);
FormField NumberField(std::string_view label, int number, int low, int high);
FormField DateField(FieldKind kind, std::string_view label, int day, int month, int year);
FormField YesNoField(std::string_view label, bool yes);

// Runs the box with its title over rows 6.. of the screen; true when it
// was accepted (the fields then hold what was typed).
bool RunForm(std::string_view title, std::vector<FormField>& fields);

// The answer to a yes/no question shown in a message box (the question
// ends in "(ל/כ)"): true for the yes key.
bool AskYesNo(std::string_view question);

// A message that stays until a key is pressed; the key is taken.
void ShowNotice(std::string_view text);
