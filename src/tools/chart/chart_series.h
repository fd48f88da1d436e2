// SPDX-License-Identifier: GPL-3.0-or-later
// The figures a chart of the books draws: months, years, categories, one
// category's months or the price index, nominal and index-linked, computed
// with the program's own tables and arithmetic (the table by months, the
// table by years, the table by categories, the overall summary's count of
// today's month), so that a chart and the screen of the same range agree.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/store/records.h"

enum class ChartKind : uint8_t { Months, Years, Categories, Category, Index };

// Which figures: as booked, index-linked, or both side by side.
enum class ChartLinking : uint8_t { Nominal, Linked, Both };

struct ChartRequest {
  ChartKind kind = ChartKind::Months;
  // Month numbers of the range, both included; -1 = the default (the base
  // month, and today's month or for the index last month).
  int from = -1;
  int to = -1;
  int category = 0;  // ChartKind::Category: 1..100
  ChartLinking linking = ChartLinking::Nominal;
  // The month amounts are revalued to; {0, 0} = today's month.
  YearMonth linkTarget;
  // Months chart: the months after today's month show what the standing
  // orders and the pending deferred transactions bring (the default range
  // then ends kForecastMonths months ahead).
  bool forecast = false;
};

// One bar group of a chart. Amounts are as the tables hold them: an expense
// 0 or negative, an income 0 or positive; [0] as booked, [1] index-linked
// (equal to [0] unless linking was asked for).
struct ChartPoint {
  int key = 0;            // month number, year or category number
  std::string label;      // "2024-03", "2024" or the category's number
  std::string name;       // categories: the name, logical-order UTF-8
  double expense[2] = {0.0, 0.0};
  double income[2] = {0.0, 0.0};
  double indexChange = 0.0;  // month: its change; year: the sum of its months' (as the table by years)
  double indexLevel = 0.0;   // index chart: level at the end of the month, 100 at the start of the range
  bool partial = false;      // today's month (or its year), counted so far
  bool forecast = false;     // a month ahead: the planned transactions, not the books
};

struct ChartData {
  ChartRequest request;     // with the range and the target resolved
  YearMonth first;          // calendar months of the range
  YearMonth last;
  YearMonth today;
  int todayDay = 0;
  YearMonth target;         // the month linked amounts are worth
  std::vector<ChartPoint> points;
  // Past months whose sums the program has not stored yet (it stores them
  // when it next starts), counted from MOVE.DAT as it will count them:
  // their totals stand in the month table in memory, their sums by
  // category here.
  std::vector<std::pair<int, ObjectSumRecord>> countedMonths;
  int ioResult = 0;         // the last failed read of the books, 0 = none
};

// Why a request cannot be drawn (exit status 2), or "" when it can.
std::string CheckRange(const ChartRequest& request);

// Counts the chart's figures from the books loaded in memory (the month
// table, the category names, today's date) and the files; past months not
// stored yet are counted from MOVE.DAT, as today's month is, and their
// totals put into the month table in memory (never written). (When the
// stored sums were not trusted, every past month was counted in memory
// already: TrustOrCountMonthSums, tools/common/tool_books.h.) The linking
// is the request's; no program-wide switch is touched.
ChartData CountChart(const ChartRequest& request);

// True when the chart has something other than zeros to draw.
bool HasFigures(const ChartData& data);

// Which of the two figures [0]/[1] a single chart draws.
int MainVariant(const ChartData& data);
