// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the printer stream apart: print modes, line and page ends, the
// program's page header, codes to skip, Hebrew kept in the order sent.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp862.h"
#include "printout/printout.h"
#include "sample_stream.h"
#include "zorvik_version.h"

namespace {

using printout_test::PrintedLine;

// The run that holds the last character of the stream.
const PrintRun& LastRun(const Printout& p) {
  // Needs a page whose last line has a run, since back() on an empty vector is undefined; callers
  // check the page count first. The reference points into p and lives no longer than it.
  return p.pages.back().lines.back().runs.back();
}

// Uses at(), so a wrong page or line number throws and fails the test instead of reading outside
// the vectors.
std::string PageLineText(const Printout& p, std::size_t page, std::size_t line) {
  return PrintLineText(p.pages.at(page).lines.at(line));
}

// Pitch is the width of one character in units of 1/120 inch: 12 is 10 characters an inch, 10 is
// elite, 7 is condensed, 6 is condensed elite, and double width doubles each.
struct ModeCase {
  const char* name;
  std::string prefix;  // sent before the character looked at
  int pitch;
  bool condensed, emphasised, doubleWidth, underline;
};

TEST(PrinterStream, PrintModesSetAndClear) {
  // Literals are split where a letter such as E, F or a follows a hex escape: "\x1BE" would be
  // read as one longer escape. For the master select, 0x0C is 0x04 condensed plus 0x08 emphasised,
  // and 0xA0 is 0x80 underline plus 0x20 double width.
  const ModeCase cases[] = {
      {"plain", "", 12, false, false, false, false},
      {"condensed on", "\x0F", 7, true, false, false, false},
      {"condensed off", "\x0F" "a\x12", 12, false, false, false, false},
      {"ESC SI condensed", "\x1B\x0F", 7, true, false, false, false},
      {"emphasised on", "\x1B" "E", 12, false, true, false, false},
      {"emphasised off", "\x1B" "E" "a\x1B" "F", 12, false, false, false, false},
      {"double strike is bold", "\x1B" "G", 12, false, true, false, false},
      {"double width '1'", "\x1BW1", 24, false, false, true, false},
      {"double width 1", "\x1BW\x01", 24, false, false, true, false},
      {"double width off '0'", "\x1BW1a\x1BW0", 12, false, false, false, false},
      {"one-line double width", "\x0E", 24, false, false, true, false},
      {"one-line double width off", "\x0E" "a\x14", 12, false, false, false, false},
      {"underline", "\x1B-1", 12, false, false, false, true},
      {"underline off", "\x1B-1a\x1B-0", 12, false, false, false, false},
      {"master select condensed emphasised", "\x1B!\x0C", 7, true, true, false, false},
      {"master select double width underline", "\x1B!\xA0", 24, false, false, true, true},
      {"elite", "\x1BM", 10, false, false, false, false},
      {"elite condensed", "\x1BM\x0F", 6, true, false, false, false},
      {"10 cpi after elite", "\x1BM\x1BP", 12, false, false, false, false},
      {"condensed double width", "\x0F\x1BW1", 14, true, false, true, false},
      {"reset", "\x1B" "E\x0F\x1BW1\x1B-1\x1B@", 12, false, false, false, false},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Printout p = ParsePrinterStream(c.prefix + "X");
    ASSERT_EQ(p.pages.size(), 1u);
    // X is the last character sent, so its run carries the modes in force once the whole prefix
    // has been taken in, whatever runs the prefix itself made.
    const PrintRun& run = LastRun(p);
    EXPECT_EQ(run.bytes.back(), 'X');
    EXPECT_EQ(run.pitch, c.pitch);
    EXPECT_EQ(run.condensed, c.condensed);
    EXPECT_EQ(run.emphasised, c.emphasised);
    EXPECT_EQ(run.doubleWidth, c.doubleWidth);
    EXPECT_EQ(run.underline, c.underline);
  }
}

TEST(PrinterStream, OneLineDoubleWidthEndsWithTheLine) {
  Printout p = ParsePrinterStream("\x0E" "A\r\nB");
  ASSERT_EQ(p.pages[0].lines.size(), 2u);
  EXPECT_TRUE(p.pages[0].lines[0].runs[0].doubleWidth);
  EXPECT_FALSE(p.pages[0].lines[1].runs[0].doubleWidth);
  // The pitch has to fall back from 24 together with the flag, or B would still take up a
  // double-width cell.
  EXPECT_EQ(p.pages[0].lines[1].runs[0].pitch, 12);
}

TEST(PrinterStream, StyleChangesSplitALineIntoRunsAtTheirPositions) {
  Printout p = ParsePrinterStream("AB\x1B" "ECD\x1B" "FE\x0F" "fg\x12h");
  ASSERT_EQ(p.pages.size(), 1u);
  ASSERT_EQ(p.pages[0].lines.size(), 1u);
  const std::vector<PrintRun>& runs = p.pages[0].lines[0].runs;
  ASSERT_EQ(runs.size(), 5u);
  struct Want { std::string bytes; int x, column, pitch; bool bold; };
  // Two characters of 12 put CD at 24 and E at 48; E's 12 puts fg at 60, and two condensed
  // characters of 7 put h at 74. The column counts characters whatever their width, so it runs 0,
  // 2, 4, 5, 7.
  const Want want[] = {
      {"AB", 0, 0, 12, false}, {"CD", 24, 2, 12, true}, {"E", 48, 4, 12, false},
      {"fg", 60, 5, 7, false}, {"h", 74, 7, 12, false},
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].bytes, want[i].bytes);
    EXPECT_EQ(runs[i].x, want[i].x);
    EXPECT_EQ(runs[i].column, want[i].column);
    EXPECT_EQ(runs[i].pitch, want[i].pitch);
    EXPECT_EQ(runs[i].emphasised, want[i].bold);
  }
  // The width is the right edge of the last character: h starts at 74 and is 12 wide.
  EXPECT_EQ(PrintoutWidth(p), 86);
}

