// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/printer_output.h"

#include <string>

#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/window_stack.h"
#include "texts/screen_texts.h"
#include "zorvik_version.h"

namespace {

// Composes the printer's lines, sends them and keeps the latest failure in gPrinterResult.
// PrintPageHeader builds the page header or picks a table line and passes it to PrinterSendLine,
// which records a failed write and lets the caller go on. PrintWholeScreen records into the same
// variable, and TakePrinterResult hands the value over once and clears it. PrintPausePrompt sends
// nothing: it returns the user's answer for the caller to act on.
constexpr std::string_view kTableLines[6] = {
    texts::printer_output::kTableLines0,
    "└──────────┴──────────┘└───────────┘└───────────────────────────┘└──────────┘"_cp,
    texts::printer_output::kTableLines2,
    "        └──────────┴──────────┴──────────┴──────────┴──────────────┘        "_cp,
    texts::printer_output::kTableLines4,
    "   └──────────┴─────────┴──────────┴──────────┴──────────┴──────────────┘     "_cp,
};

// "The printer is not ready for printing; ESC cancels printing."
constexpr std::string_view kNotReady = texts::printer_output::kNotReady;
// "Confirm leaving the printout" / "P continues printing, ESC leaves it".
constexpr std::string_view kPauseLine1 = texts::printer_output::kPauseLine1;
constexpr std::string_view kPauseLine2 = texts::printer_output::kPauseLine2;

constexpr std::string_view kModeLine = "\x1B" "W0" "\x1B" "P" "\x0F";
constexpr std::string_view kModeResetLine = "\x1B" "W0" "\x12" "\x1B" "P";
constexpr int kRuleLength = 137;
constexpr uint8_t kRuleChar = 0xC4;

int gPrinterResult = 0;  // last failed printer write since the last take

}  // namespace

bool PrinterReady() {
  const uint8_t status = PrinterStatus();
  // A status of 0x90 passes; 0x98 fails on bit 3 and 0x10 on the missing bit 7.
  return (status & 0x80) != 0 && (status & 0x10) != 0 && (status & 0x08) == 0;
}

void PrinterSendLine(std::string_view bytes) {
  std::string line(bytes);
  line += "\r\n";
  const int result = PrinterWrite(line);
  // Only failures are stored, so a later line that succeeds cannot hide an earlier one that did
  // not.
  if (result != 0) gPrinterResult = result;
}

int TakePrinterResult() {
  const int result = gPrinterResult;
  gPrinterResult = 0;
  if (result != 0) IOResult();  // the failed write left it pending too
  return result;
}

void PrintWholeScreen() {
  // Taken first, so that the result read after PrintScreen belongs to the print alone.
  const int pending = IOResult();
  PrintScreen();
  const int result = IOResult();
  // The earlier result is made pending again, but a failure of the print itself is set after it
  // and replaces it.
  if (pending != 0) SetIOResult(pending);
  if (result != 0) {
    gPrinterResult = result;
    SetIOResult(result);
  }
}

std::string_view TableHeaderLine(int kind) {
  if (kind < 2 || kind > 7) return {};
  // Kind 2 is entry 0 and kind 7 entry 5; the range check above keeps the index inside the table.
  return kTableLines[kind - 2];
}

std::string PageHeaderTitleLine(int day, int month, int year) {
  std::string line = " ZORVIK " ZORVIK_VERSION;
  // The 115 columns count from the end of the version, so a longer version moves the date to the
  // right.
  line += PadLeft("DATE ", 115);
  line += std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
  return line;
}

void PrintPageHeader(int kind) {
  if (kind == 1) {
    PrinterSendLine(kModeLine);
    PrinterSendLine(PageHeaderTitleLine(TodayDay(), TodayMonth(), TodayYear()));
    PrinterSendLine(std::string(kRuleLength, static_cast<char>(kRuleChar)));
    PrinterSendLine(kModeResetLine);
  } else if (kind >= 2 && kind <= 7) {
    PrinterSendLine(TableHeaderLine(kind));
  }
}

std::string_view PrinterNotReadyText() { return kNotReady; }

bool PrintPausePrompt(int left, int top) {
  // Read before the window opens and put back after it closes, because cursor positions count from
  // the current text window.
  const int cursorX = WhereX();
  const int cursorY = WhereY();

  ManageWindow(kOpenWindow, kDoubleFrame, left, top, left + 36, top + 1);
  GotoXY(1, 1);
  Write(kPauseLine1);
  GotoXY(1, 2);
  Write(kPauseLine2);
  if (!IsColourDisplay()) PaintRegion(15, 0, 1, 0, 0, left, top, left + 36, top + 1);

  bool stop = false;
  for (;;) {
    const uint8_t c = ReadKey();
    if (c == 0) {  // an extended key: its scan code is not a letter typed
      // Without this read the scan code of Down, 80, would pass for "P" and continue the printout.
      ReadKey();
      continue;
    }
    if (c == 'P' || c == 'p') break;
    if (c == kKeyEsc) {
      stop = true;
      break;
    }
  }

  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  GotoXY(cursorX, cursorY);
  return stop;
}
