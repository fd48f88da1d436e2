// SPDX-License-Identifier: GPL-3.0-or-later
// Directory and operation locks with flock (see dir_lock.h).
#include "platform/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

LockOutcome Unavailable(int* code, int value) {
  if (code) *code = value;
  return LockOutcome::Unavailable;
}

// The directory of a drive, or empty when the drive is unknown.
std::string DirectoryOfDrive(char drive) {
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 32);
  if (drive != 'A' && drive != 'B' && drive != 'C') return {};
  const std::string dir = DriveDirectory(drive);
  return drive == 'C' && dir.empty() ? std::string(1, '.') : dir;
}

// Opens the drive's directory; -1 with *code set when it cannot be.
int OpenDirectory(char drive, int* code) {
  const std::string dir = DirectoryOfDrive(drive);
  if (dir.empty()) {
    Unavailable(code, kBadDrive);
    return -1;
  }
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Unavailable(code, errno == ENOENT ? (drive == 'C' || drive == 'c' ? kNoSuchPath : kNotReady) : DosErrorOf(errno, false));
  return fd;
}

// flock in the lock's mode, waiting or not.
LockOutcome Flock(int fd, LockMode mode, bool wait, int* code) {
  int op = mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH;
  if (!wait) op |= LOCK_NB;
  for (;;) {
    if (flock(fd, op) == 0) return LockOutcome::Taken;
    if (errno == EINTR) {
      CheckTermination();  // a termination signal ends the run here
      continue;
    }
    if (errno == EWOULDBLOCK) return LockOutcome::Busy;
    // The file system keeps no locks (ENOLCK, EINVAL, EBADF on some network
    // file systems).
    return Unavailable(code, 0);
  }
}

// Takes a lock on an open descriptor, keeping it in `lock` when taken and
// closing it otherwise.
LockOutcome Hold(DirLock& lock, int fd, LockMode mode, bool wait, int* code) {
  const LockOutcome outcome = Flock(fd, mode, wait, code);
  if (outcome == LockOutcome::Taken) {
    lock.fd = fd;
    lock.mode = mode;
  } else {
    close(fd);
  }
  return outcome;
}

// A lock already held changes its mode.
bool ChangeMode(DirLock& lock, LockMode mode, bool wait, int* code, LockOutcome& outcome) {
  if (lock.fd < 0) return false;
  outcome = Flock(lock.fd, mode, wait, code);
  if (outcome == LockOutcome::Taken) lock.mode = mode;
  return true;
}

}  // namespace

LockOutcome LockDirectory(DirLock& lock, char drive, LockMode mode, bool wait, int* code) {
  if (code) *code = 0;
  LockOutcome outcome;
  if (ChangeMode(lock, mode, wait, code, outcome)) return outcome;
  const int fd = OpenDirectory(drive, code);
  if (fd < 0) return LockOutcome::Unavailable;
  return Hold(lock, fd, mode, wait, code);
}

LockOutcome LockOperations(DirLock& lock, char drive, LockMode mode, bool wait, int* code) {
  if (code) *code = 0;
  LockOutcome outcome;
  if (ChangeMode(lock, mode, wait, code, outcome)) return outcome;
  const int dir = OpenDirectory(drive, code);
  if (dir < 0) return LockOutcome::Unavailable;
  // Never through a link, and without blocking on a FIFO; flock needs no
  // write access, so an existing lock file serves a read-only directory.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = openat(dir, kLockFileName, O_RDWR | O_CREAT | kFlags, 0600);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = openat(dir, kLockFileName, O_RDONLY | kFlags);
  const int openError = errno;
  close(dir);
  if (fd < 0) return Unavailable(code, openError == ELOOP ? kAccessDenied : DosErrorOf(openError, true));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Unavailable(code, kAccessDenied);
  }
  return Hold(lock, fd, mode, wait, code);
}

void Unlock(DirLock& lock) {
  if (lock.fd < 0) return;
  flock(lock.fd, LOCK_UN);
  close(lock.fd);
  lock.fd = -1;
}

void Release(DirLock& lock) {
  if (lock.fd >= 0) flock(lock.fd, LOCK_UN);
}
