// SPDX-License-Identifier: GPL-3.0-or-later
// The program's messages and labels that tests look for on the screen,
// written here on their own (CP862, visual order as the screen shows them),
// so that a slip in the program's text fails a test instead of passing
// along with it.
#pragma once

#include <string_view>

#include "platform/cp862.h"

namespace screen_texts {

// Index linking, beside the reports' titles.
inline constexpr std::string_view kIndexLinked = "דדמ דומצ "_cp;

// Backup and restore.
inline constexpr std::string_view kDriveNotReady = "ןכומ וניא יוביגה ןנוכ"_cp;
inline constexpr std::string_view kNotBackupDiskette = "יוביגה טקסיד תא ליכמ וניא יוביגה ןנוכ"_cp;
inline constexpr std::string_view kBackupDone = "החלצהב םייתסה יוביגה"_cp;
inline constexpr std::string_view kBackupNotDone = "הנוש אל םדוקה יוביגה .םלשוה אל יוביגה"_cp;
inline constexpr std::string_view kRestoreDone = "החלצהב םייתסה יוביג ידי לע םינותנה רוזחיש"_cp;
inline constexpr std::string_view kRestoreNotDone = "ונוש אל בשחמבש םינותנה .עצוב אל םינותנה רוזחיש"_cp;
inline constexpr std::string_view kRestoreWarning =
    "(ל/כ) ךישמהל םאה .םינורחאה םינותנה דוביאל םורגת וז הלועפ !!! רוצע"_cp;
inline constexpr std::string_view kRestoreSecondWarning =
    "(ל/כ) ךישמהל םאה .םינורחאה םינותנה דוביאל םורגת וז הלועפ !!תינש בושח רוצע"_cp;

// Start-up checks of INDEX.DAT and today's date.
inline constexpr std::string_view kIndexFileDamaged = ".יוביגמ םינותנה תא רזחש .םוגפ INDEX.DAT ץבוק"_cp;
inline constexpr std::string_view kTodayBeforeBaseMonth = ".ךיראתה תא קודב .INDEX.DAT תריציל םדוק בשחמה ךיראת"_cp;
inline constexpr std::string_view kTodayPastLastMonth =
    ".ךיראתה תא קודב .INDEX.DAT תריצימ הנש 20-מ רחואמ בשחמה ךיראת"_cp;

// Start-up repairs of MOVE.DAT and OBJTINDEX.DAT.
inline constexpr std::string_view kTornTailCut = ".הרסוה איה .תיקלח המושר האצמנ MOVE.DAT תועונתה ץבוק ףוסב"_cp;
inline constexpr std::string_view kCategoryIndexRebuilt = ".תועונתה ץבוקמ שדחמ הנבנ OBJTINDEX.DAT תויוכיישה ץבוק"_cp;

// The printer.
inline constexpr std::string_view kPrinterNotReady = "הספדה לוטיב - ESC      הספדהל הנכומ אל תספדמה"_cp;

}  // namespace screen_texts
