// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/maintenance/backup_restore.h"

#include <string>
#include <vector>

#include "app/maintenance/copy_file.h"
#include "app/maintenance/diskette.h"
#include "app/maintenance/refresh_books.h"
#include "app/shell/program_state.h"
#include "core/amounts/today.h"
#include "core/store/books_lock.h"
#include "core/store/journal.h"
#include "core/store/refresh_data.h"
#include "platform/dos_results.h"
#include "platform/file_probe.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "screen/file_exists.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/message_box.h"
#include "screen/yes_no.h"
#include "texts/app_texts.h"

namespace {

constexpr std::string_view kBackupPromptStart = texts::backup_restore::kBackupPromptStart;
constexpr std::string_view kRestorePromptStart = texts::backup_restore::kRestorePromptStart;
constexpr std::string_view kPromptEnd = texts::backup_restore::kPromptEnd;
constexpr std::string_view kDriveNotReady = texts::backup_restore::kDriveNotReady;
constexpr std::string_view kNotBackupDiskette = texts::backup_restore::kNotBackupDiskette;
constexpr std::string_view kBackupDone = texts::backup_restore::kBackupDone;
constexpr std::string_view kBackupNotDone = texts::backup_restore::kBackupNotDone;
constexpr std::string_view kRestoreDone = texts::backup_restore::kRestoreDone;
constexpr std::string_view kRestoreNotDone = texts::backup_restore::kRestoreNotDone;
constexpr std::string_view kNoMovesToBackUp = texts::backup_restore::kNoMovesToBackUp;
constexpr std::string_view kStaleStart = texts::backup_restore::kStaleStart;
constexpr std::string_view kStaleEnd = texts::backup_restore::kStaleEnd;
constexpr std::string_view kBackupIncomplete = texts::backup_restore::kBackupIncomplete;
constexpr std::string_view kDisketteIncomplete = texts::backup_restore::kDisketteIncomplete;
constexpr std::string_view kRestoreCutShort = texts::backup_restore::kRestoreCutShort;
constexpr std::string_view kSameDiskStart = texts::backup_restore::kSameDiskStart;
constexpr std::string_view kSameDiskEnd = texts::backup_restore::kSameDiskEnd;
constexpr std::string_view kWarning =
    texts::backup_restore::kWarning;
constexpr std::string_view kSecondWarning =
    texts::backup_restore::kSecondWarning;

std::string Prompt(std::string_view start, char drive) {
  std::string text(start);
  text += drive;
  text += kPromptEnd;
  return text;
}

// A warning with a beep; true when it is answered yes.
bool Confirmed(std::string_view warning) {
  MessageBox(10, kSingleFrame, kWaitForKey, 1, warning);
  const WholeKey key = ReadWholeKey();
  return !key.extended && IsYesKey(key.code);
}

}  // namespace

std::string_view BackupDoneText() { return kBackupDone; }
std::string_view BackupNotDoneText() { return kBackupNotDone; }
std::string_view RestoreDoneText() { return kRestoreDone; }
std::string_view NoMovesToBackUpText() { return kNoMovesToBackUp; }
std::string_view BackupIncompleteText() { return kBackupIncomplete; }
std::string SameDiskText(char drive) {
  std::string text(kSameDiskStart);
  text += drive;
  text += kSameDiskEnd;
  return text;
}
std::string StaleNotRemovedText(std::string_view name) {
  std::string text(kStaleStart);
  text += name;
  text += kStaleEnd;
  return text;
}