TEST(PrinterStream, CarriageReturnLineFeedEndsLinesAndKeepsEmptyOnes) {
  Printout p = ParsePrinterStream("one\r\ntwo\r\n\r\nthree");
  ASSERT_EQ(p.pages.size(), 1u);
  const std::vector<PrintLine>& lines = p.pages[0].lines;
  ASSERT_EQ(lines.size(), 4u);
  const char* text[] = {"one", "two", "", "three"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(PrintLineText(lines[i]), text[i]);
    // Vertical positions count 1/216 inch, so a sixth of an inch is 36. The empty third line takes
    // its place at 72 like the others.
    EXPECT_EQ(lines[i].y, 36 * i);  // 6 lines an inch
  }
  EXPECT_EQ(lines[3].runs[0].x, 0);
}

TEST(PrinterStream, BareLineFeedAlsoReturnsTheCarriage) {
  Printout p = ParsePrinterStream("abc\ndef");
  ASSERT_EQ(p.pages[0].lines.size(), 2u);
  // Without the return, def would start under the end of abc, at x 36 and column 3.
  EXPECT_EQ(p.pages[0].lines[1].runs[0].x, 0);
  EXPECT_EQ(p.pages[0].lines[1].runs[0].column, 0);
}

TEST(PrinterStream, CarriageReturnAloneOverprintsTheSameLine) {
  struct Case { std::string bytes, text; };
  // A later character replaces the one in the same cell, except that a blank leaves it standing.
  // The tab goes from column 2 to column 8, which reads as six blanks.
  const Case cases[] = {
      {"abc\rX", "Xbc"},
      {"abc\r   ", "abc"},     // blanks print nothing over characters
      {"ab\x08X", "aX"},      // backspace steps back one character
      {"ab\tc", "ab      c"}, // tab stops every 8 characters
      {"\x08" "a", "a"},      // backspace at the margin stays there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Printout p = ParsePrinterStream(c.bytes);
    ASSERT_EQ(p.pages.size(), 1u);
    ASSERT_EQ(p.pages[0].lines.size(), 1u);
    EXPECT_EQ(PrintLineText(p.pages[0].lines[0]), c.text);
  }
}

TEST(PrinterStream, FormFeedsSplitPages) {
  // Two printouts one after the other, each closed by a form feed line.
  Printout p = ParsePrinterStream("p1\r\n\x0C\r\np2\r\n\x0C\r\n");
  ASSERT_EQ(p.pages.size(), 2u);  // the blank page after the last form feed is dropped
  // The line end after p1 moves to a second line, but nothing is printed there before the form
  // feed, so no entry is kept for it.
  ASSERT_EQ(p.pages[0].lines.size(), 1u);
  EXPECT_EQ(PageLineText(p, 0, 0), "p1");
  // The line end after the form feed feeds one line on the new page.
  ASSERT_EQ(p.pages[1].lines.size(), 2u);
  EXPECT_EQ(p.pages[1].lines[0].y, 0);
  EXPECT_EQ(PageLineText(p, 1, 1), "p2");
  EXPECT_EQ(p.pages[1].lines[1].y, 36);
}

