// SPDX-License-Identifier: GPL-3.0-or-later
// The printer port LPT1: a byte stream (a file appended to, or a pipe to a
// command), the BIOS status byte, and print-screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where LPT1 goes. "" or a path: append to that file (default LPT1.PRN in the
// books directory); "|command": pipe to a shell command; "off": no printer
// (never ready).
void SetPrinterTarget(const std::string& target);
const std::string& PrinterTarget();

// BIOS printer status byte (service 0x17 function 2): 0x90 when the stream
// can be written (not busy, selected), 0x10/0x08 bits otherwise. Tests may
// force a status.
uint8_t PrinterStatus();
void ForcePrinterStatus(int status);  // -1 = computed

// Writes bytes to LPT1. Returns the I/O result (0 or 101/160) and also sets
// it as the pending IOResult on failure.
int PrinterWrite(std::string_view bytes);
// The same, returning the I/O result only: nothing is left pending (the
// screen kit collects the printer's results itself).
int PrinterSend(std::string_view bytes);

// BIOS print-screen: the 25 rows of the text screen, each 80 character bytes
// then CR LF. Returns the I/O result of the write (as PrinterSend: nothing
// is left pending).
int PrintScreen();

// Flushes and closes the stream (at exit).
void ClosePrinter();

// Closes the stream and goes back to the computed status (tests).
void ResetPrinter();
