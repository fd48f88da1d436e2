#include "app/maintenance/backup_restore.h"

#include <string>
#include <vector>

#include "app/maintenance/copy_file.h"
#include "app/maintenance/diskette.h"
#include "app/maintenance/refresh_books.h"
#include "app/shell/program_state.h"
#include "core/amounts/today.h"
#include "core/store/books_lock.h"
#include "platform/cp862.h"
#include "platform/file_probe.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "screen/file_exists.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/message_box.h"
#include "screen/yes_no.h"

namespace {

constexpr std::string_view kBackupPromptStart = "יוביגה תליחתל םישקמה דחא לע ץחלו "_cp;
constexpr std::string_view kRestorePromptStart = "םינותנה רוזחיש תליחתל םישקמה דחא לע ץחלו "_cp;
constexpr std::string_view kPromptEnd = " ןנוכל יוביג טקסיד סנכה"_cp;
constexpr std::string_view kDriveNotReady = "ןכומ וניא יוביגה ןנוכ"_cp;
constexpr std::string_view kNotBackupDiskette = "יוביגה טקסיד תא ליכמ וניא יוביגה ןנוכ"_cp;
constexpr std::string_view kBackupDone = "החלצהב םייתסה יוביגה"_cp;
constexpr std::string_view kBackupNotDone = "הנוש אל םדוקה יוביגה .םלשוה אל יוביגה"_cp;
constexpr std::string_view kRestoreDone = "החלצהב םייתסה יוביג ידי לע םינותנה רוזחיש"_cp;
constexpr std::string_view kRestoreNotDone = "ונוש אל בשחמבש םינותנה .עצוב אל םינותנה רוזחיש"_cp;
constexpr std::string_view kWarning =
    "(ל/כ) ךישמהל םאה .םינורחאה םינותנה דוביאל םורגת וז הלועפ !!! רוצע"_cp;
constexpr std::string_view kSecondWarning =
    "(ל/כ) ךישמהל םאה .םינורחאה םינותנה דוביאל םורגת וז הלועפ !!תינש בושח רוצע"_cp;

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

void BackupData() {
  const char drive = DisketteDrive();
  const std::string prefix = DrivePrefix(drive);
  if (!AskForDiskette(drive, Prompt(kBackupPromptStart, drive), kDriveNotReady, 3, true)) return;
  BeginBooksChange();

  std::vector<FileCopy> copies;
  std::vector<std::string> notInBooks;
  for (std::string_view name : kBackedUpFiles) {
    if (ProbeFile(name).missing) notInBooks.push_back(prefix + std::string(name));
    else copies.push_back({std::string(name), prefix + std::string(name)});
  }
  bool whole = CopyFileSet(copies);
  // The diskette holds what the books hold: an older copy of a file the
  // books do not have would come back with a restore.
  for (const std::string& stale : notInBooks) {
    if (!whole) break;
    const int code = RemoveFile(stale);
    ReportIOError(code, 10, 10, 1);
    whole = code == 0;
  }
  if (whole) {
    SetFileDate(kBackupStampFile, TodayYear(), TodayMonth(), TodayDay());
    MessageBox(10, kSingleFrame, 2, 0, kBackupDone);
  } else {
    MessageBox(10, kSingleFrame, 3, 1, kBackupNotDone);
  }
  EndBooksChange();
  UnlockDrive(drive);
  ReportIOError(IOResult(), 10, 10, 1);
}

void RestoreData() {
  if (!Confirmed(kWarning)) return;
  const char drive = DisketteDrive();
  const std::string prefix = DrivePrefix(drive);
  const std::string prompt = Prompt(kRestorePromptStart, drive);
  for (;;) {
    if (!AskForDiskette(drive, prompt, kDriveNotReady, 2, false)) return;
    if (FileExists(prefix + std::string(kBackedUpFiles[0]))) break;
    UnlockDrive(drive);
    MessageBox(10, kSingleFrame, 3, 1, kNotBackupDiskette);
  }
  if (!Confirmed(kSecondWarning)) {
    UnlockDrive(drive);
    return;
  }

  std::vector<FileCopy> copies;
  for (std::string_view name : kBackedUpFiles) {
    const std::string source = prefix + std::string(name);
    if (ProbeFile(source).missing) continue;
    copies.push_back({source, std::string(name)});
  }
  // The restored files and the data derived from them go together: a
  // termination signal waits until both are done, and no reader sees one
  // without the other.
  BeginBooksChange();
  BeginCriticalWrite();
  const bool copied = CopyFileSet(copies);
  UnlockDrive(drive);
  if (!copied) {
    EndCriticalWrite();
    EndBooksChange();
    MessageBox(10, kSingleFrame, 3, 1, kRestoreNotDone);
    ReportIOError(IOResult(), 10, 10, 1);
    return;
  }
  // Every screen's place in the data, also the transaction screen's page
  // and half-typed entry, belonged to the replaced books.
  ResetProgramState(ProgramStateReset::BooksReplaced);
  RefreshBooks();
  EndCriticalWrite();
  EndBooksChange();
  MessageBox(10, kSingleFrame, 2, 0, kRestoreDone);
  ReportIOError(IOResult(), 10, 10, 1);
}
