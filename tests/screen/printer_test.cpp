// SPDX-License-Identifier: GPL-3.0-or-later
// The printer: readiness, page header and table header lines, the pause
// prompt and the printout protocol every report follows.
#include <gtest/gtest.h>

#include "core/amounts/today.h"
#include "input_test_fixture.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/io_result.h"
#include "screen/print_session.h"
#include "screen/printer_output.h"
#include "support/screen_texts.h"
#include "zorvik_version.h"

namespace {

// Compares the bytes sent to the printer, and the prompts put on the screen, with texts built
// here. PrintBegin checks that the printer is ready and sends the headers, PrintLine sends a row
// and then looks at the keyboard, and PrintEnd closes the table unless the printout was stopped,
// sends the form feed and tells of a failed write; the PrintJob carries the state between the
// calls. Scripted Keys answer the prompts, while PushKey puts a key in the buffer as if typed
// during the work. PrinterBytes piles up over a test, so later checks include earlier output.
const std::string kCrLf = "\r\n";

// Control sequences and the form feed go through it too, as the printer code ends those with CR LF
// as well.
std::string Line(std::string_view bytes) { return std::string(bytes) + kCrLf; }

// The title and the rule are sent in condensed print, on with 0x0F and off with 0x12. 126
// characters come before the date, so the longest date, ten characters, ends at 136, inside the
// rule of 137.
std::string PageHeaderBytes(std::string_view date) {
  return Line("\x1BW0\x1BP\x0F") + Line(" ZORVIK " ZORVIK_VERSION + std::string(110, ' ') + "DATE " + std::string(date)) +
         Line(std::string(137, '\xC4')) + Line("\x1BW0\x12\x1BP");
}

class PrinterTest : public InputTest {};

// The cases fit (status & 0x98) == 0x90: 0xB0 and 0xD0 only add bits outside the mask and stay
// ready, while 0x98 has the error bit and 0x10 lacks the not-busy bit.
TEST_F(PrinterTest, ReadyOnlyWhenNotBusySelectedAndWithoutError) {
  const struct {
    int status;
    bool ready;
  } cases[] = {{0x90, true}, {0x10, false}, {0x80, false}, {0x98, false},
               {0xB0, true}, {0xD0, true},  {0x18, false}, {0x00, false}};
  for (const auto& c : cases) {
    ForcePrinterStatus(c.status);
    EXPECT_EQ(PrinterReady(), c.ready) << std::hex << c.status;
  }
}

TEST_F(PrinterTest, PageHeaderIsFourLinesWithTheDateWithoutLeadingZeros) {
  SetDate(2024, 3, 5);
  // The header prints the date ReadToday last fetched, so this must follow SetDate.
  ReadToday();
  PrintPageHeader(1);
  const std::string printed = PrinterBytes();
  EXPECT_EQ(printed, PageHeaderBytes("5/3/2024"));
  // The title line: 11 + 115 characters, then the date.
  EXPECT_EQ(PageHeaderTitleLine(5, 3, 2024).size(), 11u + 115u + 8u);
  EXPECT_EQ(PageHeaderTitleLine(25, 12, 1999).substr(126), "25/12/1999");
  EXPECT_EQ(TakePrinterResult(), 0);
}

// Kinds 2 to 7 go in pairs: an even kind opens a table and the next odd one closes it at the same
// length, so the columns meet on paper.
TEST_F(PrinterTest, TableHeaderLinesByteForByte) {
  const struct {
    int kind;
    std::string_view text;
    size_t length;
  } cases[] = {
      {2, "┌─ הסנכה ──┬─ האצוה ──┐┌─ תוכייש ──┐┌─────── העונת רואת ────────┐┌─ ךיראת ──┐"_cp, 77},
      {3, "└──────────┴──────────┘└───────────┘└───────────────────────────┘└──────────┘"_cp, 77},
      {4, "        ┌── לוצינ ─┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┬─── תוכייש ───┐        "_cp, 76},
      {5, "        └──────────┴──────────┴──────────┴──────────┴──────────────┘        "_cp, 76},
      {6, "   ┌── לוצינ ─┬── דדמ ──┬── ןזאמ ──┬─ הסנכה ──┬─ האצוה ──┬──── שדוח ────┐     "_cp, 78},
      {7, "   └──────────┴─────────┴──────────┴──────────┴──────────┴──────────────┘     "_cp, 78},
  };
  std::string expected;
  for (const auto& c : cases) {
    EXPECT_EQ(c.text.size(), c.length) << c.kind;
    EXPECT_EQ(TableHeaderLine(c.kind), c.text) << c.kind;
    PrintPageHeader(c.kind);
    expected += Line(c.text);
  }
  EXPECT_EQ(PrinterBytes(), expected);

  // A few bytes spelled out: the corners and the first Hebrew letters.
  const std::string_view top = TableHeaderLine(2);
  EXPECT_EQ(static_cast<uint8_t>(top[0]), 0xDA);   // top-left corner
  EXPECT_EQ(static_cast<uint8_t>(top[1]), 0xC4);   // horizontal
  EXPECT_EQ(static_cast<uint8_t>(top[3]), 0x84);   // he
  EXPECT_EQ(static_cast<uint8_t>(top[11]), 0xC2);  // T down
  EXPECT_EQ(static_cast<uint8_t>(top[76]), 0xBF);  // top-right corner
  const std::string_view bottom = TableHeaderLine(7);
  EXPECT_EQ(bottom.substr(0, 3), "   ");
  EXPECT_EQ(static_cast<uint8_t>(bottom[3]), 0xC0);
  EXPECT_EQ(static_cast<uint8_t>(bottom[14]), 0xC1);
  EXPECT_EQ(bottom.substr(73), "     ");
}

TEST_F(PrinterTest, OtherKindsPrintNothing) {
  // Kinds 1 to 7 print: 1 is the page header, 2 to 7 the table lines. The later call with 3 shows
  // that printing still works after the refused kinds.
  for (int kind : {0, 8, 9, 255, -1}) PrintPageHeader(kind);
  EXPECT_EQ(PrinterBytes(), "");
  PrintPageHeader(3);
  EXPECT_EQ(PrinterBytes(), Line(TableHeaderLine(3)));
}

TEST_F(PrinterTest, PausePromptGeometryAndKeys) {
  FillScreenWithDots();
  const std::vector<uint8_t> before(VideoMemory(), VideoMemory() + kVideoBytes);
  GotoXY(5, 7);
  // The Hebrew letter on the P key, other letters and extended keys (the
  // Down arrow's scan code is the code of P) do not continue.
  Keys("dump 0x94 \"x\" Down \"S\" dump \"p\"");
  // False means go on and true means stop. The second dump comes after the refused keys, so both
  // snapshots must show the same untouched prompt.
  EXPECT_FALSE(PrintPausePrompt(20, 10));
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
  ASSERT_EQ(Dumps().size(), 2u);
  for (const ScreenSnapshot& s : Dumps()) {
    std::string row10, row11;
    for (int c = 20; c <= 56; ++c) {
      row10.push_back(static_cast<char>(headless_test::SnapshotChar(s, 10, c)));
      row11.push_back(static_cast<char>(headless_test::SnapshotChar(s, 11, c)));
    }
    EXPECT_EQ(row10, std::string("          הספדהמ האיצי רשא           "_cp));
    // The literal has 36 characters, so P stands in column 55 and the added blank fills column 56.
    EXPECT_EQ(row11, std::string(" הספדהמ האיצי- ESC    הספדה ךשמה - P"_cp) + " ");
    EXPECT_EQ(headless_test::SnapshotChar(s, 9, 19), 0xC9);
    EXPECT_EQ(headless_test::SnapshotChar(s, 9, 58), 0xBB);
    EXPECT_EQ(headless_test::SnapshotChar(s, 12, 19), 0xC8);
    EXPECT_EQ(headless_test::SnapshotChar(s, 12, 58), 0xBC);
    EXPECT_EQ(headless_test::SnapshotChar(s, 10, 57), ' ');
    EXPECT_EQ(headless_test::SnapshotChar(s, 8, 19), '.');
    EXPECT_EQ(headless_test::SnapshotChar(s, 10, 59), '.');
  }
  // The screen and the cursor are put back.
  EXPECT_EQ(std::vector<uint8_t>(VideoMemory(), VideoMemory() + kVideoBytes), before);
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 7);
  EXPECT_EQ(StackDepth, 0);

