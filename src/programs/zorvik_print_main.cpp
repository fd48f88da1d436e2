// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-print: turns the printer output of ZORVIK into a PDF or UTF-8 text.
#include <cstdio>
#include <string>
#include <vector>

#include "printout/print_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunPrintCommand(args, stdin, stdout, stderr);
}