TEST(PrinterStream, FormFeedPageCounts) {
  struct Case { const char* name; std::string bytes; std::size_t pages; };
  std::string sixtySix;
  for (int i = 0; i < 66; ++i) sixtySix += "line\r\n";
  // A form is 66 lines of 36 units, or 11 inches. With 22 lines (0x16) the same text fills three
  // forms; with 4 inches a form holds 24 lines, so 66 lines need 24, 24 and 18. The explicit
  // length 4 keeps the zero byte, at which a plain string literal would end. After 66 full lines
  // the position is already at the top of a new page, so a form feed there adds no sheet.
  const Case cases[] = {
      {"empty stream", "", 0},
      {"only line ends and a form feed", "\r\n\r\n\x0C\r\n", 0},
      {"form feed before anything printed", "\x0C" "a", 1},
      {"two form feeds leave a blank sheet", "a\x0C\x0C" "b", 3},
      {"66 lines fill a page", sixtySix + "next", 2},
      {"form feed right after a full page", sixtySix + "\x0C" "next", 2},
      {"form length of 22 lines", "\x1B" "C\x16" + sixtySix, 3},
      {"form length in inches", std::string("\x1B" "C\x00\x04", 4) + sixtySix, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParsePrinterStream(c.bytes).pages.size(), c.pages);
  }
}

TEST(PrinterStream, RunningPastTheFormGoesOnAtTheTopOfTheNextPage) {
  std::string s;
  for (int i = 0; i < 70; ++i) s += "row " + std::to_string(i) + "\r\n";
  Printout p = ParsePrinterStream(s);
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(p.pages[0].lines.size(), 66u);
  // Lines count from 0, so the 66th and last one on the form starts at 65 * 36 = 2340, one line
  // above the form's end at 2376.
  EXPECT_EQ(p.pages[0].lines.back().y, 65 * 36);
  ASSERT_EQ(p.pages[1].lines.size(), 4u);
  EXPECT_EQ(p.pages[1].lines[0].y, 0);
  EXPECT_EQ(PageLineText(p, 1, 0), "row 66");
}

TEST(PrinterStream, LineSpacingCodesMoveLines) {
  // A spacing code acts on the line feeds that follow it: the 1/8 inch set before b is the
  // distance from b to c. ESC J feeds 16 units at once and leaves the spacing alone, and the spot
  // it moves away from held no print, so it makes no line of its own.
  Printout p = ParsePrinterStream("a\r\n\x1B" "0b\r\n\x1B" "3\x18" "c\r\n\x1B" "2d\r\n\x1BJ\x10" "e");
  const std::vector<PrintLine>& lines = p.pages[0].lines;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].y, 36);
  EXPECT_EQ(lines[2].y, 36 + 27);       // 1/8 inch
  EXPECT_EQ(lines[3].y, 36 + 27 + 24);  // 24/216 inch
  EXPECT_EQ(lines[4].y, 36 + 27 + 24 + 36 + 16);
}

TEST(PrinterStream, PageHeaderAsTheProgramSendsIt) {
  Printout p = ParsePrinterStream(printout_test::PageHeader() + "body\r\n");
  ASSERT_EQ(p.pages.size(), 1u);
  const std::vector<PrintLine>& lines = p.pages[0].lines;
  ASSERT_EQ(lines.size(), 5u);
  // The mode lines print nothing.
  EXPECT_TRUE(lines[0].runs.empty());
  EXPECT_TRUE(lines[3].runs.empty());
  // Title and date in condensed print, one run.
  ASSERT_EQ(lines[1].runs.size(), 1u);
  // Condensed was switched on in the line before and lasts across line ends, unlike the one-line
  // double width; only the reset line after the rule ends it.
  EXPECT_TRUE(lines[1].runs[0].condensed);
  EXPECT_EQ(lines[1].runs[0].pitch, 7);
  EXPECT_EQ(PrintLineText(lines[1]),
            " ZORVIK " ZORVIK_VERSION + std::string(110, ' ') + "DATE 17/12/2026");
  // The rule: 137 condensed box-drawing characters, just inside 8 inches.
  ASSERT_EQ(lines[2].runs.size(), 1u);
  EXPECT_TRUE(lines[2].runs[0].condensed);
  EXPECT_EQ(lines[2].runs[0].bytes.size(), 137u);
  std::string rule;
  for (int i = 0; i < 137; ++i) rule += "\u2500";
  EXPECT_EQ(lines[2].runs[0].text, rule);
  EXPECT_EQ(PrintoutWidth(p), 137 * 7);
  // 137 characters of 7 units make 959, one unit short of the 960 in 8 inches, so a pitch wider by
  // a single unit would push the rule past the limit.
  EXPECT_LE(PrintoutWidth(p), 8 * kPrintUnitsPerInchX);
  // After the header, normal print again.
  ASSERT_EQ(lines[4].runs.size(), 1u);
  EXPECT_FALSE(lines[4].runs[0].condensed);
  EXPECT_FALSE(lines[4].runs[0].doubleWidth);
  EXPECT_EQ(lines[4].runs[0].pitch, 12);
}

