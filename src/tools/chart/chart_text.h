// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a chart: Hebrew turned from the stored visual order into
// logical-order UTF-8 for pango, amounts with thousands separators, and the
// titles that name the range and whether the figures are index-linked.
#pragma once

#include <string>
#include <string_view>

#include "tools/chart/chart_series.h"

// A stored text (CP862, visual order) as logical-order UTF-8, without the
// blanks around it.
std::string HebrewUtf8(std::string_view visualCp862);

// Category c's name as logical-order UTF-8 ("" for an unnamed category).
std::string CategoryNameUtf8(int c);

// An amount with two decimals (or `decimals`) and thousands separators:
// 1234567.891 -> "1,234,567.89". Rounded as the program rounds (FormatReal).
std::string AmountText(double value, int decimals = 2);
// A number for the CSV: FormatReal without blanks or separators.
std::string PlainNumber(double value, int decimals);
// A calendar month as the tables write it: month/four-digit year ("3/2024").
std::string MonthYearText(YearMonth ym);

// Logical-order UTF-8 texts of the picture.
std::string ChartTitle(const ChartData& data);
std::string ChartSubtitle(const ChartData& data);
std::string ExpensesLabel();
std::string IncomesLabel();
std::string BalanceLabel();
std::string LinkedLabel();        // "index-linked"
std::string ForecastLabel();      // "forecast"
std::string IndexLevelLabel();
std::string IndexChangeLabel();   // the monthly change
std::string YearIndexChangeLabel();
