// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the DOS file layer and the Linux file system: every
// step of the file layer is counted here (and can be made to fail, for
// tests), and every call that changes what is on the disk goes through
// here, so that a test can watch it and model a crash at that point.
//
// Two kinds of observation:
// - File steps (FileStep): the DOS-level operations (an open, a read, a
//   write, a seek, a close) by DOS name. Fault injection makes the n-th
//   step of a kind fail with a chosen I/O result, writing nothing.
// - Disk operations (DiskOp): the calls that change the disk: creating or
//   truncating a file, writing bytes, syncing a file or a directory,
//   renaming, removing and closing. An observer sees each one just before
//   it is carried out and once more just after; a crash harness takes its
//   crash images before, and notes what became durable after a sync.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- file steps and fault injection (tests) ----
enum class FileStep : uint8_t { Open, Read, Write, Seek, Close, Any };
// Makes the n-th (1-based, counted from this call) step of the given kind
// fail with the given I/O result. A failing write writes nothing. n = 0
// switches injection off.
void InjectFileFault(FileStep step, int n, int code);
// Makes DiskFree report `bytes` for drive 'A', 'B' or 'C' while its
// directory exists (a nearly full diskette); -1 switches it off.
void InjectDiskFree(char drive, int64_t bytes);
// The injected free bytes of drive 'A', 'B' or 'C'; -1 when none.
int64_t InjectedDiskFree(char drive);
// A disk that fills up (tests): from now on, `bytes` more bytes are
// written, the write that crosses that limit lands in part, and every write
// after it fails with ENOSPC, on every drive; -1 frees the space again.
void InjectDiskSpace(int64_t bytes);
// Steps of each kind counted since the last InjectFileFault / ResetFileSteps.
int FileStepsCounted(FileStep step);
void ResetFileSteps();

// Called at every counted step before it is carried out (tests): the kind
// of step, the file's DOS name, and whether the step writes (a create, a
// write, an erase, a rename, a stamp, or the close of a file written to).
using FileStepObserver = void (*)(FileStep kind, std::string_view dosName, bool writing);
void SetFileStepObserver(FileStepObserver observer);  // null: none

// Counts a step of the file layer; true (with the pending I/O result set)
// when it is to fail.
bool CountFileStep(FileStep kind, std::string_view dosName, bool writing);

// Fault injection and step counts off (ResetFiles calls it).
void ResetFileSeam();

// ---- disk operations ----
enum class DiskOp : uint8_t { Create, Write, Truncate, Sync, SyncDirectory, Rename, Remove, Close };

struct DiskEvent {
  DiskOp op = DiskOp::Write;
  bool done = false;        // false: about to be carried out; true: carried out
  int fd = -1;              // Write, Truncate, Sync, Close
  std::string_view path;    // Create, SyncDirectory, Rename (from), Remove
  std::string_view path2;   // Rename (to)
  const void* data = nullptr;  // Write: the bytes, at the file's position
  size_t size = 0;          // Write: byte count; Truncate: the new length
  int result = 0;           // done: the call's return value
};
using DiskObserver = void (*)(const DiskEvent& event);
void SetDiskObserver(DiskObserver observer);  // null: none

// The calls themselves, each with the meaning of its Linux namesake.
// O_CREAT | O_TRUNC; `mode` is the permission bits a new file is made with.
int DiskOpenCreate(const std::string& path, int accessFlags, mode_t mode);
ssize_t DiskWrite(int fd, const void* data, size_t size);
int DiskTruncate(int fd, off_t length);
int DiskSync(int fd);
int DiskClose(int fd);
int DiskRename(const std::string& from, const std::string& to);
int DiskRemove(const std::string& path);
// Makes the directory's entries (created, renamed, removed files) durable.
void DiskSyncDirectory(const std::string& dir);
