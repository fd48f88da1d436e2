// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/maintenance/copy_file.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/maintenance/diskette.h"
#include "core/store/journal.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/message_box.h"
#include "texts/app_texts.h"

namespace {

constexpr std::string_view kNoRoomStart = texts::copy_file::kNoRoomStart;
constexpr std::string_view kNoRoomEnd = texts::copy_file::kNoRoomEnd;

std::string_view Cut(std::string_view name) {
  return name.substr(0, std::min(name.size(), kCopyNameLength));
}

bool HasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The drive a DOS name lives on: its prefix, or the current drive.
char DriveLetterOf(std::string_view name) { return HasDrive(name) ? Upper(name[0]) : CurrentDrive(); }

std::string_view BareName(std::string_view name) { return HasDrive(name) ? name.substr(2) : name; }

// The free bytes of a drive, or the code of why they cannot be read.
int64_t FreeBytes(char drive, int& code) {
  code = 0;
  if (drive < 'A' || drive > 'Z') {
    code = kBadDrive;
    return 0;
  }
  const int64_t free = DiskFree(static_cast<uint8_t>(drive - 'A' + 1));
  if (free < 0) code = drive <= 'C' ? kNotReady : kBadDrive;
  return free;
}

// Copies the open source into a new file `name`, made to replace `target`
// (whose mode it takes), in blocks of the copy buffer. Returns 0 or the code of the step that failed (a write that puts
// fewer bytes on the disk than it was given: 101, the disk is full).
int CopyInto(DosFile& source, const std::string& name, const std::string& target,
             std::vector<uint8_t>& buffer) {
  DosFile out;
  Assign(out, name);
  CreateInPlaceOf(out, target);
  int code = Rewrite(out, 1);
  if (code) return code;
  for (;;) {
    uint16_t got = 0;
    code = BlockRead(source, buffer.data(), kCopyBufferSize, &got);
    if (code || got == 0) break;
    uint16_t put = 0;
    code = BlockWrite(out, buffer.data(), got, &put);
    if (!code && put < got) code = kWriteError;
    if (code) break;
  }
  const int closed = Close(out);
  return code ? code : closed;
}


}  // namespace

void ShowNoRoom(std::string_view target) {
  MessageBox(10, kSingleFrame, kWaitForKey, 1, NoRoomText(target));
  ReadWholeKey();
}

std::string NoRoomText(std::string_view target) {
  std::string text(BareName(target));
  text += kNoRoomStart;
  text += DriveLetterOf(target);
  text += kNoRoomEnd;
  return text;
}

int CheckRoom(std::span<const FileCopy> copies, std::span<const int64_t> sizes, std::string& noRoomFor) {
  noRoomFor.clear();
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const std::string target(Cut(copies[i].target));
    const char drive = DriveLetterOf(target);
    int64_t needed = 0;
    int64_t givenBack = 0;
    for (std::size_t j = 0; j <= i; ++j) {
      if (DriveLetterOf(Cut(copies[j].target)) != drive) continue;
      needed += sizes[j];
      givenBack += FileSizeInBytes(Cut(copies[j].target));
    }
    int code = 0;
    const int64_t free = FreeBytes(drive, code);
    if (code) return code;
    if (needed > free + givenBack) {
      noRoomFor = target;
      return 0;
    }
  }
  return 0;
}

std::string TemporaryCopyName(std::string_view target) { return NewCopyName(target); }

int ReplaceWithNewFiles(std::span<const std::string> targets) {
  // Each new file takes its target's place in one step (a rename over it):
  // the old file stays where it is until then, so no target is ever missing.
  BeginCriticalWrite();
  int code = 0;
  for (const std::string& target : targets) {
    DosFile f;
    Assign(f, TemporaryCopyName(target));
    code = ReplaceFile(f, target);
    if (code) break;
  }
  if (code)
    for (const std::string& target : targets) RemoveFile(TemporaryCopyName(target));
  EndCriticalWrite();
  return code;
}

int StageCopies(std::span<const FileCopy> copies, std::string& noRoomFor) {
  noRoomFor.clear();
  const std::size_t n = copies.size();
  std::vector<DosFile> sources(n);
  std::vector<std::string> targets(n);
  std::vector<int64_t> sizes(n, 0);
  std::size_t opened = 0;
  int code = 0;

  // Every source is opened first: a missing one stops the set before
  // anything is written.
  for (std::size_t i = 0; i < n && !code; ++i) {
    targets[i] = std::string(Cut(copies[i].target));
    Assign(sources[i], Cut(copies[i].source));
    code = Reset(sources[i], 1);
    if (code) break;
    opened = i + 1;
    sizes[i] = FileSize(sources[i], &code);
  }

  // Room on each target's drive for all the copies going there: the free
  // space and what the files they replace give back.
  if (!code) code = CheckRoom(copies, sizes, noRoomFor);

  std::size_t started = 0;
  if (!code && noRoomFor.empty()) {
    std::vector<uint8_t> buffer(kCopyBufferSize);
    for (std::size_t i = 0; i < n && !code; ++i) {
      started = i + 1;
      code = CopyInto(sources[i], TemporaryCopyName(targets[i]), targets[i], buffer);
    }
  }
  for (std::size_t i = 0; i < opened; ++i) Close(sources[i]);
  IOResult();  // the sources were only read
  if (code || !noRoomFor.empty())
    for (std::size_t i = 0; i < started; ++i) RemoveFile(TemporaryCopyName(targets[i]));
  return code;
}

bool CopyFileSet(std::span<const FileCopy> copies, bool* partlyDone) {
  if (partlyDone) *partlyDone = false;
  IOResult();  // a result left pending elsewhere is not this copy's to report
  const std::size_t n = copies.size();
  if (n == 0) return true;
  std::string noRoomFor;
  int code = StageCopies(copies, noRoomFor);
  if (code || !noRoomFor.empty()) {
    if (!noRoomFor.empty()) ShowNoRoom(noRoomFor);
    else ReportIOError(code, 10, 10, 1);
    return false;
  }
  std::vector<std::string> targets;
  for (const FileCopy& copy : copies) targets.emplace_back(Cut(copy.target));
  if (n == 1) {
    // One file takes its place in one step of its own.
    code = ReplaceWithNewFiles(targets);
    ReportIOError(code, 10, 10, 1);
    return code == 0;
  }
  // The new files take their places together: through the journal of the
  // targets' drive, so that a crash between two of them is completed at the
  // next start.
  std::vector<JournalEntry> entries;
  for (const std::string& target : targets)
    entries.push_back(ReplaceEntry(TemporaryCopyName(target), target));
  const char drive = DriveLetterOf(targets[0]);
  const std::string prefix = drive == 'A' || drive == 'B' ? std::string(1, drive) + ":" : std::string();
  const JournalResult placed = CommitJournal(prefix, entries, true);
  if (placed.code && !placed.touched) {
    ClearJournal(prefix);
    for (const std::string& target : targets) RemoveFile(TemporaryCopyName(target));
  }
  if (partlyDone) *partlyDone = placed.code != 0 && placed.touched;
  ReportIOError(placed.code, 10, 10, 1);
  return placed.code == 0;
}

bool CopyFile(std::string_view source, std::string_view target) {
  const FileCopy copy{std::string(Cut(source)), std::string(Cut(target))};
  return CopyFileSet(std::span<const FileCopy>(&copy, 1));
}

void SetFileDate(std::string_view name, uint16_t year, uint8_t month, uint8_t day) {
  IOResult();
  SetFileStamp(Cut(name), year, month, day);
  ReportIOError(IOResult(), 10, 10, 1);
}
