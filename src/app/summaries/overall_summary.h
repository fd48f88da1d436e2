// SPDX-License-Identifier: GPL-3.0-or-later
// The overall summary: one framed window summing up the transactions of a
// range of months, for all categories or for one, with sums, daily, monthly
// and yearly averages, utilisation and the account balance.
#pragma once

#include <cstdint>
#include <string>

#include "core/reports/summary_figures.h"

// The figures of the months from..to for a category (0 = all), with the
// program's linking (CountSummaryFigures). An I/O error on OBJECTSUM.DAT is
// reported once, after the file is closed, then one of the count of today's
// month.
SummaryFigures CountSummary(int from, int to, uint8_t category);

// The window's title: the dates of the range and what it sums up, at most
// 76 characters.
std::string SummaryTitle(int from, int to, uint8_t category);

// The account balance cell (10 characters) from REMAINDER.DAT: the balance
// as an amount cell; "not yet entered" when the file does not exist; blank
// when it cannot be read (the error is reported).
std::string AccountBalanceCell();

// Fills ReportLines 1..13 (the rest cleared) with the summary's lines.
void BuildSummaryLines(const SummaryFigures& figures, const std::string& balanceCell);

// Draws the overall summary of from..to for a category (0 = all) in a
// window over rows 8 to 24 and returns at once, leaving the window open
// (one more window on the window stack); the caller closes it.
void ShowSummary(int16_t from, int16_t to, uint8_t category);
