// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/maintenance/system_diskette.h"

#include <string>
#include <vector>

#include "app/maintenance/copy_file.h"
#include "app/maintenance/diskette.h"
#include "platform/cp862.h"
#include "core/store/books_lock.h"
#include "platform/file_probe.h"
#include "platform/files.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/message_box.h"
#include "screen/yes_no.h"
#include "texts/app_texts.h"

namespace {

// Prepares a start-up diskette and writes the start-up batch file. MakeSystemDiskette locks the
// drive through AskForDiskette, copies the program files one by one, adds default category names
// if the diskette has no books, and unlocks the drive. DateEntrySetup turns one key into a batch
// file of one or two lines. Both new files are written under a temporary name and closed, and take
// their place through ReplaceWithNewFiles only when no step failed.
constexpr std::string_view kPromptStart = texts::system_diskette::kPromptStart;
constexpr std::string_view kPromptEnd = texts::system_diskette::kPromptEnd;
constexpr std::string_view kNotReadyStart = texts::system_diskette::kNotReadyStart;
constexpr std::string_view kNotReadyEnd = texts::system_diskette::kNotReadyEnd;
constexpr std::string_view kClockQuestion = texts::system_diskette::kClockQuestion;

// The position is the category number. A list shorter than the count would still compile and leave
// empty names at its end.
constexpr std::string_view kDefaultNameTexts[kDefaultCategoryNameCount] = {
    "          "_cp,
    texts::system_diskette::kDefaultNameTexts1,
    texts::system_diskette::kDefaultNameTexts2,
    texts::system_diskette::kDefaultNameTexts3,
    texts::system_diskette::kDefaultNameTexts4,
    texts::system_diskette::kDefaultNameTexts5,
    texts::system_diskette::kDefaultNameTexts6,
    texts::system_diskette::kDefaultNameTexts7,
    texts::system_diskette::kDefaultNameTexts8,
    texts::system_diskette::kDefaultNameTexts9,
    texts::system_diskette::kDefaultNameTexts10,
    texts::system_diskette::kDefaultNameTexts11,
    texts::system_diskette::kDefaultNameTexts12,
    texts::system_diskette::kDefaultNameTexts13,
};

constexpr std::string_view kCategoryFileName = "OBJECT.LST";
constexpr std::string_view kMoveFileName = "MOVE.DAT";
constexpr std::string_view kBatchFile = "AUTOEXEC.BAT";

// Writes the 101 category names of a new OBJECT.LST under the temporary
// name and puts the file in place. Returns 0 or the code of the failure.
int WriteDefaultCategoryFile(const std::string& target) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(kCategoryNameCount) * kObjectNameSize);
  const ObjectName blank = BlankCategoryName();
  for (int n = 0; n < kCategoryNameCount; ++n) {
    // Records 0 to 13 get the default names and all later ones the blank name, so record n always
    // starts at n * kObjectNameSize.
    const ObjectName& name = n < kDefaultCategoryNameCount ? DefaultCategoryNames()[n] : blank;
    EncodeObjectName(name, bytes.data() + static_cast<std::size_t>(n) * kObjectNameSize);
  }
  const std::string temporary = TemporaryCopyName(target);
  // Drops a result left pending by earlier work, which would otherwise be taken for a failure of
  // this file.
  IOResult();
  DosFile f;
  Assign(f, temporary);
  CreateInPlaceOf(f, target);
  Rewrite(f, kObjectNameSize);
  int code = IOResult();
  if (code) return code;
  WriteRecords(f, bytes.data(), kCategoryNameCount);
  code = IOResult();
  Close(f);
  // The file is closed even after a failed write, but the code of the write, as the first failure,
  // is the one returned.
  const int closed = IOResult();
  if (!code) code = closed;
  if (code) {
    RemoveFile(temporary);
    return code;
  }
  const std::string targets[] = {target};
  return ReplaceWithNewFiles(targets);
}

}  // namespace

const std::array<ObjectName, kDefaultCategoryNameCount>& DefaultCategoryNames() {
  // Built on the first call and kept, so the returned reference stays valid for the rest of the
  // run.
  static const std::array<ObjectName, kDefaultCategoryNameCount> names = [] {
    std::array<ObjectName, kDefaultCategoryNameCount> out{};
    for (int n = 0; n < kDefaultCategoryNameCount; ++n) out[n] = MakeObjectName(kDefaultNameTexts[n]);
    return out;
  }();
  return names;
}

void MakeSystemDiskette() {
  const char drive = DisketteDrive();
  const std::string prefix = DrivePrefix(drive);
  std::string prompt(kPromptStart);
  prompt += drive;
  prompt += kPromptEnd;
  std::string notReady(kNotReadyStart);
  notReady += drive;
  notReady += kNotReadyEnd;
  // After Esc the drive is not locked, so there is nothing to unlock here.
  if (!AskForDiskette(drive, prompt, notReady, 3, false)) return;

  // CopyFile reports its own failures, so the result is not needed and the loop goes on to the
  // next file. The batch file among them is the one DateEntrySetup writes.
  for (std::string_view name : kSystemFiles) CopyFile(name, prefix + std::string(name));

  // The diskette's own category names stay when it holds books.
  if (!ProbeFile(prefix + std::string(kMoveFileName)).present)
    ReportIOError(WriteDefaultCategoryFile(prefix + std::string(kCategoryFileName)), 10, 10, 1);
  // Gives back the lock taken in AskForDiskette. No step in between returns early, so it is
  // reached after failed copies too.
  UnlockDrive(drive);
}

void DateEntrySetup() {
  MessageBox(10, kSingleFrame, kWaitForKey, 0, kClockQuestion);
  const WholeKey key = ReadWholeKey();
  if (IsEscKey(key)) return;

  const std::string temporary = TemporaryCopyName(kBatchFile);
  IOResult();
  DosFile f;
  Assign(f, temporary);
  CreateInPlaceOf(f, kBatchFile);
  RewriteText(f);
  int code = IOResult();
  if (code == 0) {
    // An extended key carries a scan code that may equal a letter's code, so it must not count as
    // the answer no. Every key but no and Esc gives a file with START alone.
    if (!key.extended && IsNoKey(key.code)) WriteTextLine(f, "DATE");
    WriteTextLine(f, "START");
    code = IOResult();
    Close(f);
    const int closed = IOResult();
    if (!code) code = closed;
    if (code) RemoveFile(temporary);
  }
  // After a failure the old batch file is still in place, because only the temporary one was
  // touched.
  if (!code) {
    const std::string targets[] = {std::string(kBatchFile)};
    code = ReplaceWithNewFiles(targets);
  }
  ReportIOError(code, 10, 10, 1);
}