  Keys("\"P\"");
  EXPECT_FALSE(PrintPausePrompt(20, 10));
  Keys("Esc");
  EXPECT_TRUE(PrintPausePrompt(20, 10));
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(PrinterBytes(), "");  // the prompt itself prints nothing
}

TEST_F(PrinterTest, PausePromptOnMonochromeIsInverse) {
  SetMono(true);
  Window(1, 1, 80, 25);
  Keys("dump \"p\"");
  PrintPausePrompt(20, 10);
  ASSERT_EQ(Dumps().size(), 1u);
  // The two cells are opposite corners of the text area. 0x7F flips all bits but the blink bit, so
  // 0x07 would become 0x78.
  const uint8_t inside = headless_test::SnapshotAttr(Dumps()[0], 10, 20);
  const uint8_t corner = headless_test::SnapshotAttr(Dumps()[0], 11, 56);
  EXPECT_EQ(inside, corner);
  EXPECT_EQ(inside, static_cast<uint8_t>(TextAttr() ^ 0x7F));
}

// PrintBegin prints today's date, so it is fixed before each test to match the 15/3/2024 in Start.
class PrintSessionTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    SetDate(2024, 3, 15);
    ReadToday();
  }
  // The bytes of a printout's start with one title line and a table.
  static std::string Start(std::string_view title, int tableKind) {
    // The literals are split after \x1B because E and F are hex digits and would be read as part
    // of the escape.
    std::string s = PageHeaderBytes("15/3/2024") + Line("\x1B" "E") + Line(title) + Line("\x1B" "F");
    if (tableKind != 0) s += Line(TableHeaderLine(tableKind));
    return s;
  }
};