void BackupData() {
  const char drive = DisketteDrive();
  const std::string prefix = DrivePrefix(drive);
  if (!AskForDiskette(drive, Prompt(kBackupPromptStart, drive), kDriveNotReady, 3, true)) return;
  BeginBooksChange();

  // Without transactions there is nothing to back up: the diskette, which
  // may hold the only copy of them, is left alone.
  if (ProbeCode(kBackedUpFiles[0]) == kNoSuchFile) {
    EndBooksChange();
    UnlockDrive(drive);
    MessageBox(10, kSingleFrame, 3, 1, kNoMovesToBackUp);
    return;
  }
  // The diskette becomes a copy of the books: each file copied, and a copy
  // of a file the books do not have (REMAINDER.DAT before the first balance
  // entry) removed, so that it never comes back with a restore.
  std::vector<FileCopy> copies;
  std::vector<int64_t> sizes;
  std::vector<JournalEntry> entries;
  std::vector<JournalEntry> removals;
  // A file that is there but cannot be looked at stops the backup with its
  // own failure.
  int probeFailure = 0;
  for (std::string_view name : kBackedUpFiles) {
    const std::string target = prefix + std::string(name);
    const int probe = ProbeCode(name);
    if (probe == kNoSuchFile) {
      removals.push_back(RemoveEntry(target));
      continue;
    }
    if (probe != 0) probeFailure = probe;
    copies.push_back({std::string(name), target});
    sizes.push_back(FileSizeInBytes(name));
    entries.push_back(CopyEntry(name, target));
  }
  // When the diskette has room for the new copies beside the old ones,
  // they are all written first and put in place together: a backup that
  // fails leaves the previous one whole. Otherwise (a diskette more than
  // half full) each copy takes its old one's place in turn, the old one
  // going first when there is no room beside it.
  int64_t needed = 0;
  for (int64_t size : sizes) needed += size;
  const int64_t free = DiskFree(static_cast<uint8_t>(drive - 'A' + 1));
  std::string noRoomFor;
  int code = 0;
  // A diskette name that is no plain file (a link, a folder) is refused
  // before anything on the diskette changes.
  for (const std::string_view name : kBackedUpFiles) {
    const int there = ProbeCode(prefix + std::string(name));
    if (there != 0 && there != kNoSuchFile) code = there;
  }
  if (!code) code = probeFailure;
  if (code) {
  } else if (free >= needed) {
    code = StageCopies(copies, noRoomFor);
    if (!code)
      for (JournalEntry& entry : entries) entry = ReplaceEntry(TemporaryCopyName(entry.target), entry.target);
  } else {
    code = CheckRoom(copies, sizes, noRoomFor);
  }
  entries.insert(entries.end(), removals.begin(), removals.end());
  if (code || !noRoomFor.empty()) {
    EndBooksChange();
    UnlockDrive(drive);
    if (!noRoomFor.empty()) ShowNoRoom(noRoomFor);
    ReportIOError(code, 10, 10, 1);
    MessageBox(10, kSingleFrame, 3, 1, kBackupNotDone);
    return;
  }
  // Through the diskette's journal: a backup cut short is completed at the
  // next start, and until then the diskette is known not to hold a whole
  // backup.
  const JournalResult result = CommitJournal(prefix, entries, true);
  code = result.code;
  // Copies come first: a failure after the last of them is a removal's.
  const bool copied = code == 0 || result.done >= static_cast<int>(copies.size());
  if (code && (copied || !result.touched)) {
    ClearJournal(prefix);
    for (const FileCopy& copy : copies) RemoveFile(TemporaryCopyName(copy.target));
  }
  if (code == 0 || copied) {
    SetFileDate(kBackupStampFile, TodayYear(), TodayMonth(), TodayDay());
    ReportIOError(code, 10, 10, 1);
    if (result.done == static_cast<int>(entries.size())) {
      MessageBox(10, kSingleFrame, 2, 0, kBackupDone);
      // A copy on the books' own disk goes with it: said after each backup.
      if (DriveOnBooksDisk(drive)) MessageBox(10, kSingleFrame, 4, 1, SameDiskText(drive));
    } else {
      // Every file is on the diskette; only an old one could not go.
      const std::string& stale = entries[static_cast<size_t>(result.done)].name;
      MessageBox(10, kSingleFrame, 3, 1, StaleNotRemovedText(stale.substr(prefix.size())));
    }
  } else {
    ReportIOError(code, 10, 10, 1);
    MessageBox(10, kSingleFrame, 3, 1, result.touched ? kBackupIncomplete : kBackupNotDone);
  }
  EndBooksChange();
  UnlockDrive(drive);
}

void RestoreData() {
  if (!Confirmed(kWarning)) return;
  const char drive = DisketteDrive();
  const std::string prefix = DrivePrefix(drive);
  const std::string prompt = Prompt(kRestorePromptStart, drive);
  for (;;) {
    if (!AskForDiskette(drive, prompt, kDriveNotReady, 2, false)) return;
    // A backup cut short on this diskette is no backup to restore.
    if (JournalPending(prefix)) {
      UnlockDrive(drive);
      MessageBox(10, kSingleFrame, 3, 1, kDisketteIncomplete);
      continue;
    }
    if (FileExists(prefix + std::string(kBackedUpFiles[0]))) break;
    UnlockDrive(drive);
    MessageBox(10, kSingleFrame, 3, 1, kNotBackupDiskette);
  }
  if (!Confirmed(kSecondWarning)) {
    UnlockDrive(drive);
    return;
  }

  std::vector<FileCopy> copies;
  int probeFailure = 0;
  for (std::string_view name : kBackedUpFiles) {
    const std::string source = prefix + std::string(name);
    const FileProbe probe = ProbeFile(source);
    if (probe.missing) continue;
    if (!probe.present && probeFailure == 0) probeFailure = probe.code;
    copies.push_back({source, std::string(name)});
  }
  // A file on the diskette that is there but cannot be opened: nothing is
  // restored, and the failure is its own.
  if (probeFailure != 0) {
    UnlockDrive(drive);
    ReportIOError(probeFailure, 10, 10, 1);
    MessageBox(10, kSingleFrame, 3, 1, kRestoreNotDone);
    return;
  }
  // The restored files and the data derived from them go together: a
  // termination signal waits until both are done, and no reader sees one
  // without the other.
  BeginBooksChange();
  BeginCriticalWrite();
  bool partlyDone = false;
  const bool copied = CopyFileSet(copies, &partlyDone);
  UnlockDrive(drive);
  if (!copied) {
    EndCriticalWrite();
    EndBooksChange();
    MessageBox(10, kSingleFrame, 3, 1, partlyDone ? kRestoreCutShort : kRestoreNotDone);
    return;
  }
  // Every screen's place in the data, also the transaction screen's page
  // and half-typed entry, belonged to the replaced books.
  ResetProgramState(ProgramStateReset::BooksReplaced);
  RefreshBooks();
  EndCriticalWrite();
  EndBooksChange();
  MessageBox(10, kSingleFrame, 2, 0, kRestoreDone);
}
