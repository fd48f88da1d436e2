// Copying files between the books directory and a diskette, and setting a
// file's date stamp.
//
// A copy never replaces a good file with a part of one: it is written under
// a temporary name on the target's drive ("MOVE.DAT" -> "MOVE.$$N") and
// takes the target's name only when it is whole. The old target is first
// renamed aside ("MOVE.$$O") and removed only when the new file stands in
// its place; when a rename fails, everything is put back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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
// anything is written) and renamed into place only when every copy is
// whole. The first failure is reported (ReportIOError, or the message about
// missing room) and leaves every target as it was. Returns true when all
// targets hold their new copies. An empty set succeeds.
bool CopyFileSet(std::span<const FileCopy> copies);

// Puts new files in place: the new content of each target waits under
// TemporaryCopyName(target). All or nothing: when a rename fails, the old
// files come back and the temporary ones are removed. Returns 0 or the DOS
// code of the failure; reports nothing.
int ReplaceWithNewFiles(std::span<const std::string> targets);

// The temporary name a new copy of `target` is written under, on the same
// drive, and the name the old file is moved aside to.
std::string TemporaryCopyName(std::string_view target);
std::string AsideName(std::string_view target);

// Sets the DOS date stamp of an existing file (name cut to 20 characters;
// year in four digits). A failure (for instance error 2, no such file) is
// reported through ReportIOError.
void SetFileDate(std::string_view name, uint16_t year, uint8_t month, uint8_t day);

// Removes a file if it is there; leaves no I/O result pending. Returns 0,
// or the code of a failure other than "no such file".
int RemoveFile(std::string_view name);
