// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/summaries/report_lines.h"

#include <algorithm>

std::array<std::string, kReportLineCount> ReportLines;

void ClearReportLines() {
  for (std::string& line : ReportLines) line.clear();
}

void SetReportLine(int n, std::string_view text) {
  if (n < 1 || n > kReportLineCount) return;
  // In place: a line keeps the room it had for the next report.
  ReportLines[static_cast<size_t>(n - 1)].assign(text.substr(0, std::min<size_t>(text.size(), kReportLineWidth)));
}
