// The category report menu and the table by categories.
#pragma once

#include <cstdint>

// First category row of the table by categories.
extern uint8_t CategoryTableFirst;

void CategoryReportMenu();
