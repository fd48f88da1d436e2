// SPDX-License-Identifier: GPL-3.0-or-later
// A printer stream as the program sends it for a report with a table: page
// header, emphasised title, table header with box drawing and Hebrew, rows,
// closing line and form feed. Used by the parser, text and PDF tests.
#pragma once

#include <string>

#include "platform/cp862.h"
#include "zorvik_version.h"

namespace printout_test {

inline std::string PrintedLine(std::string_view bytes) { return std::string(bytes) + "\r\n"; }

// The page header: mode line, title and date in condensed print, the rule,
// mode reset line.
inline std::string PageHeader() {
  std::string s;
  s += PrintedLine("\x1BW0\x1BP\x0F");
  s += PrintedLine(" ZORVIK " ZORVIK_VERSION + std::string(110, ' ') + "DATE 17/12/2026");
  s += PrintedLine(std::string(137, '\xC4'));
  s += PrintedLine("\x1BW0\x12\x1BP");
  return s;
}

inline constexpr std::string_view kTitle = "                        תוירוגטק יפל הלבט"_cp;
inline constexpr std::string_view kTableTop =
    "        ┌── לוצינ ─┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┬─── תוכייש ───┐        "_cp;
inline constexpr std::string_view kRow1 =
    "        │     60.0%│  1,200.00│  3,000.00│  1,800.00│         תלוכמ│"_cp;
inline constexpr std::string_view kRow2 =
    "        │     12.5%│    700.00│    800.00│    100.00│       תיב דעו│"_cp;
inline constexpr std::string_view kTableBottom =
    "        └──────────┴──────────┴──────────┴──────────┴──────────────┘        "_cp;

static_assert(kTableTop.size() == 76 && kTableBottom.size() == 76);
static_assert(kRow1.size() == 68 && kRow2.size() == 68);

// One printout: header, title, table of two rows, closing line, form feed.
inline std::string SamplePrintout() {
  std::string s = PageHeader();
  s += PrintedLine("\x1B" "E");
  s += PrintedLine(kTitle);
  s += PrintedLine("\x1B" "F");
  s += PrintedLine(kTableTop);
  s += PrintedLine(kRow1);
  s += PrintedLine(kRow2);
  s += PrintedLine(kTableBottom);
  s += PrintedLine("\x0C");
  return s;
}

}  // namespace printout_test
