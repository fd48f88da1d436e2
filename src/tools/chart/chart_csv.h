// SPDX-License-Identifier: GPL-3.0-or-later
// The plotted series as CSV, for checking and for spreadsheets.
#pragma once

#include <string>

#include "tools/chart/chart_series.h"

// One header line, then one line a point in the order drawn. Amounts with
// two decimals as the tables round them (FormatReal), an expense as a
// positive amount as the tables show it, the balance with its sign; index
// changes with three decimals as the tables show them, the index level with
// four. Names in logical-order UTF-8, quoted. --both adds the linked
// columns after the nominal ones; --linked writes the linked figures.
std::string ChartCsv(const ChartData& data);