TEST(PrinterStream, SampleReportKeepsHebrewAndBoxDrawingInTheOrderSent) {
  Printout p = ParsePrinterStream(printout_test::SamplePrintout());
  ASSERT_EQ(p.pages.size(), 1u);
  const std::vector<PrintLine>& lines = p.pages[0].lines;
  // Four header lines, three for the title and its two emphasis lines, and four for the table. The
  // closing form feed and its line end add none.
  ASSERT_EQ(lines.size(), 11u);
  // Title between the emphasis lines, in bold.
  ASSERT_EQ(lines[5].runs.size(), 1u);
  EXPECT_TRUE(lines[5].runs[0].emphasised);
  EXPECT_EQ(lines[5].runs[0].bytes, printout_test::kTitle);
  EXPECT_EQ(lines[5].runs[0].text, "                        תוירוגטק יפל הלבט");
  // Table lines: the bytes as sent, their characters in the same order.
  ASSERT_EQ(lines[7].runs.size(), 1u);
  EXPECT_FALSE(lines[7].runs[0].emphasised);
  EXPECT_EQ(lines[7].runs[0].bytes, printout_test::kTableTop);
  // A run's text keeps the eight trailing blanks as sent, whereas PrintoutText drops them from its
  // output.
  EXPECT_EQ(lines[7].runs[0].text,
            "        ┌── לוצינ ─┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┬─── תוכייש ───┐        ");
  EXPECT_EQ(PrintLineText(lines[8]),
            "        │     60.0%│  1,200.00│  3,000.00│  1,800.00│         תלוכמ│");
  EXPECT_EQ(lines[8].runs[0].bytes, printout_test::kRow1);
}

