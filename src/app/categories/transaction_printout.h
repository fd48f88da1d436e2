// SPDX-License-Identifier: GPL-3.0-or-later
// The printed list of transactions: one category's or all of them over a
// range of months, or an empty form to write transactions on.
#pragma once

#include <cstdint>

enum class TransactionPrintout : uint8_t {
  CategoryTransactions = 1,  // the current category's transactions over a range of months
  AllTransactions = 2,       // every transaction over a range of months
  EmptyForm = 3,             // the table's lines with nothing in them, to fill in by hand
};

// Asks for the range of months (not for the empty form), waits for the
// printer and prints, following the print session.
void PrintTransactions(TransactionPrintout what);
