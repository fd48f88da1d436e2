// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/store_report_window.h"

#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/message_box.h"

// Turns a store message into what the user sees: None shows nothing, an I/O error goes to its own
// reporter, and the rest share one box differing in text and seconds. A message without a case
// here would reach the box with 0 seconds.
void ShowStoreReport(const StoreReport& report) {
  uint8_t seconds = 0;
  switch (report.message) {
    case StoreMessage::None: return;
    case StoreMessage::IOError: ReportIOError(report.code, 10, 10, 1); return;
    case StoreMessage::TransactionFileFull:
    case StoreMessage::RefreshNoMoveFile:
    case StoreMessage::RefreshNoIndexFile:
    case StoreMessage::RefreshIndexDamaged: seconds = 3; break;
    case StoreMessage::IndexFileDamaged:
    case StoreMessage::TodayBeforeBaseMonth:
    case StoreMessage::TodayPastLastMonth:
    case StoreMessage::TornTailCut:
    case StoreMessage::CategoryIndexRebuilt: seconds = 5; break;
  }
  MessageBox(10, kSingleFrame, seconds, 1, StoreMessageText(report.message));
}
