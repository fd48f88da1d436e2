// Today's date, as the program knows it: the system date read at start-up
// and again by the data refresh. A run that passes midnight keeps the old
// date.
#pragma once

#include <cstdint>

// Reads the system date (the platform clock) into TodayYear, TodayMonth and
// TodayDay.
void ReadToday();

// Sets today's date without asking the clock (tests, tools).
void SetToday(uint16_t year, uint8_t month, uint8_t day);

// The date last read. Before the first ReadToday or SetToday, the first call
// reads the system date.
uint16_t TodayYear();   // four digits
uint8_t TodayMonth();   // 1..12
uint8_t TodayDay();     // 1..31
