// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher START: shows its title box and runs ZORVIK.EXE.
#pragma once

#include <string_view>

// Clears the screen, draws the title box with its brown shadow at the
// top-left corner, hides the cursor and runs ZORVIK.EXE from the books
// directory with an empty command tail, waiting for it. Returns 0 whatever
// the main program returned, also when it cannot be run (the box then
// stays on the screen).
int RunStart();

// The title box: 9 rows of 26 characters (CP862), row 1 first.
inline constexpr int kTitleBoxRows = 9;
inline constexpr int kTitleBoxWidth = 26;
std::string_view TitleBoxRow(int row);
