// SPDX-License-Identifier: GPL-3.0-or-later
// The printout as UTF-8 text (zorvik-print --text).
#include <gtest/gtest.h>

#include <string>

#include "platform/cp862.h"
#include "printout/printout.h"
#include "sample_stream.h"
#include "zorvik_version.h"

namespace {

TEST(PrintoutText, SampleReportReadsAsTheProgramShowsIt) {
  std::string stream = printout_test::SamplePrintout();
  stream += printout_test::SamplePrintout();  // a second printout appended
  std::string rule;
  for (int i = 0; i < 137; ++i) rule += "─";
  const std::string page =
      "\n"
      " ZORVIK " ZORVIK_VERSION + std::string(110, ' ') + "DATE 17/12/2026\n" +
      rule + "\n"
      "\n"
      "\n"
      "                        תוירוגטק יפל הלבט\n"
      "\n"
      "        ┌── לוצינ ─┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┬─── תוכייש ───┐\n"
      "        │     60.0%│  1,200.00│  3,000.00│  1,800.00│         תלוכמ│\n"
      "        │     12.5%│    700.00│    800.00│    100.00│       תיב דעו│\n"
      "        └──────────┴──────────┴──────────┴──────────┴──────────────┘\n";
  // The second page starts with the line end that followed the form feed.
  EXPECT_EQ(PrintoutText(ParsePrinterStream(stream)), page + "\f\n\n" + page);
}

TEST(PrintoutText, EmptyStreamGivesNoText) {
  EXPECT_EQ(PrintoutText(ParsePrinterStream("")), "");
  EXPECT_EQ(PrintoutText(ParsePrinterStream("\x0C\r\n")), "");
}

TEST(PrintoutText, PrintScreenRowsComeOutWhole) {
  // Print-screen: 25 rows of 80 bytes, each with CR LF; blank rows too.
  std::string screen;
  for (int r = 0; r < 25; ++r) {
    std::string row(80, ' ');
    if (r == 0) row.replace(0, 5, "\xC9\xCD\xCD\xCD\xBB");  // ╔═══╗
    if (r == 12) row.replace(70, 10, "     ןוכסח"_cp);
    screen += row + "\r\n";
  }
  std::string text = PrintoutText(ParsePrinterStream(screen));
  std::string want = "╔═══╗\n" + std::string(11, '\n') + std::string(75, ' ') + "ןוכסח\n" +
                     std::string(12, '\n');
  EXPECT_EQ(text, want);
}

}  // namespace