TEST_F(PrintSessionTest, WholePrintoutWithTable) {
  PrintJob job;
  ASSERT_TRUE(PrintBegin(job, {"Title"}, 4));
  EXPECT_TRUE(PrintLine(job, "row 1"));
  EXPECT_TRUE(PrintLine(job, "row 2"));
  // PrintEnd closes the table with the kind one above the one PrintBegin got, here 5 after 4, and
  // then sends the form feed.
  PrintEnd(job);
  EXPECT_EQ(PrinterBytes(), Start("Title", 4) + Line("row 1") + Line("row 2") +
                                Line(TableHeaderLine(5)) + Line("\x0C"));
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(Bells(), 0);
}

TEST_F(PrintSessionTest, SeveralTitleLinesAndNoTable) {
  PrintJob job;
  std::vector<std::string> titles = {"first", "second"};
  ASSERT_TRUE(PrintBegin(job, std::span<const std::string>(titles), 0));
  PrintLine(job, "row");
  PrintEnd(job);
  const std::string once = PageHeaderBytes("15/3/2024") + Line("\x1B" "E") + Line("first") +
                           Line("second") + Line("\x1B" "F") + Line("row") + Line("\x0C");
  EXPECT_EQ(PrinterBytes(), once);

  // A braced list may mix literals and string views, and the same titles must give the same bytes
  // as the span did.
  ASSERT_TRUE(PrintBegin(job, {"first", std::string_view("second")}, 0));
  PrintLine(job, "row");
  PrintEnd(job);
  EXPECT_EQ(PrinterBytes(), once + once);
}

