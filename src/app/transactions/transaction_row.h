// SPDX-License-Identifier: GPL-3.0-or-later
// The transaction row that the transaction screen, the list of one
// category's transactions and the transaction printout all show a
// transaction in.
#pragma once

#include <string>

#include "core/store/records.h"

// 76 characters, in stored (left to right) order: "│", income (10), "│",
// expense (10), "│", "│", category name (11), "│", "│", description (27),
// "│", "│", date (10). On paper a closing "│" follows (77 characters).
// On the screen, with the row ending in column 77: income in columns 3..12,
// expense 14..23, category 26..36, description 39..65, date 68..77.
inline constexpr int kTransactionRowWidth = 76;
inline constexpr int kAmountCellWidth = 10;

// The amount a row shows: |RevaluedAmount| with the program's linking,
// with two decimals (no sign; the cell tells expense from income), right-
// aligned in 10 characters. A figure too wide for that drops its decimals;
// one wider still shows as ten stars.
std::string TransactionAmountText(const MoveRecord& r);

// The row of a transaction (76 characters): the amount in the expense cell
// when it is negative, in the income cell otherwise, the other cell blank;
// the category's name, the description and the date day/month/year
// (numbers without leading zeros), each right-aligned in its cell.
std::string TransactionRowText(const MoveRecord& r);

// A row without a transaction: every cell blank, the date "  /  /    ".
std::string EmptyTransactionRowText();

// The row as printed: TransactionRowText and the closing "│" (77).
std::string PrintedTransactionRow(const MoveRecord& r);
