// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's description from the terminfo database (read by
// terminfo_entry.h): the control strings of TerminalCaps and the key
// sequences it names.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_output.h"

enum class TerminfoResult {
  kLoaded,      // caps and keys filled from the terminal's entry
  kUnknown,     // no entry for $TERM: caps are AnsiTerminalCaps(8), no keys
  kUnsuitable,  // the entry cannot address the cursor (a "dumb" terminal)
};

// Reads the entry of $TERM.
TerminfoResult LoadTerminfo(TerminalCaps& caps, std::vector<KeySequence>& keys);

// Removes terminfo padding ("$<5>", "$<100/>") from a control string.
std::string WithoutPadding(const char* capability);
