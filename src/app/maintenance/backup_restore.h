// SPDX-License-Identifier: GPL-3.0-or-later
// Backing the data up to a diskette and restoring it from there.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The files that hold what the user entered, in the order they are copied.
// The other two data files are derived from them.
inline constexpr std::array<std::string_view, 4> kBackedUpFiles = {"MOVE.DAT", "OBJECT.LST",
                                                                   "INDEX.DAT", "REMAINDER.DAT"};
// The launcher, whose date stamp records the day of the last backup.
inline constexpr std::string_view kBackupStampFile = "START.EXE";

// Asks for a diskette in the diskette drive and copies the data files to
// it. Books without MOVE.DAT are refused with a message: the diskette is
// left alone. The room that counts on the diskette is its free space and
// what the files replaced give back. The copies go through the diskette's
// journal (each written beside its old copy and put in its place; when
// there is no room beside it, the old copy goes first): a backup cut short
// is completed from the books at the next start, and a diskette whose
// backup is not complete is never restored from. A data file that does not
// exist yet (REMAINDER.DAT before the first balance entry) is not copied,
// and a copy of it left on the diskette by an earlier backup is removed.
// The messages say what happened: done; not done and the previous backup
// unchanged; not done and the diskette holds no whole backup; or done, but
// an old file could not be removed. Only a backup whose files are all
// copied stamps START.EXE with today's date.
void BackupData();

// After two warnings, copies the data files back from the backup diskette,
// all or none: each is copied under a temporary name first and they take
// the place of the old files only when all copied whole. Then the derived
// data are rebuilt (RefreshData) and the screens' remembered positions
// start afresh. A file the diskette lacks (other than MOVE.DAT, without
// which it is no backup diskette) leaves the file of that name as it is.
void RestoreData();

// Texts (CP862, visual order), for the tests.
std::string_view BackupDoneText();
std::string_view BackupNotDoneText();
std::string_view RestoreDoneText();
std::string_view NoMovesToBackUpText();
std::string_view BackupIncompleteText();
std::string StaleNotRemovedText(std::string_view name);
// The warning after a backup to a drive whose folder is on the books' own
// file system.
std::string SameDiskText(char drive);
