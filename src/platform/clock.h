// SPDX-License-Identifier: GPL-3.0-or-later
// The system clock: today's date and millisecond delays.
#pragma once

#include <cstdint>

struct DosDate {
  uint16_t year = 0;   // four digits
  uint8_t month = 0;   // 1..12
  uint8_t day = 0;     // 1..31
  uint8_t dayOfWeek = 0;  // 0 = Sunday
};

// The system date: the date given on the command line, else today.
DosDate GetDate();

// Pauses. Real time in the terminal; the headless front end advances a
// virtual clock at once.
void Delay(uint32_t milliseconds);

// A date the DOS clock can hold: years 1980..2099, a real calendar day.
bool IsValidDate(int year, int month, int day);
// The date the program reads instead of today's (--date). False, and no
// change, for an invalid date.
bool SetDateOverride(int year, int month, int day);
void ClearDateOverride();
