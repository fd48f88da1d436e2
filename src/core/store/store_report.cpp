// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/store_report.h"

#include "platform/cp862.h"

namespace {

StoreReporter gReporter = nullptr;

}  // namespace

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
    case StoreMessage::TransactionFileFull: return " .תפסונ העונת םושרל ןתינ אל .אלמ MOVE.DAT תועונתה ץבוק"_cp;
    case StoreMessage::IndexFileDamaged: return ".יוביגמ םינותנה תא רזחש .םוגפ INDEX.DAT ץבוק"_cp;
    case StoreMessage::TodayBeforeBaseMonth: return ".ךיראתה תא קודב .INDEX.DAT תריציל םדוק בשחמה ךיראת"_cp;
    case StoreMessage::TodayPastLastMonth:
      return ".ךיראתה תא קודב .INDEX.DAT תריצימ הנש 20-מ רחואמ בשחמה ךיראת"_cp;
    case StoreMessage::TornTailCut: return ".הרסוה איה .תיקלח המושר האצמנ MOVE.DAT תועונתה ץבוק ףוסב"_cp;
    case StoreMessage::CategoryIndexRebuilt: return ".תועונתה ץבוקמ שדחמ הנבנ OBJTINDEX.DAT תויוכיישה ץבוק"_cp;
    case StoreMessage::RefreshNoMoveFile:
      return " .םייק וניא MOVE.DAT םינותנ ץבוק .םינותנ ןונער עצבל יתורשפאב ןיא"_cp;
    case StoreMessage::RefreshNoIndexFile:
      return " .םייק וניא INDEX.DAT םינותנ ץבוק .םינותנ ןונער עצבל יתורשפאב ןיא"_cp;
    case StoreMessage::RefreshIndexDamaged:
      return " .םינותנ ןונער עצבל יתורשפאב ןיא .םוגפ INDEX.DAT ץבוק"_cp;
  }
  return {};
}
