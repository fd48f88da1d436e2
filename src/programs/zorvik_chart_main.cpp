// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-chart: charts of ZORVIK's books as PDF, PNG or SVG pictures, or CSV.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/chart/chart_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunChartCommand(args, stdout, stderr);
}
