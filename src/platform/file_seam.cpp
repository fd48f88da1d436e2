// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_seam.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"
#include "platform/io_result.h"

namespace {

// One counter for each FileStep value, Any included, because the enum value is the index.
constexpr int kStepKinds = 6;
int gCounted[kStepKinds] = {};
FileStep gFaultStep = FileStep::Any;
int gFaultAt = 0;  // 0 = off
int gFaultCode = 0;
// 0 means the disk is full, and a positive value is the number of bytes that may still be written.
int64_t gSpaceLeft = -1;  // -1 = no limit
int64_t gFreeOverride[3] = {-1, -1, -1};  // drives A:, B:, C:

FileStepObserver gStepObserver = nullptr;
DiskObserver gDiskObserver = nullptr;

DiskEvent EventOf(DiskOp op) {
  DiskEvent e;
  e.op = op;
  return e;
}

void Before(DiskEvent& e) {
  if (gDiskObserver) gDiskObserver(e);
}

// The observer may make system calls of its own, so errno is put back for the caller, who reads it
// after a failed call.
int After(DiskEvent& e, int result) {
  if (gDiskObserver) {
    const int saved = errno;
    e.done = true;
    e.result = result;
    gDiskObserver(e);
    errno = saved;
  }
  return result;
}

}  // namespace

// The observer runs before the fault check, so it also sees the step that is about to fail. Each
// step raises both its own counter and the one for Any, which lets a fault be aimed at one kind or
// at the n-th step overall.
bool CountFileStep(FileStep kind, std::string_view dosName, bool writing) {
  if (gStepObserver) gStepObserver(kind, dosName, writing);
  ++gCounted[static_cast<int>(kind)];
  ++gCounted[static_cast<int>(FileStep::Any)];
  if (gFaultAt == 0) return false;
  if (gFaultStep != FileStep::Any && gFaultStep != kind) return false;
  if (gCounted[static_cast<int>(gFaultStep)] != gFaultAt) return false;
  // A fault fires once. With InjectFileFault(FileStep::Write, 2, 101) the first write passes, the
  // second fails with 101, and the third passes again.
  gFaultAt = 0;
  SetIOResult(gFaultCode);
  return true;
}

void InjectFileFault(FileStep step, int n, int code) {
  // Counting restarts here so that n is relative to this call.
  ResetFileSteps();
  gFaultStep = step;
  gFaultAt = n > 0 ? n : 0;
  gFaultCode = code;
}

void InjectDiskFree(char drive, int64_t bytes) {
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
  if (drive < 'A' || drive > 'C') return;
  gFreeOverride[drive - 'A'] = bytes < 0 ? -1 : bytes;
}

void InjectDiskSpace(int64_t bytes) { gSpaceLeft = bytes < 0 ? -1 : bytes; }

int64_t InjectedDiskFree(char drive) {
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
  if (drive < 'A' || drive > 'C') return -1;
  return gFreeOverride[drive - 'A'];
}

int FileStepsCounted(FileStep step) { return gCounted[static_cast<int>(step)]; }

void ResetFileSteps() {
  for (int& c : gCounted) c = 0;
}

void SetFileStepObserver(FileStepObserver observer) { gStepObserver = observer; }

void ResetFileSeam() {
  gStepObserver = nullptr;
  gDiskObserver = nullptr;
  gFaultAt = 0;
  gFaultCode = 0;
  gFaultStep = FileStep::Any;
  for (int64_t& f : gFreeOverride) f = -1;
  gSpaceLeft = -1;
  ResetFileSteps();
}

void SetDiskObserver(DiskObserver observer) { gDiskObserver = observer; }

int DiskOpenCreate(const std::string& path, int accessFlags, mode_t mode) {
  DiskEvent e = EventOf(DiskOp::Create);
  // The event only views the caller's string, so an observer that wants the path later must copy
  // it.
  e.path = path;
  Before(e);
  // The open is carried out while the arguments are evaluated, hence after Before and ahead of the
  // second notice.
  return After(e, open(path.c_str(), accessFlags | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
}

ssize_t DiskWrite(int fd, const void* data, size_t size) {
  DiskEvent e = EventOf(DiskOp::Write);
  e.fd = fd;
  e.data = data;
  e.size = size;
  Before(e);
  ssize_t k = 0;
  if (gSpaceLeft == 0 && size > 0) {
    errno = ENOSPC;
    k = -1;
  } else {
    // With 10 bytes left, a 16-byte write is cut to 10 and returns 10; the space is then 0, and
    // the next write fails with ENOSPC.
    k = write(fd, data, gSpaceLeft < 0 ? size : std::min<size_t>(size, static_cast<size_t>(gSpaceLeft)));
    // Only bytes that really landed are charged, so a failed write uses up no space.
    if (k > 0 && gSpaceLeft > 0) gSpaceLeft -= k;
  }
  After(e, static_cast<int>(k));
  return k;
}

int DiskTruncate(int fd, off_t length) {
  DiskEvent e = EventOf(DiskOp::Truncate);
  e.fd = fd;
  e.size = static_cast<size_t>(length);
  Before(e);
  return After(e, ftruncate(fd, length));
}

int DiskSync(int fd) {
  DiskEvent e = EventOf(DiskOp::Sync);
  e.fd = fd;
  Before(e);
  return After(e, fsync(fd));
}

int DiskClose(int fd) {
  DiskEvent e = EventOf(DiskOp::Close);
  e.fd = fd;
  Before(e);
  return After(e, close(fd));
}

int DiskRename(const std::string& from, const std::string& to) {
  DiskEvent e = EventOf(DiskOp::Rename);
  e.path = from;
  e.path2 = to;
  Before(e);
  return After(e, rename(from.c_str(), to.c_str()));
}

int DiskRemove(const std::string& path) {
  DiskEvent e = EventOf(DiskOp::Remove);
  e.path = path;
  Before(e);
  return After(e, unlink(path.c_str()));
}

// Returns nothing: a failed open or fsync shows only as -1 in the result the observer gets. The
// descriptor is closed directly, so no Close event is sent for it.
void DiskSyncDirectory(const std::string& dir) {
  DiskEvent e = EventOf(DiskOp::SyncDirectory);
  e.path = dir;
  Before(e);
  int result = -1;
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    result = fsync(fd);
    close(fd);
  }
  After(e, result);
}
