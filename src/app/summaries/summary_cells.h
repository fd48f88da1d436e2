// SPDX-License-Identifier: GPL-3.0-or-later
// The cells the overall summary and the tables by month and by year are
// made of, and the arithmetic behind their figures.
#pragma once

#include <cstdint>
#include <string>

#include "core/amounts/calendar.h"
#include "core/amounts/real48.h"
#include "core/reports/report_arithmetic.h"

// An amount cell: FormatReal(amount, 7, 2) cut to its first 10 characters,
// right-aligned in 10 (an amount of ten million or more loses its last
// decimal, or more).
std::string AmountCell(double amount);

// The utilisation of an expense sum E and an income sum I, 8 characters:
// blank when I is 0; otherwise FormatReal(abs(100 * E / I), 5, 2)
// right-aligned in 8, and blank when that text is longer than 8.
std::string Utilisation(double expense, double income);
std::string Utilisation(Real48 expense, Real48 income);

// ---- cells of the tables by month and by year ----
// 10: blank when I is 0, otherwise " %" and the utilisation.
std::string TableUtilisationCell(double expense, double income);
// 9: blank when X is 0, otherwise " %" and FormatReal(X, 3, 3) right-aligned
// in 7 (a longer text leaves " %" and 7 blanks).
std::string TableIndexCell(double indexChange);
// 7: FormatReal(X, 3, 3) right-aligned in 7; blank when X is 0 or the text
// is longer than 7.
std::string IndexText(double indexChange);
// 10: blank when both E and I are 0, otherwise the amount cell of I + E.
std::string TableBalanceCell(double expense, double income);
// 10: blank when the amount is 0, otherwise the amount cell of its
// absolute value.
std::string TableAmountCell(double amount);

