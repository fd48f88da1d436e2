// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/summaries/summary_cells.h"

#include <cmath>

#include "core/amounts/format_real.h"
#include "core/amounts/text_helpers.h"
#include "core/store/month_tables.h"

// The cut drops digits from the right: 12345678.90 has 11 characters and becomes 12345678.9.
std::string AmountCell(double amount) {
  const std::string text = FormatReal(amount, 7, 2);
  return PadLeft(std::string_view(text).substr(0, 10), 10);
}

std::string Utilisation(double expense, double income) {
  // Also keeps the division below from meeting a zero income.
  if (income == 0.0) return std::string(8, ' ');
  const double share = std::fabs(RealDiv(RealMul(100.0, expense), income));
  const std::string text = FormatReal(share, 5, 2);
  // Five digits before the point just fit: 99999.99 is shown, while 100000.00 has 9 characters and
  // leaves the cell blank.
  if (text.size() > 8) return std::string(8, ' ');
  return PadLeft(text, 8);
}

std::string Utilisation(Real48 expense, Real48 income) {
  return Utilisation(ToDouble(expense), ToDouble(income));
}

std::string TableUtilisationCell(double expense, double income) {
  if (income == 0.0) return std::string(10, ' ');
  return " %" + Utilisation(expense, income);
}

// Unlike the utilisation, the change keeps its sign. A text such as 1234.500 is 8 characters long
// and gives blanks.
std::string IndexText(double indexChange) {
  if (indexChange == 0.0) return std::string(7, ' ');
  const std::string text = FormatReal(indexChange, 3, 3);
  if (text.size() > 7) return std::string(7, ' ');
  return PadLeft(text, 7);
}

std::string TableIndexCell(double indexChange) {
  if (indexChange == 0.0) return std::string(9, ' ');
  return " %" + IndexText(indexChange);
}

std::string TableBalanceCell(double expense, double income) {
  // Blank means no movement at all: income 500 with expense -500 still shows a balance of 0.00.
  if (expense == 0.0 && income == 0.0) return std::string(10, ' ');
  return AmountCell(RealAdd(income, expense));
}

std::string TableAmountCell(double amount) {
  if (amount == 0.0) return std::string(10, ' ');
  return AmountCell(std::fabs(amount));
}
