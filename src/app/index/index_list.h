// The list of monthly index changes.
#pragma once

void IndexListScreen();
// Enters the index change of the month before today's month.
void LastMonthIndexEntry();
