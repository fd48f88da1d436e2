// SPDX-License-Identifier: GPL-3.0-or-later
// The summary menu and its range of months.
#pragma once

#include <cstdint>
#include <string>

// First and last month number of the summary range (both included). They
// hold for the whole run and are kept only in memory.
extern int16_t SummaryFrom;
extern int16_t SummaryTo;

// The whole history: SummaryFrom := 0 (the base month), SummaryTo := today's
// month number (kept within the month tables). Part of ResetProgramState.
void ResetSummaryRange();

// Whether from..to can be a summary range: from not after to, both within
// the month tables (month numbers 0..240).
bool SummaryRangeAcceptable(int from, int to);

// Runs the summary menu for one category (0 = all) until Esc: the overall
// summary of the range with a four-item menu over it (F1 table by years,
// F2 table by months, F3 range of dates, Esc exit; Alt+P prints the
// summary, Alt+F1 explains). The screen and the window stack are as before
// on return; LastKey holds Esc.
void SummaryMenu(uint8_t category);

// The range-of-dates dialog: a from-month and a to-month, each as month and
// two-digit year. Up in the to-field goes back to the from-field; Esc in the
// from-field goes on to the to-field, Esc in the to-field cancels. A range
// that is not acceptable is refused with a message and asked again.
// Changes SummaryFrom and SummaryTo unless cancelled.
void SummaryRangeDialog();

// The message the dialog refuses a range with, naming the first and the
// last month of the tables (CP862, visual order).
std::string RangeRefusedText();
