// SPDX-License-Identifier: GPL-3.0-or-later
// A printout as plain UTF-8 text.
#include <vector>

#include "platform/cp862.h"
#include "printout/printout.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\xFF'; }

}  // namespace

std::string PrintLineText(const PrintLine& line) {
  // One cell a column; an empty cell is a blank.
  std::vector<char> cells;
  std::vector<bool> used;
  for (const PrintRun& run : line.runs) {
    for (std::size_t k = 0; k < run.bytes.size(); ++k) {
      std::size_t col = static_cast<std::size_t>(run.column) + k;
      if (col >= cells.size()) {
        cells.resize(col + 1, ' ');
        used.resize(col + 1, false);
      }
      char c = run.bytes[k];
      if (IsBlank(c) && used[col]) continue;  // a blank prints nothing over a character
      cells[col] = IsBlank(c) ? ' ' : c;
      used[col] = true;
    }
  }
  while (!cells.empty() && cells.back() == ' ') cells.pop_back();
  return cp862::ToUtf8(std::string_view(cells.data(), cells.size()));
}

std::string PrintoutText(const Printout& printout) {
  std::string out;
  for (std::size_t p = 0; p < printout.pages.size(); ++p) {
    if (p > 0) out += "\f\n";
    for (const PrintLine& line : printout.pages[p].lines) {
      out += PrintLineText(line);
      out += '\n';
    }
  }
  return out;
}
