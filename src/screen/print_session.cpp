// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/print_session.h"

#include <vector>

#include "platform/bios_keys.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/keyboard_buffer.h"
#include "screen/message_box.h"

namespace {

// Runs a printout as a chain of calls that share one PrintJob: PrintBegin resets and opens it,
// PrintLine sends while active is set, and PrintEnd closes it. A stop clears active but leaves
// started set, which is how PrintEnd tells a stopped job from one that never began. Failed writes
// gather outside the job until ReportPrinterResult takes them.
bool IsTableKind(uint8_t kind) { return kind == 2 || kind == 4 || kind == 6; }

// Reads one waiting key; an extended key is read whole and given as 0.
uint8_t ReadWaitingKey() {
  const uint8_t c = ReadKey();
  // The scan code must be taken too: left in the buffer, that of Del (83) would read as "S" next
  // time.
  if (c == 0) {
    ReadKey();
    return 0;
  }
  return c;
}

bool BeginWith(PrintJob& job, std::span<const std::string_view> titleLines, uint8_t tableKind) {
  // Reset before the wait, so that PrintEnd does nothing for an abandoned job even when the
  // PrintJob is reused.
  job = PrintJob{};
  // An odd kind must not get through: 3 would open with a bottom line and close with kind 4, a top
  // line.
  job.tableKind = IsTableKind(tableKind) ? tableKind : 0;
  if (!WaitForPrinter()) return false;
  job.started = true;
  job.active = true;
  PrintPageHeader(1);
  PrinterSendLine(kPrintEmphasisOn);
  for (std::string_view line : titleLines) PrinterSendLine(line);
  PrinterSendLine(kPrintEmphasisOff);
  if (job.tableKind != 0) PrintPageHeader(job.tableKind);
  return true;
}

}  // namespace

bool WaitForPrinter() {
  while (!PrinterReady()) {
    MessageBox(10, kDoubleFrame, 1, 0, PrinterNotReadyText());
    // One key is taken per message, so an Esc typed behind other keys needs further rounds.
    if (KeyPressed() && ReadWaitingKey() == kKeyEsc) return false;
  }
  return true;
}

bool PrintStopRequested() {
  if (!KeyPressed()) return false;
  const uint8_t c = ReadWaitingKey();
  if (c != 'S' && c != 's' && c != kKeyEsc) return false;
  if (!PrintPausePrompt(20, 10)) return false;
  PrinterSendLine(kPrintFormFeed);
  return true;
}

void ReportPrinterResult() {
  const int code = TakePrinterResult();
  if (code != 0) ReportIOError(code, 10, 10, 1);
}

bool PrintBegin(PrintJob& job, std::span<const std::string_view> titleLines, uint8_t tableKind) {
  return BeginWith(job, titleLines, tableKind);
}

bool PrintBegin(PrintJob& job, std::span<const std::string> titleLines, uint8_t tableKind) {
  // The views point into the caller's strings and are used only during this call.
  std::vector<std::string_view> views(titleLines.begin(), titleLines.end());
  return BeginWith(job, views, tableKind);
}

bool PrintBegin(PrintJob& job, std::initializer_list<std::string_view> titleLines,
                uint8_t tableKind) {
  return BeginWith(job, std::span<const std::string_view>(titleLines.begin(), titleLines.size()),
                   tableKind);
}

std::string PrintableText(std::string_view bytes) {
  std::string out(bytes);
  for (char& ch : out)
    if (static_cast<uint8_t>(ch) < 32) ch = ' ';
  return out;
}

bool PrintLine(PrintJob& job, std::string_view bytes) {
  if (!job.active) return false;
  PrinterSendLine(bytes);
  // The check follows the send, so the line has already gone out when a stop returns false.
  if (PrintStopRequested()) {
    job.active = false;
    job.stopped = true;
    return false;
  }
  return true;
}

void PrintEnd(PrintJob& job) {
  if (!job.started) return;
  if (job.active) {
    if (job.tableKind != 0) PrintPageHeader(job.tableKind + 1);
    // Only for a job still active; a stopped one got its form feed in PrintStopRequested.
    PrinterSendLine(kPrintFormFeed);
  }
  job.active = false;
  job.started = false;
  ReportPrinterResult();
  // A printout stopped in the pause prompt returns at once: a key typed
  // after the Esc that stopped it is the screen's.
  if (!job.stopped) FlushKeyboard();
}
