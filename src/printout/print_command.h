// SPDX-License-Identifier: GPL-3.0-or-later
// The zorvik-print command: reads a printer stream and writes it as a PDF
// or as UTF-8 text. Kept apart from main() so that tests can run it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// `args` without the program name. Returns the exit status: 0 done, 1 the
// input could not be read or the output not written, 2 bad usage.
int RunPrintCommand(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                    std::FILE* err);
