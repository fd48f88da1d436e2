// SPDX-License-Identifier: GPL-3.0-or-later
// Copying files between the books directory and a diskette, and setting a
// file's date stamp.
//
// A copy never replaces a good file with a part of one: it is written under
// a temporary name on the target's drive ("MOVE.DAT" -> "MOVE.$$N"), synced,
// and takes the target's place only when it is whole, in one step (a rename
// over the old file, which stays until then).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/store/store_files.h"  // ProbeCode, RemoveFile, FileSizeInBytes

// Bytes moved by one read and one write.
inline constexpr uint16_t kCopyBufferSize = 15360;
// File names handed to the utilities are cut to this many characters.
inline constexpr std::size_t kCopyNameLength = 20;

// Copies the file `source` to the file `target` (DOS names, "A:" or "B:"
// for a diskette drive), creating or replacing target. The target's drive
// must have room for the whole file first; otherwise a message says so and
// nothing is written. A failure (source missing, drive not ready or
// write-protected, disk full, ...) is reported through ReportIOError and
// leaves an existing target as it was. Returns true when target now holds
// the whole copy.
bool CopyFile(std::string_view source, std::string_view target);

struct FileCopy {
  std::string source;
  std::string target;
};

// Copies every file of the set, or none: all are written under temporary
// names first (room for all of them is checked on each target drive before
// anything is written: CheckRoom) and put in place only when every copy is
// whole, together, through the journal of the targets' drive (all targets
// on one drive). The first failure is reported (ReportIOError, or the
// message about missing room) and leaves every target as it was, except
// when the failure came after some file was in place: *partlyDone is then
// set, and the journal stays to complete the set at the next start.
// Returns true when all targets hold their new copies. An empty set
// succeeds.
bool CopyFileSet(std::span<const FileCopy> copies, bool* partlyDone = nullptr);

// The first half of CopyFileSet: every source opened, the room checked
// (noRoomFor names the target that does not fit, and nothing is written),
// and each copy written whole and synced under TemporaryCopyName(target).
// Returns 0 or the code of the failure (the temporary copies are then
// removed). Reports nothing.
int StageCopies(std::span<const FileCopy> copies, std::string& noRoomFor);

// Puts new files in place: the new content of each target waits under
// TemporaryCopyName(target) and takes its place in one step. When one
// cannot, those not yet in place are removed. Returns 0 or the DOS code of
// the failure; reports nothing. (Several files that must change together go
// through the journal instead: core/store/journal.h.)
int ReplaceWithNewFiles(std::span<const std::string> targets);

// Whether each target's drive has room for the copies going there: the
// free space and what the files they replace give back count. Returns 0
// (noRoomFor empty, or the target that does not fit) or the code of a drive
// whose free space cannot be read.
int CheckRoom(std::span<const FileCopy> copies, std::span<const int64_t> sizes, std::string& noRoomFor);

// The temporary name a new copy of `target` is written under, on the same
// drive.
std::string TemporaryCopyName(std::string_view target);

// Sets the DOS date stamp of an existing file (name cut to 20 characters;
// year in four digits). A failure (for instance error 2, no such file) is
// reported through ReportIOError. Returns 0 or the code reported.
int SetFileDate(std::string_view name, uint16_t year, uint8_t month, uint8_t day);

// Shows the message about missing room for `target` until a key.
void ShowNoRoom(std::string_view target);

// The message shown when a drive lacks room for a file (CP862, visual
// order): names the file (without its drive) and the drive letter.
std::string NoRoomText(std::string_view target);
