// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: pages of HELP.DOC, paging keys, printing the file, and
// the caller's screen put back.
#include <gtest/gtest.h>

#include "input_test_fixture.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/io_result.h"
#include "screen/help_viewer.h"
#include "screen/printer_output.h"
#include "support/fault_plan.h"
#include "support/screen_texts.h"

namespace {

// Line n of the test help file reads "Lnnn".
std::string NumberedLine(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "L%03d", n);
  return buf;
}

std::string NumberedFile(int lines) {
  std::string text;
  for (int n = 1; n <= lines; ++n) text += NumberedLine(n) + "\r\n";
  return text;
}

class HelpViewerTest : public InputTest {
 protected:
  // The help window's title (row 2) and text rows (rows 4..22), trimmed.
  static std::string Title(const ScreenSnapshot& s) { return Trim(headless_test::SnapshotRowUtf8(s, 2)); }
  static std::string TextRow(const ScreenSnapshot& s, int i) {
    return Trim(headless_test::SnapshotRowUtf8(s, 3 + i));
  }
  static std::string Trim(std::string row) {
    // Drop the frame characters and blanks at both ends.
    const std::string frame = "║";
    if (row.rfind(frame, 0) == 0) row = row.substr(frame.size());
    size_t pos = row.find(frame);
    if (pos != std::string::npos) row = row.substr(0, pos);
    size_t b = row.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = row.find_last_not_of(' ');
    return row.substr(b, e - b + 1);
  }
  static bool ScreenHolds(const ScreenSnapshot& s, const std::string& text) {
    return headless_test::SnapshotUtf8(s).find(text) != std::string::npos;
  }
};

