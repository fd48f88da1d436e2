// SPDX-License-Identifier: GPL-3.0-or-later
// The printer: readiness test, control codes, the page header and the table
// header lines of the reports, and the prompt that lets the user stop a
// running printout.
//
// All printing goes as text lines to LPT1: each line is sent with CR LF, the
// control codes on lines of their own. Hebrew is sent in visual order, as on
// the screen. Writes never stop the program: the I/O result of a failed
// write is collected here (the last failure wins) and reported once by the
// printout that made it (see print_session.h).
//
// PrintScreen, the BIOS print-screen service (the 25 screen rows, each as 80
// characters and CR LF), comes from platform/printer.h, included here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/printer.h"

// Control codes (each sent as a line of its own).
inline constexpr std::string_view kPrintEmphasisOn = "\x1B" "E";
inline constexpr std::string_view kPrintEmphasisOff = "\x1B" "F";
inline constexpr std::string_view kPrintFormFeed = "\x0C";

// True when the BIOS printer status byte has bit 7 set (not busy), bit 4 set
// (selected) and bit 3 clear (no I/O error). Out of paper is not tested.
bool PrinterReady();

// Sends bytes followed by CR LF. A failure is collected, not shown.
void PrinterSendLine(std::string_view bytes);

// The collected I/O result of the printer writes since the last take: that
// of the last write that failed (0 when all went well). Taking it clears
// it. The writes leave no I/O result pending.
int TakePrinterResult();

// kind 1: the page header, four lines: the mode line (ESC W 0, ESC P, 0x0F),
// " ZORVIK " and the version, "DATE " right-aligned in 115 columns and
// today's date as day/month/year without leading zeros, a rule of 137 0xC4,
// the mode-reset line (ESC W 0, 0x12, ESC P).
// kinds 2..7: one table header line (see TableHeaderLine). Any other kind
// prints nothing.
void PrintPageHeader(int kind);

// The table header lines, without CR LF: 2 top and 3 bottom of the
// transaction table (77 characters), 4 top and 5 bottom of the table by
// categories (76), 6 top and 7 bottom of the table by months (78). Any other
// kind gives an empty text.
std::string_view TableHeaderLine(int kind);

// The second line of the page header for a date (without CR LF).
std::string PageHeaderTitleLine(int day, int month, int year);

// The BIOS print-screen (PrintScreen) with its I/O result collected like
// that of the other printer writes.
void PrintWholeScreen();

// The message shown while the printer is not ready (45 characters).
std::string_view PrinterNotReadyText();

// Asks whether to stop the printout: a double-framed two-row window with its
// text area at columns left..left + 36, rows top..top + 1. Waits for "P",
// "p" (continue: false) or Esc (stop: true); every other key, the Hebrew
// letter on the P key and extended keys included, is ignored. The screen
// and the cursor are put back.
bool PrintPausePrompt(int left, int top);
