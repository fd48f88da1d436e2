// SPDX-License-Identifier: GPL-3.0-or-later
// The list of monthly index changes.
#pragma once

#include <string>

void IndexListScreen();
// Enters the index change of the month before today's month.
void LastMonthIndexEntry();

// The list's item for month m: the index change, the month's name, its
// number and year (30 characters).
std::string IndexListItem(int m);
