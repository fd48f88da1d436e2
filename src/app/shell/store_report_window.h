// SPDX-License-Identifier: GPL-3.0-or-later
// The program's way of telling the user what the data store reports
// (core/store/store_report.h): each message in its window, with its wait.
#pragma once

#include "core/store/store_report.h"

// Shows one message: an I/O error as ReportIOError(code, 10, 10, 1) does
// (until Esc); the refusals of the data refresh and a full MOVE.DAT for 3
// seconds, the start-up's messages for 5, each on row 10 in a single frame
// after a beep.
void ShowStoreReport(const StoreReport& report);
