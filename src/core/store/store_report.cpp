// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/store_report.h"

#include "texts/store_texts.h"

namespace {

// Keeps the single reporter that the store's messages go through, and gives the text for each
// message identifier. The pointer is shared by the whole program and starts null, so a message
// told before InstallStoreReporter is called is dropped, not queued.
StoreReporter gReporter = nullptr;

}  // namespace

// Replaces the reporter in place; null silences the store. To put the earlier one back, read it
// with InstalledStoreReporter first.
void InstallStoreReporter(StoreReporter reporter) { gReporter = reporter; }

StoreReporter InstalledStoreReporter() { return gReporter; }

void TellUser(const StoreReport& report) {
  if (report.message == StoreMessage::None || gReporter == nullptr) return;
  gReporter(report);
}

std::string_view StoreMessageText(StoreMessage message) {
  switch (message) {
    case StoreMessage::None:
    case StoreMessage::IOError: return {};
    case StoreMessage::TransactionFileFull: return texts::store_report::kTransactionFileFull;
    case StoreMessage::IndexFileDamaged: return texts::store_report::kIndexFileDamaged;
    case StoreMessage::TodayBeforeBaseMonth: return texts::store_report::kTodayBeforeBaseMonth;
    case StoreMessage::TodayPastLastMonth:
      return texts::store_report::kTodayPastLastMonth;
    case StoreMessage::TornTailCut: return texts::store_report::kTornTailCut;
    case StoreMessage::CategoryIndexRebuilt: return texts::store_report::kCategoryIndexRebuilt;
    case StoreMessage::RefreshNoMoveFile:
      return texts::store_report::kRefreshNoMoveFile;
    case StoreMessage::RefreshNoIndexFile:
      return texts::store_report::kRefreshNoIndexFile;
    case StoreMessage::RefreshIndexDamaged:
      return texts::store_report::kRefreshIndexDamaged;
  }
  // Reached only by a value outside the enumeration, as each enumerator returns above.
  return {};
}
