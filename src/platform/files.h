// SPDX-License-Identifier: GPL-3.0-or-later
// DOS files: typed record files, untyped files and text files addressed by
// DOS names such as "MOVE.DAT" or "A:MOVE.DAT".
//
// Names resolve in the books directory (C:) or in the directory that stands
// for drive A: or B:. When the exact name is missing, a case-insensitive
// match in that directory is used, so files copied from a DOS disk work.
//
// Every operation leaves an I/O result: 0, a DOS error code (2 no such file,
// 3 no such directory, 4 too many open files, 5 access denied, 6 bad handle,
// 15 bad drive), or a run-time code (100 read error / read past the end,
// 101 write error / disk full, 102 not assigned, 103 not open, 104 not open
// for input, 105 not open for output, 150 write-protected, 152 drive not
// ready, 162 hardware fault). Each call returns the code it left (0 for
// none); a call that returns a value gives its code through `code`. The
// run-time's pending result stays inside the platform (io_result.h).
// Nothing ever prompts or aborts.
//
// A file that was written to is flushed and synced to disk when it is
// closed; a newly created file's directory is synced too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_seam.h"

struct DosFile {
  std::string dosName;      // as assigned, e.g. "A:MOVE.DAT"
  int fd = -1;              // -1 when closed
  int64_t offset = -1;      // the descriptor's offset when known (-1: not known), so a Seek to it needs no call
  uint16_t recordSize = 128;
  bool isText = false;
  bool written = false;     // sync on close
  bool created = false;     // sync the directory on close
  bool textOutput = false;  // text file opened by RewriteText/AppendText
  std::string textBuffer;   // text input: bytes read and not yet taken
  bool textEof = false;     // text input: nothing more to read
  size_t textPos = 0;       // text input: next byte of textBuffer
  std::string inPlaceOf;    // CreateInPlaceOf: the file whose mode a create takes
};

void Assign(DosFile& f, std::string_view dosName);

// Only plain files open: a name that is a directory, a FIFO, a device or a
// socket is refused with 5 (access denied), and no open ever waits. Nothing
// is written through a symbolic link: a link opens read only (Reset,
// ResetText), and creating, truncating, appending to, renaming or stamping
// a name that is a link is refused with 5, so a dangling link never makes a
// file appear elsewhere.
//
// The books are private: a file the program creates is made readable and
// writable by its owner only (0600), a program (a name ending in .EXE)
// also executable by its owner (0700), with the mode of the call that
// makes it; the mode of a file that exists is never changed. A file made
// to take the place of another (ReplaceFile) takes that file's mode
// instead, when it is told which (CreateInPlaceOf). A drive whose file
// system has no modes takes what it can.
//
// Opens an existing file for reading and writing (read only when the file
// or its drive does not allow writing, or the name is a link). Position 0.
int Reset(DosFile& f, uint16_t recordSize);
// Creates the file (or truncates an existing one), reading and writing.
int Rewrite(DosFile& f, uint16_t recordSize);
// The assigned file is made (Rewrite, RewriteText) to take the place of
// `targetDosName` later: when that is a plain file then, the new file gets
// its permission bits, so that a file replaced keeps its mode. Call after
// Assign.
void CreateInPlaceOf(DosFile& f, std::string_view targetDosName);
int Close(DosFile& f);

// Record position and size, in records of the file's record size.
int Seek(DosFile& f, int32_t record);
int32_t FileSize(DosFile& f, int* code = nullptr);
int32_t FilePos(DosFile& f, int* code = nullptr);
bool Eof(DosFile& f, int* code = nullptr);

// Typed-file access: count whole records. Reading past the end is error 100
// (the buffer is then left as far as it was read); a short write (disk full)
// is error 101.
int ReadRecords(DosFile& f, void* buffer, uint16_t count);
int WriteRecords(DosFile& f, const void* buffer, uint16_t count);

