// SPDX-License-Identifier: GPL-3.0-or-later
// Today's date, as the program knows it: the system date read at start-up
// and again by the data refresh. A run that passes midnight keeps the old
// date.
#pragma once

#include <cstdint>

// Reads the system date (the platform clock) into TodayYear, TodayMonth and
// TodayDay.
void ReadToday();

// The date last read. Before the first ReadToday, the first call reads the
// system date. The date itself has one home, the clock: tests and tools set
// it there (SetDateOverride) and the program reads it.
uint16_t TodayYear();   // four digits
uint8_t TodayMonth();   // 1..12
uint8_t TodayDay();     // 1..31
