// SPDX-License-Identifier: GPL-3.0-or-later
// The zorvik-chart command: reads the books of a directory (never writing
// them), counts the figures of one chart and writes it as a PDF, PNG or SVG
// picture or as CSV. Kept apart from main() so that tests can run it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// `args` without the program name. Returns the exit status: 0 done, 1 the
// books could not be read or the output not written, 2 bad usage, a bad
// range or nothing to draw.
int RunChartCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
