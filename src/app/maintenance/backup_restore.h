// Backing the data up to a diskette and restoring it from there.
#pragma once

#include <array>
#include <string_view>

// The files that hold what the user entered, in the order they are copied.
// The other two data files are derived from them.
inline constexpr std::array<std::string_view, 4> kBackedUpFiles = {"MOVE.DAT", "OBJECT.LST",
                                                                   "INDEX.DAT", "REMAINDER.DAT"};
// The launcher, whose date stamp records the day of the last backup.
inline constexpr std::string_view kBackupStampFile = "START.EXE";

// Asks for a diskette in the diskette drive and copies the data files to
// it, all or none: a copy that fails leaves the previous backup on the
// diskette as it was. A data file that does not exist yet (REMAINDER.DAT
// before the first balance entry) is not copied, and a copy of it left on
// the diskette by an earlier backup is removed. Only a whole backup stamps
// START.EXE with today's date and says it ended successfully.
void BackupData();

// After two warnings, copies the data files back from the backup diskette,
// all or none: each is copied under a temporary name first and they take
// the place of the old files only when all copied whole. Then the derived
// data are rebuilt (RefreshData) and the screens' remembered positions
// start afresh. A file the diskette lacks (other than MOVE.DAT, without
// which it is no backup diskette) leaves the file of that name as it is.
void RestoreData();