TEST(PrinterStream, EveryHighByteMapsThroughTheCodePage) {
  std::string all;
  // The counter is an int because an unsigned char could never pass 0xFF and the loop would not
  // end. The 128 characters fit within one line of 136, so all of them land in a single run.
  for (int b = 0x80; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
  Printout p = ParsePrinterStream(all);
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(LastRun(p).bytes, all);
  EXPECT_EQ(LastRun(p).text, cp862::ToUtf8(all));
  // Checked against literal letters as well, since the comparison above uses the same conversion
  // on both sides and would not notice a wrong table.
  EXPECT_EQ(ParsePrinterStream("\x80\x81\x82").pages[0].lines[0].runs[0].text, "אבג");
}

TEST(PrinterStream, CodesItDoesNotPrintAreSkipped) {
  struct Case { const char* name; std::string bytes; };
  // The parser has to swallow exactly the arguments of each code; one byte too few prints as text,
  // one too many eats the A. ESC K gives its count low byte first, so 03 00 means three data
  // bytes, here the letters ABC. In ESC * the 24-pin mode takes three bytes a column, six for two
  // columns, and the 8-pin mode one. Tab stop lists run up to a zero byte.
  const Case cases[] = {
      {"unknown ESC", "\x1BzAB"},
      {"italics", "\x1B" "4A\x1B" "5B"},
      {"NLQ", "\x1Bx\x01" "AB"},
      {"left margin", "\x1Bl\x05" "AB"},
      {"character table", "\x1Bt\x01" "AB"},
      {"bit image ESC K", std::string("\x1BK\x03\x00" "\x41\x42\x43" "AB", 9)},
      {"bit image ESC * 24-pin", std::string("\x1B*\x27\x02\x00" "123456" "AB", 13)},
      {"bit image ESC * 8-pin", std::string("\x1B*\x05\x02\x00" "12" "AB", 9)},
      {"extended ESC (", std::string("\x1B(U\x01\x00\x0A" "AB", 8)},
      {"tab stops", std::string("\x1B" "D\x08\x10\x00" "AB", 7)},
      {"vertical tab stops", std::string("\x1B" "B\x02\x04\x00" "AB", 7)},
      {"NUL, bell, DEL and other controls", std::string("\x00" "A\x07\x11\x13\x18\x7F" "B", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Printout p = ParsePrinterStream(c.bytes);
    ASSERT_EQ(p.pages.size(), 1u);
    ASSERT_EQ(p.pages[0].lines.size(), 1u);
    EXPECT_EQ(PrintLineText(p.pages[0].lines[0]), "AB");
  }
}

TEST(PrinterStream, CodesCutOffAtTheEndOfTheStream) {
  // Each stream stops inside a code: before its letter, before an argument, or with image data
  // promised (0xFFFF columns) that never comes. The parser must stop at the end and keep the AB
  // already printed.
  const std::string cases[] = {
      "AB\x1B", "AB\x1BW", "AB\x1BK\x05", "AB\x1B*\x27\xFF\xFF", "AB\x1B" "D\x08", "AB\x1B" "C",
      std::string("AB\x1B" "C\x00", 5),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    Printout p = ParsePrinterStream(bytes);
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(PageLineText(p, 0, 0), "AB");
  }
}

TEST(PrinterStream, AbsoluteAndRelativePositions) {
  // ESC $ counts 1/60 inch, ESC \ 1/120 inch (signed).
  Printout p = ParsePrinterStream(std::string("\x1B$\x0C\x00" "A\x1B\\\xF4\xFF" "B", 10));
  const std::vector<PrintRun>& runs = p.pages[0].lines[0].runs;
  // B lands on top of A, yet gets a run of its own because it does not follow on from where A
  // ended.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].x, 24);
  EXPECT_EQ(runs[0].column, 2);
  EXPECT_EQ(runs[1].x, 24);  // 24 + 12 - 12
}

TEST(PrinterStream, ALineWiderThanTheCarriageGoesOnToTheNextLine) {
  Printout p = ParsePrinterStream(std::string(140, 'A'));
  ASSERT_EQ(p.pages[0].lines.size(), 2u);
  EXPECT_EQ(PageLineText(p, 0, 0), std::string(136, 'A'));
  EXPECT_EQ(PageLineText(p, 0, 1), std::string(4, 'A'));
}

// Any stream at all: nothing outside the paper, nothing lost in between.
TEST(PrinterStream, ArbitraryBytesStayOnThePaper) {
  // A fixed seed gives the same streams on each run, so a failure can be repeated.
  std::mt19937 random(862);
  // An array of characters without a terminator, so sizeof is the number of entries and the zero
  // byte is one of them.
  const char favourites[] = {'\x1B', '\r', '\n', '\x0C', '\x0F', '\x12', '\x0E', '\x08', '\t',
                             'W', 'C', 'J', '3', 'K', '*', '$', '\\', '\x00', '\xFF', 'E'};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) {
      // Half the bytes come from the list, since evenly random ones would seldom put an escape in
      // front of a letter that takes arguments.
      if (random() % 2)
        bytes.push_back(favourites[random() % sizeof favourites]);
      else
        bytes.push_back(static_cast<char>(random() % 256));
    }
    Printout p = ParsePrinterStream(bytes);
    for (const PrintPage& page : p.pages) {
      ASSERT_GT(page.length, 0);
      ASSERT_LE(page.length, kPrintMaxPageLength);
      for (const PrintLine& line : page.lines) {
        ASSERT_GE(line.y, 0);
        ASSERT_LT(line.y, page.length);
        for (const PrintRun& run : line.runs) {
          ASSERT_GE(run.x, 0);
          ASSERT_GE(run.column, 0);
          ASSERT_FALSE(run.bytes.empty());
          // The right edge of the run's last character is what has to stay on the paper, not just
          // its start.
          ASSERT_LE(run.x + static_cast<int>(run.bytes.size()) * run.pitch, kPrintMaxLineWidth);
          ASSERT_EQ(run.text, cp862::ToUtf8(run.bytes));
          // Control bytes, whether obeyed or skipped, must not end up in the text of a run.
          for (char c : run.bytes) ASSERT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        }
      }
    }
  }
}

}  // namespace
