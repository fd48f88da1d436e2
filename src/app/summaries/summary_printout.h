// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the overall summary as the screen shows it.
#pragma once

// Prints screen rows 8 to 22 and row 24 (the summary window without its
// legend line), 80 characters each, under a page header and the title
// "summary of all money movements". Expects the overall summary on the
// screen.
void PrintSummaryScreen();
