// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: explanations of every screen, read from the text file
// HELP.DOC in the books directory.
//
// HELP.DOC is CP862 text in visual order, lines ended by CR LF, made of pages
// of 21 lines: page n (from 0) starts at line 21 * n + 1. Line 1 of a page is
// its title, lines 2 to 20 its text (each shown cut to 76 characters), line
// 21 is not shown. The pages by name: screen/help_pages.h.
#pragma once

#include <cstdint>

inline constexpr int kHelpPageLines = 21;

// Shows HELP.DOC from the given page on, in a full-screen double-framed
// window: PgUp and PgDn turn pages (PgUp not before page 0, PgDn not past the
// last page), Alt+P prints the whole file, Esc returns. Afterwards the
// screen, the text window, the text colours, the cursor and WindowLevel are
// as before the call; a read error is reported once, on the way out.
// A missing or empty help file shows nothing. A page beyond the end of the
// file shows the file's last page; a last page that the file ends early
// shows the missing lines blank.
void ShowHelp(uint16_t page);

// Prints the whole help file, line by line (at most 80 characters each): no
// page header and no closing form feed. Waits for the printer first (Esc
// abandons); S or Esc during printing offers to stop. Read and printer
// errors are reported once at the end.
void PrintHelpFile();