// Untyped access: *done receives the whole records moved; a short read is
// not an error when done is given.
int BlockRead(DosFile& f, void* buffer, uint16_t count, uint16_t* done);
int BlockWrite(DosFile& f, const void* buffer, uint16_t count, uint16_t* done);

// Cuts the file at the current position.
int Truncate(DosFile& f);

// Closed files only.
int Erase(DosFile& f);
// Puts the closed file in the place of targetDosName on the same drive in
// one step: an existing target is replaced as a whole, never left missing
// or in part (a rename over it); the directory is synced.
int ReplaceFile(DosFile& f, std::string_view targetDosName);

// Text files: lines end in CR LF when written; CR LF, LF or CR are accepted
// when read; a Ctrl-Z ends the text. Reading takes the file a buffer at a
// time as lines are asked for (never further), and a line longer than 255
// bytes comes in parts of 255.
int ResetText(DosFile& f);
int RewriteText(DosFile& f);
int AppendText(DosFile& f);
bool ReadLine(DosFile& f, std::string& line, int* code = nullptr);  // false at end of file
bool EofText(DosFile& f, int* code = nullptr);
int WriteText(DosFile& f, std::string_view bytes);
int WriteTextLine(DosFile& f, std::string_view bytes);

// The DOS date stamp of a file (date part only). Missing file: error 2.
bool GetFileStamp(std::string_view dosName, uint16_t& year, uint8_t& month, uint8_t& day, int* code = nullptr);
bool SetFileStamp(std::string_view dosName, uint16_t year, uint8_t month, uint8_t day, int* code = nullptr);

// Free bytes on a drive: 0 = current, 1 = A:, 2 = B:, 3 = C:. -1 when the
// drive is not ready (its directory is missing).
int64_t DiskFree(uint8_t drive);

// Whether the directory standing for drive 'A' or 'B' lies on the same
// file system as the books directory (a backup there is lost with the
// books' disk); false when either cannot be looked at.
bool DriveOnBooksDisk(char drive);

// Current drive letter: 'A' or 'B' when the books directory lies inside the
// directory standing for that drive, otherwise 'C'.
char CurrentDrive();

// The Linux path a DOS name resolves to (for tools and tests); empty when
// the drive is unknown.
std::string ResolveDosPath(std::string_view dosName);

// Which of `names` (DOS names without a drive) are in the directory of the
// drive `drivePrefix` ("" for the books, "A:", "B:"), matched in any case
// as DOS matches names: one look at the directory for many names. Leaves no
// result pending; nothing when the drive cannot be read.
std::vector<std::string> NamesPresent(std::string_view drivePrefix, const std::vector<std::string>& names);

// Makes an empty file (an existing one is emptied) without waiting for the
// disk: neither the file nor its directory entry is synced. For a mark
// whose loss costs work, never data.
int CreateEmptyFileUnsynced(std::string_view dosName);
// The same, holding `bytes` (a short file: a failed or short write leaves
// the failure pending).
int WriteFileUnsynced(std::string_view dosName, std::string_view bytes);

// ---- the books' changes watched ----
// `hook` runs once, just before the next call that reaches the disk to
// change a file of the books (drive C:): a create, write, truncate, remove
// or rename. Null: none. The hook's own steps leave the pending result as
// it was.
void SetBeforeBooksChange(void (*hook)());
// How many changes to files of the books have failed so far in the run (a
// write, create, truncate, remove, rename or closing sync; a name not found
// aside), faults injected by tests included.
int FailedBooksChanges();

// ---- configuration (programs, front ends and tests) ----
void SetBooksDirectory(const std::string& dir);
const std::string& BooksDirectory();
void SetDriveDirectory(char drive, const std::string& dir);  // 'A' or 'B'
std::string DriveDirectory(char drive);

// The DOS code for a Linux errno, for a step that reads (or opens) or writes.
int DosErrorOf(int linuxErrno, bool writing);

// Clears the pending I/O result, fault injection (also of DiskFree), step
// counts, the seam's observers and the watch over the books' changes
// (tests).
void ResetFiles();
