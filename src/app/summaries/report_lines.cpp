#include "app/summaries/report_lines.h"

#include <algorithm>

std::array<std::string, kReportLineCount> ReportLines;

void ClearReportLines() {
  for (std::string& line : ReportLines) line.clear();
}

void SetReportLine(int n, std::string_view text) {
  if (n < 1 || n > kReportLineCount) return;
  ReportLines[static_cast<size_t>(n - 1)] =
      std::string(text.substr(0, std::min<size_t>(text.size(), kReportLineWidth)));
}
