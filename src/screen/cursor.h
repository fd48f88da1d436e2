// SPDX-License-Identifier: GPL-3.0-or-later
// Showing and hiding the text cursor.
#pragma once

#include <cstdint>

// Mode 1 hides the cursor; any other mode (callers pass 2) shows the normal
// underline cursor (scan lines 6 to 7).
void SetCursor(uint8_t mode);
