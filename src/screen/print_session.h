// SPDX-License-Identifier: GPL-3.0-or-later
// The printout protocol that every printout of the program follows, so that
// no report writes the readiness wait, the stop handling or the closing
// lines itself:
//
//   PrintJob job;
//   if (PrintBegin(job, {titleLine1, titleLine2}, 2)) {  // 2: transaction table
//     for (const std::string& row : rows)
//       if (!PrintLine(job, row)) break;                 // the user stopped
//     PrintEnd(job);
//   }
//
// PrintBegin
//   1. Waits for the printer (WaitForPrinter): while it is not ready, the
//      not-ready message shows for one second (MessageBox(10, 2, 1, 0, ...));
//      then a waiting key is read, and Esc abandons the printout: PrintBegin
//      returns false and nothing at all has been sent.
//   2. Sends the page header (PrintPageHeader(1)), an ESC E line, the title
//      lines, an ESC F line, and, for tableKind 2, 4 or 6, that table header
//      line (tableKind 0: no table). Returns true.
// PrintLine
//   3. Sends one line (CR LF added). Then, if a key is waiting, it is read:
//      "S", "s" or Esc opens the pause prompt (PrintPausePrompt(20, 10)); if
//      the user stops there, a form feed line is sent, the job is over and
//      PrintLine returns false (and keeps returning false, sending nothing).
//      Any other key is read and ignored.
// PrintEnd
//   4. For a job that ran to its end: the closing table line (kind 3, 5 or 7
//      after 2, 4 or 6), a form feed line, and the keyboard buffer is
//      emptied (FlushKeyboard). A stopped job returns at once: keys typed
//      after the Esc that stopped it stay for the screen that printed. For
//      every started job, stopped or not, the I/O result of all its printer
//      writes is reported once with ReportIOError(code, 10, 10, 1). A job
//      that PrintBegin abandoned needs no PrintEnd (calling it does nothing).
//
// Printouts that do not fit the session (the help file, which has no page
// header; the table by years, which prints the screen) build on the same
// pieces: WaitForPrinter, PrintPageHeader, PrinterSendLine, PrintWholeScreen,
// PrintStopRequested and ReportPrinterResult. The table by years, for example:
//
//   if (WaitForPrinter()) { PrintPageHeader(1); PrintWholeScreen(); ReportPrinterResult(); }
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "screen/printer_output.h"

struct PrintJob {
  uint8_t tableKind = 0;  // 2, 4 or 6; 0 for a printout without a table
  bool active = false;    // begun and neither stopped nor ended
  bool stopped = false;   // the user stopped it (the form feed has been sent)
  bool started = false;   // PrintBegin went past the readiness wait
};

// Step 1 alone: true once the printer is ready, false when the user pressed
// Esc while it was not.
bool WaitForPrinter();

// Step 3's key check alone: true when a waiting S/s/Esc key led to a stop
// in the pause prompt; the form feed line has then been sent.
bool PrintStopRequested();

// Reports the collected I/O result of the printer writes, if any, with
// ReportIOError(code, 10, 10, 1).
void ReportPrinterResult();

bool PrintBegin(PrintJob& job, std::span<const std::string_view> titleLines, uint8_t tableKind);
bool PrintBegin(PrintJob& job, std::span<const std::string> titleLines, uint8_t tableKind);
bool PrintBegin(PrintJob& job, std::initializer_list<std::string_view> titleLines,
                uint8_t tableKind);

// A stored text (a description, a category name) as it goes on paper: a
// control byte (below 32: a line feed, a form feed, a backspace, the escape
// of a printer command) would move the paper or the head or change the
// print, so it prints as a blank; every other byte goes as it is.
std::string PrintableText(std::string_view bytes);

bool PrintLine(PrintJob& job, std::string_view bytes);

void PrintEnd(PrintJob& job);
