// SPDX-License-Identifier: GPL-3.0-or-later
// The reminders shown at start-up: a backup that is due, and last month's
// price index that has not been entered.
#pragma once

#include <cstdint>
#include <string_view>

// The launcher, whose date stamp is the date of the last backup.
inline constexpr std::string_view kLauncherFile = "START.EXE";
// A backup is due this many days after the last one (and more).
inline constexpr int32_t kBackupDays = 31;

// Each reminder shows for 5 seconds in a message box on row 10. Neither
// shows for a user with 30 transactions or fewer. The backup reminder needs
// a readable date stamp on START.EXE (a missing launcher is reported as an
// I/O error); the index reminder shows only after the 15th of the month.
void StartupReminders();
