// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/maintenance/refresh_books.h"

#include "app/shell/program_state.h"
#include "core/store/refresh_data.h"

// Resets the screens' state only after RefreshData succeeds; otherwise that state stays.
void RefreshBooks() {
  if (!RefreshData()) return;
  ResetProgramState(ProgramStateReset::DerivedDataRebuilt);
}
