// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/transactions/transaction_row.h"

#include <cmath>
#include <string_view>

#include "core/amounts/format_real.h"
#include "core/amounts/real48.h"
#include "core/amounts/text_helpers.h"
#include "core/reports/transaction_figures.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "platform/cp862.h"
#include "screen/print_session.h"

namespace {

constexpr std::string_view kBar = "│"_cp;
constexpr std::string_view kEmptyDate = "  /  /    ";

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

}  // namespace

std::string TransactionAmountText(const MoveRecord& r) {
  const double shown = std::fabs(RevaluedAmount(r, ProgramLinking()));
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
  // The description and the category name go on paper without control
  // bytes; the rest of the row has none.
  std::string row = PrintableText(TransactionRowText(r));
  row += kBar;
  return row;
}