TEST_F(HelpViewerTest, PageTwoShowsLines43To62) {
  WriteFileBytes("HELP.DOC", NumberedFile(84));
  Keys("dump Esc");
  ShowHelp(2);
  ASSERT_EQ(Dumps().size(), 1u);
  const ScreenSnapshot& s = Dumps()[0];
  EXPECT_EQ(Title(s), "L043");
  EXPECT_EQ(headless_test::SnapshotChar(s, 2, 38), 'L');  // centred in 76 columns
  for (int i = 1; i <= 19; ++i) EXPECT_EQ(TextRow(s, i), NumberedLine(43 + i)) << i;
  EXPECT_EQ(headless_test::SnapshotChar(s, 4, 2), 'L');   // text starts in the first column
  EXPECT_FALSE(ScreenHolds(s, "L063"));
  EXPECT_FALSE(ScreenHolds(s, "L042"));
  // Row 23 is a rule, row 24 the legend marked black on light grey.
  for (int c = 2; c <= 77; ++c) EXPECT_EQ(headless_test::SnapshotChar(s, 23, c), 0xC4) << c;
  std::string legend;
  for (int c = 3; c <= 77; ++c) legend.push_back(static_cast<char>(headless_test::SnapshotChar(s, 24, c)));
  EXPECT_EQ(legend, std::string(" האיצי - ESC  םירבסה ץבוק תספדה - ALT+P  הלעמלו הטמל לוגליג - PgUp ו PgDn  "_cp));
  EXPECT_EQ(headless_test::SnapshotAttr(s, 24, 2), 0x70);
  EXPECT_EQ(headless_test::SnapshotAttr(s, 24, 78), 0x70);
  // The window opens at level 3 (white on blue) whatever the caller's level.
  EXPECT_EQ(headless_test::SnapshotAttr(s, 4, 2), 0x1F);
  EXPECT_EQ(headless_test::SnapshotChar(s, 1, 1), 0xC9);
  EXPECT_EQ(headless_test::SnapshotChar(s, 25, 79), 0xBC);
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(HelpViewerTest, EscPutsBackTheCallersScreenWindowColoursAndLevel) {
  WriteFileBytes("HELP.DOC", NumberedFile(84));
  FillScreenWithDots();
  WindowLevel = 5;
  Window(5, 6, 40, 20);
  GotoXY(3, 4);
  SetTextAttr(0x2E);
  SetCursorType(6, 7);
  const std::vector<uint8_t> before(VideoMemory(), VideoMemory() + kVideoBytes);
  Keys("PgDn Esc");
  ShowHelp(0);
  EXPECT_EQ(std::vector<uint8_t>(VideoMemory(), VideoMemory() + kVideoBytes), before);
  EXPECT_EQ(WindowLevel, 5);
  EXPECT_EQ(StackDepth, 0);
  EXPECT_EQ(TextAttr(), 0x2E);
  EXPECT_EQ(WindowLeft(), 5);
  EXPECT_EQ(WindowTop(), 6);
  EXPECT_EQ(WindowRight(), 40);
  EXPECT_EQ(WindowBottom(), 20);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 4);
  EXPECT_FALSE(CursorHidden());
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(HelpViewerTest, PagingKeys) {
  WriteFileBytes("HELP.DOC", NumberedFile(84));
  // PgUp on page 0 and other keys are ignored; a typed Q acts as PgDn and a
  // typed I as PgUp; PgDn on the last page keeps it.
  Keys("PgUp \"x\" Enter Home dump PgDn dump \"Q\" dump \"I\" dump "
       "PgDn PgDn PgDn dump PgUp dump Esc");
  ShowHelp(0);
  const char* titles[] = {"L001", "L022", "L043", "L022", "L064", "L043"};
  ASSERT_EQ(Dumps().size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Title(Dumps()[i]), titles[i]) << i;
  EXPECT_EQ(TextRow(Dumps()[4], 19), "L083");
  EXPECT_EQ(StackDepth, 0);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(HelpViewerTest, ShortLastPageShowsBlankLinesAndPagesBeyondTheEndShowTheLastPage) {
  WriteFileBytes("HELP.DOC", NumberedFile(50));  // page 2 holds lines 43..50
  Keys("dump PgDn dump Esc");
  ShowHelp(2);
  ASSERT_EQ(Dumps().size(), 2u);
  for (const ScreenSnapshot& s : Dumps()) {
    EXPECT_EQ(Title(s), "L043");
    EXPECT_EQ(TextRow(s, 7), "L050");
    EXPECT_EQ(TextRow(s, 8), "");
    EXPECT_EQ(TextRow(s, 19), "");
  }
  Keys("dump Esc");
  ShowHelp(9);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(Title(Dumps()[0]), "L043");
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(HelpViewerTest, MissingOrEmptyFileShowsNothing) {
  FillScreenWithDots();
  const std::vector<uint8_t> before(VideoMemory(), VideoMemory() + kVideoBytes);
  WindowLevel = 1;
  Keys("Esc");
  ShowHelp(3);
  EXPECT_EQ(KeysLeft(), 1u);  // no key was read
  EXPECT_EQ(std::vector<uint8_t>(VideoMemory(), VideoMemory() + kVideoBytes), before);
  EXPECT_EQ(WindowLevel, 1);
  EXPECT_EQ(Bells(), 0);

  WriteFileBytes("HELP.DOC", "");
  ShowHelp(0);
  EXPECT_EQ(KeysLeft(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(VideoMemory(), VideoMemory() + kVideoBytes), before);
  EXPECT_EQ(WindowLevel, 1);
}

TEST_F(HelpViewerTest, LongLinesAreCutAndControlCharactersShowBlank) {
  std::string file = "Title\r\n" + std::string(70, 'a') + "0123456789XYZ\r\n" + "a\tb\x07" "c\r\n";
  WriteFileBytes("HELP.DOC", file);
  Keys("dump Esc");
  ShowHelp(0);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(TextRow(Dumps()[0], 1), std::string(70, 'a') + "012345");
  EXPECT_EQ(TextRow(Dumps()[0], 2), "a b c");
  EXPECT_EQ(Bells(), 0);
}

TEST_F(HelpViewerTest, AltPPrintsTheWholeFileAndReturnsToThePage) {
  std::string file = NumberedFile(30);
  file += std::string(85, 'w') + "\r\n";  // printed cut to 80 characters
  WriteFileBytes("HELP.DOC", file);
  Keys("PgDn Alt+P dump Esc");
  ShowHelp(0);
  std::string expected = NumberedFile(30) + std::string(80, 'w') + "\r\n";
  EXPECT_EQ(PrinterBytes(), expected);  // no page header, no form feed
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(Title(Dumps()[0]), "L022");
  EXPECT_EQ(StackDepth, 0);
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(HelpViewerTest, PrintingStoppedWithSThenEsc) {
  WriteFileBytes("HELP.DOC", NumberedFile(42));
  // S is typed together with Alt+P, so it waits while the first line prints.
  Keys("{ Alt+P \"S\" } dump Esc dump Esc");
  ShowHelp(1);
  EXPECT_EQ(PrinterBytes(), "L001\r\n\x0C\r\n");
  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_EQ(headless_test::SnapshotChar(Dumps()[0], 9, 19), 0xC9);  // the pause prompt
  EXPECT_EQ(Title(Dumps()[1]), "L022");                             // back on the page
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(HelpViewerTest, PrinterNotReadyEscReturnsToTheSamePage) {
  WriteFileBytes("HELP.DOC", NumberedFile(42));
  ForcePrinterStatus(0x18);
  DumpDelays(true);
  Keys("{ Alt+P Esc } dump Esc");
  ShowHelp(1);
  EXPECT_EQ(PrinterBytes(), "");
  ASSERT_EQ(Dumps().size(), 2u);
  EXPECT_NE(headless_test::SnapshotUtf8(Dumps()[0]).find(cp862::ToUtf8(screen_texts::kPrinterNotReady)),
            std::string::npos);
  EXPECT_EQ(Title(Dumps()[1]), "L022");
  EXPECT_FALSE(KeysRanOut());
}

TEST_F(HelpViewerTest, PrinterWriteFailureIsReportedOnceAfterPrinting) {
  WriteFileBytes("HELP.DOC", NumberedFile(42));
  SetPrinterTarget("/dev/full");
  ForcePrinterStatus(0x90);
  Keys("Alt+P dump Esc Esc");
  ShowHelp(0);
  EXPECT_EQ(Bells(), 1);
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_NE(headless_test::SnapshotRowUtf8(Dumps()[0], 10).find(" 101 "), std::string::npos);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(KeysLeft(), 0u);
}

// Reading the help file goes on to close it after a read failed, and the
// viewer and its printout tell the last failure of the file; a printout
// tells the printer's failure before any of the file's.
TEST_F(HelpViewerTest, TheLastFailureOfTheFileIsTold) {
  using fault_plan::Fault;
  struct Case {
    const char* what;
    bool print;            // PrintHelpFile, else ShowHelp
    const char* printer;   // the printer's target ("" the printer file)
    std::vector<Fault> faults;
    int told;
  };
  const Case cases[] = {
      {"viewing: a read, then the close", false, "",
       {{FileStep::Read, "HELP.DOC", 1, 100}, {FileStep::Close, "HELP.DOC", 2, 162}}, 162},
      {"viewing: a read only", false, "", {{FileStep::Read, "HELP.DOC", 1, 100}}, 100},
      {"printing: a read, then the close", true, "",
       {{FileStep::Read, "HELP.DOC", 1, 100}, {FileStep::Close, "HELP.DOC", 1, 162}}, 162},
      {"printing: the printer, then the close", true, "/dev/full",
       {{FileStep::Close, "HELP.DOC", 1, 162}}, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes("HELP.DOC", NumberedFile(42));
    SetPrinterTarget(*c.printer ? std::string(c.printer) : BooksDir() + "/LPT1.PRN");
    ForcePrinterStatus(0x90);
    Keys(c.print ? "dump Esc" : "Esc dump Esc");  // the viewer tells it as it closes
    fault_plan::ArmFaults(c.faults);

    if (c.print) PrintHelpFile();
    else ShowHelp(0);

    EXPECT_EQ(fault_plan::FaultsFired(), static_cast<int>(c.faults.size()));
    fault_plan::DisarmFaults();
    ASSERT_EQ(Dumps().size(), 1u);
    const std::string told = " " + std::to_string(c.told) + " ";
    EXPECT_NE(headless_test::SnapshotRowUtf8(Dumps()[0], 10).find(told), std::string::npos)
        << headless_test::SnapshotRowUtf8(Dumps()[0], 10);
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(KeysLeft(), 0u);
  }
}

}  // namespace
