// SPDX-License-Identifier: GPL-3.0-or-later
// The printer port and program execution.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/program_exec.h"
#include "platform/io_result.h"
#include "support/headless_fixture.h"

// Sends bytes to the different printer targets and checks status, return codes and captured
// output, then runs small scripts as programs. SetPrinterTarget switches from the fixture's
// capturing target to "off" or to a command after "|". A piped command's output is read only after
// ClosePrinter has ended its input.
class PrinterTest : public HeadlessTest {};

TEST_F(PrinterTest, FileTargetAppendsAndIsReady) {
  EXPECT_EQ(PrinterStatus(), 0x90);
  EXPECT_EQ(PrinterWrite("abc\r\n"), 0);
  // The length is given because the string holds a NUL, which would otherwise end it.
  EXPECT_EQ(PrinterWrite(std::string("\x0C\x00", 2)), 0);
  EXPECT_EQ(PrinterBytes(), std::string("abc\r\n\x0C\x00", 7));
}

TEST_F(PrinterTest, OffIsNeverReadyAndWritesFail) {
  SetPrinterTarget("off");
  uint8_t s = PrinterStatus();
  // Ready means 0x80 and 0x10 set and 0x08 clear, as in 0x90.
  EXPECT_FALSE((s & 0x80) && (s & 0x10) && !(s & 0x08));
  EXPECT_NE(PrinterWrite("x"), 0);
  EXPECT_NE(IOResult(), 0);
  ForcePrinterStatus(0xB0);
  EXPECT_EQ(PrinterStatus(), 0xB0);
}

TEST_F(PrinterTest, PipeTargetRunsTheCommand) {
  SetPrinterTarget("|cat > '" + BooksDir() + "/piped.out'");
  EXPECT_EQ(PrinterStatus(), 0x90);
  EXPECT_EQ(PrinterWrite("hello"), 0);
  ClosePrinter();
  EXPECT_EQ(ReadFileBytes("piped.out"), "hello");
}

TEST_F(PrinterTest, PipeToACommandThatQuitsFailsWithoutKillingUs) {
  SetPrinterTarget("|true");
  int code = 0;
  std::string block(65536, 'x');
  // Early blocks may still fit in the pipe, so up to 20 are sent until one fails.
  for (int i = 0; i < 20 && code == 0; ++i) code = PrinterWrite(block);
  EXPECT_NE(code, 0);
}

TEST_F(PrinterTest, PrintScreenSendsTwentyFiveRowsOfEighty) {
  GotoXY(1, 1);
  Write("top");
  GotoXY(78, 25);
  VideoMemory()[24 * 160 + 79 * 2] = 0;  // a zero byte prints as a blank
  VideoMemory()[24 * 160 + 78 * 2] = 0x99;
  PrintScreen();
  std::string out = PrinterBytes();
  ASSERT_EQ(out.size(), 25u * 82);
  EXPECT_EQ(out.substr(0, 3), "top");
  EXPECT_EQ(out.substr(80, 2), "\r\n");
  // The last row starts at 24 * 82 = 1968, so offset 2046 is column 79.
  EXPECT_EQ(out.substr(24 * 82 + 78, 4), "\x99 \r\n");
}

class ExecTest : public HeadlessTest {};

TEST_F(ExecTest, RunsAProgramFromTheBooksDirectoryAndReturnsItsCode) {
  // The script records its directory and argument count, which must be 0.
  WriteFileBytes("ZORVIK.EXE", "#!/bin/sh\npwd > ran.txt\necho \"$#\" >> ran.txt\nexit 7\n");
  chmod(PathOf("ZORVIK.EXE").c_str(), 0755);
  EXPECT_EQ(ExecProgram("ZORVIK.EXE"), 7);
  std::string ran = ReadFileBytes("ran.txt");
  EXPECT_NE(ran.find(BooksDir()), std::string::npos) << ran;
  EXPECT_NE(ran.find("\n0\n"), std::string::npos) << ran;
  EXPECT_EQ(ExecProgram("NONE.EXE"), -1);
  WriteFileBytes("PLAIN.EXE", "not a program");
  EXPECT_EQ(ExecProgram("PLAIN.EXE"), -1);
}
