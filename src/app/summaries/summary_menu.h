// The summary menu and its range of months.
#pragma once

#include <cstdint>

// First and last month number of the summary range (both included).
extern int16_t SummaryFrom;
extern int16_t SummaryTo;

// Runs the summary menu for one category (0 = all) until Esc.
void SummaryMenu(uint8_t category);