TEST_F(PrintSessionTest, StoppedWithSThenEscSendsAFormFeedAndNothingMore) {
  Keys("dump Esc");
  PrintJob job;
  ASSERT_TRUE(PrintBegin(job, {"Title"}, 2));
  EXPECT_TRUE(PrintLine(job, "row 1"));
  PushKey('S', 0x1F);  // typed while the printer works
  // The row is sent first and the key looked at afterwards, so row 2 is on paper though the call
  // returns false. Row 3 is not sent, and a stopped table gets no closing line.
  EXPECT_FALSE(PrintLine(job, "row 2"));
  EXPECT_TRUE(job.stopped);
  EXPECT_FALSE(PrintLine(job, "row 3"));
  PrintEnd(job);
  EXPECT_EQ(PrinterBytes(), Start("Title", 2) + Line("row 1") + Line("row 2") + Line("\x0C"));
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(headless_test::SnapshotChar(Dumps()[0], 9, 19), 0xC9);  // the pause prompt
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
  EXPECT_EQ(StackDepth, 0);
}

TEST_F(PrintSessionTest, EscDuringPrintingAlsoOffersToStop) {
  Keys("Esc");
  PrintJob job;
  ASSERT_TRUE(PrintBegin(job, {"Title"}, 0));
  // This Esc opens the pause prompt; the scripted one answers it.
  PushKey(27, 0x01);
  EXPECT_FALSE(PrintLine(job, "row 1"));
  PrintEnd(job);
  EXPECT_EQ(PrinterBytes(), Start("Title", 0) + Line("row 1") + Line("\x0C"));
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(PrintSessionTest, ContinuedWithPGoesOnFromTheNextLine) {
  Keys("\"P\"");
  PrintJob job;
  ASSERT_TRUE(PrintBegin(job, {"Title"}, 6));
  PushKey('s', 0x1F);
  // The pause comes after the row has gone out, so going on must not print row 1 again.
  EXPECT_TRUE(PrintLine(job, "row 1"));
  PushKey('x', 0x2D);  // any other key is read and ignored
  EXPECT_TRUE(PrintLine(job, "row 2"));
  EXPECT_EQ(KeysWaiting(), 0);
  PrintEnd(job);
  EXPECT_EQ(PrinterBytes(), Start("Title", 6) + Line("row 1") + Line("row 2") +
                                Line(TableHeaderLine(7)) + Line("\x0C"));
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(PrintSessionTest, NotReadyPrinterShowsTheMessageUntilEsc) {
  DumpDelays(true);
  ForcePrinterStatus(0x18);
  PushKey('a', 0x1E);  // read after the first message and ignored
  PushKey(27, 0x01);   // read after the second: the printout is abandoned
  PrintJob job;
  // Each round is a message, one second and a key: the a is dropped and the message comes back,
  // then Esc gives up, which makes 2 x 1000 ms and a false result.
  EXPECT_FALSE(PrintBegin(job, {"Title"}, 2));
  EXPECT_EQ(PrinterBytes(), "");
  ASSERT_EQ(Dumps().size(), 2u);  // the message showed once a second, twice
  for (const ScreenSnapshot& s : Dumps()) {
    std::string row;
    for (int c = 19; c <= 63; ++c) row.push_back(static_cast<char>(headless_test::SnapshotChar(s, 10, c)));
    EXPECT_EQ(row, std::string(screen_texts::kPrinterNotReady));
    EXPECT_EQ(headless_test::SnapshotChar(s, 9, 17), 0xC9);
  }
  EXPECT_EQ(VirtualMs(), 2000u);
  EXPECT_EQ(StackDepth, 0);
  PrintEnd(job);  // an abandoned printout has nothing to end
  EXPECT_EQ(PrinterBytes(), "");
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(PrintSessionTest, PrintingStartsOnceThePrinterIsReady) {
  ForcePrinterStatus(0x90);
  PushKey('a', 0x1E);  // a key typed meanwhile does not stop a ready printer
  PrintJob job;
  EXPECT_TRUE(PrintBegin(job, {"Title"}, 0));
  EXPECT_EQ(VirtualMs(), 0u);
}

TEST_F(PrintSessionTest, WriteFailureIsReportedOnceAfterThePrintout) {
  // Writes to /dev/full fail for lack of space, told here as error 101. Readiness is forced, so
  // PrintBegin still goes through, and PrintLine returns true in spite of the failures.
  SetPrinterTarget("/dev/full");
  ForcePrinterStatus(0x90);
  Keys("dump Esc");
  PrintJob job;
  ASSERT_TRUE(PrintBegin(job, {"Title"}, 2));
  EXPECT_TRUE(PrintLine(job, "row 1"));
  EXPECT_TRUE(PrintLine(job, "row 2"));
  PrintEnd(job);
  EXPECT_EQ(Bells(), 1);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_NE(headless_test::SnapshotRowUtf8(Dumps()[0], 10).find(" 101 "), std::string::npos)
      << headless_test::SnapshotRowUtf8(Dumps()[0], 10);
  EXPECT_EQ(IOResult(), 0);  // nothing left pending for the next operation
  EXPECT_EQ(TakePrinterResult(), 0);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(PrintSessionTest, StoppedPrintoutStillReportsItsWriteFailure) {
  SetPrinterTarget("/dev/full");
  ForcePrinterStatus(0x90);
  // One Esc answers the pause prompt that S opens, the other closes the failure message.
  Keys("Esc Esc");
  PrintJob job;
  ASSERT_TRUE(PrintBegin(job, {"Title"}, 2));
  PushKey('S', 0x1F);
  EXPECT_FALSE(PrintLine(job, "row 1"));
  PrintEnd(job);
  EXPECT_EQ(Bells(), 1);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
}

// A printout goes on past a failed write: what is told at its end is the
// last write that failed, whatever came after it.
TEST_F(PrintSessionTest, TheLastFailedWriteIsTheOneTold) {
  // Where each step of the printout goes: a full disk fails with 101, a
  // printer that is not there with 160; "" the printer file, which takes it.
  struct Case {
    const char* what;
    const char* header;  // the page header and title lines
    const char* row;     // one table row
    const char* screen;  // a print-screen
    const char* end;     // the table's closing line and the form feed
    int told;
  };
  // In the third case the later good writes do not wipe out the 160; in the fourth the
  // print-screen sets 160 and the end then replaces it with 101.
  const Case cases[] = {
      {"a full disk, then no printer", "/dev/full", "off", "", "", 160},
      {"no printer, then a full disk", "off", "", "/dev/full", "", 101},
      {"a failure, then writes that went well", "off", "", "", "", 160},
      {"the print-screen, then the end", "", "", "off", "/dev/full", 101},
      {"a full disk, then the print-screen", "", "/dev/full", "off", "", 160},
  };
  const std::string file = BooksDir() + "/LPT1.PRN";
  const auto target = [&](const char* where) { SetPrinterTarget(*where ? where : file); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a forced status the cases that begin with the target off could stop at the readiness
    // check.
    ForcePrinterStatus(0x90);
    Keys("dump Esc");
    PrintJob job;
    target(c.header);
    ASSERT_TRUE(PrintBegin(job, {"Title"}, 2));
    target(c.row);
    EXPECT_TRUE(PrintLine(job, "row 1"));
    target(c.screen);
    PrintWholeScreen();
    target(c.end);
    PrintEnd(job);
    ASSERT_EQ(Dumps().size(), 1u);
    // The blanks keep 101 or 160 from matching inside a longer number.
    const std::string told = " " + std::to_string(c.told) + " ";
    EXPECT_NE(headless_test::SnapshotRowUtf8(Dumps()[0], 10).find(told), std::string::npos)
        << headless_test::SnapshotRowUtf8(Dumps()[0], 10);
    EXPECT_EQ(TakePrinterResult(), 0);  // told once
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(KeysLeft(), 0u);
  }
}

TEST_F(PrintSessionTest, PrintEndEmptiesTheKeyboardBuffer) {
  PrintJob job;
  ASSERT_TRUE(PrintBegin(job, {"Title"}, 0));
  PrintLine(job, "row");
  PushKey('a', 0x1E);
  // The key came after the last PrintLine, so only PrintEnd can remove it; left alone, it would
  // reach whatever reads the keyboard next.
  PrintEnd(job);
  EXPECT_EQ(KeysWaiting(), 0);
}

}  // namespace
