// SPDX-License-Identifier: GPL-3.0-or-later
// The category report menu and the table by categories.
#pragma once

#include <cstdint>
#include <string_view>

// First category row of the table by categories (1, 17, ..., 97); kept
// between visits, back to 1 at start-up and after the data refresh.
extern uint8_t CategoryTableFirst;

// The menu of everything that works per category: the current category's
// transactions and summaries, the table of all categories over the summary
// range, changing the category. Does not open without MOVE.DAT and
// OBJECT.LST. Runs until Esc.
void CategoryReportMenu();

