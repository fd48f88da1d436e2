// SPDX-License-Identifier: GPL-3.0-or-later
// The date and amount fields of a statement line.
#pragma once

#include <string>

// A date as banks write it: DD/MM/YYYY, DD/MM/YY (also with . or -
// between), or YYYY-MM-DD. Two-digit years as the program's date fields
// take them (00..50 → 2000s, 51..99 → 1900s). False with a reason.
bool ParseStatementDate(const std::string& text, int& year, int& month, int& day, std::string& why);

// An amount: digits with an optional decimal point and thousands separators
// (1,234.50), a sign in front or behind (-12.5, 12.5-), or in brackets
// ((12.50)); a currency sign (₪, $, €) or name (NIS, ILS) around it is
// dropped (ForeignCurrencyOf tells which). An empty text is false with an
// empty reason. At most `decimals` decimals (two for a statement; the
// program's own CSV writes the amount as stored, which may take more).
bool ParseStatementAmount(const std::string& text, double& value, std::string& why, int decimals = 2);

// The foreign currency an amount is written in ("USD" for "$ 1000.00",
// "EUR" for "€", a three-letter code other than ILS/NIS); "" for shekels
// or none.
std::string ForeignCurrencyOf(const std::string& amountText);
// The text of a currency column names the shekel (₪, ש"ח, ILS, NIS...) or
// nothing.
bool IsShekelCurrency(const std::string& text);

// "תשלום 2 מתוך 12" (also "2 מתוך 12", "תשלום 2 מ-12") in a text: payment k
// of N. False when there is none.
bool FindInstalment(const std::string& text, int& k, int& n);
