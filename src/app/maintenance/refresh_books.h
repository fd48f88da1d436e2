// SPDX-License-Identifier: GPL-3.0-or-later
// The data refresh of the maintenance menu, as the screens see it.
#pragma once

// Runs the data refresh (RefreshData) and, when it ran, sets back what the
// screens keep about the old data (ResetProgramState: chosen category,
// category table page, summary range).
void RefreshBooks();
