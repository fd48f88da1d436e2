// SPDX-License-Identifier: GPL-3.0-or-later
// ReportLines: the program-wide array of text lines that the report windows
// show (the overall summary, the tables by month, year and category). Each
// report clears it, fills the lines it needs and hands it to TitledWindow.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr int kReportLineCount = 50;
inline constexpr int kReportLineWidth = 76;

// Line n (1..50) is element n - 1. Every line holds at most 76 characters.
extern std::array<std::string, kReportLineCount> ReportLines;

// Every line back to the empty text.
void ClearReportLines();

// Line n (1..50) := text cut to 76 characters; any other n changes nothing.
void SetReportLine(int n, std::string_view text);
