// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Writes a tool's output to a host path in one of three ways that WriteHostFile picks: straight
// into a descriptor of this process, through what the name already leads to, or as a new file
// renamed over the old one. Each way uses WriteAll, which goes on after short writes and
// interruptions and leaves the reason for a failure in errno. Where a close or unlink follows,
// errno is saved first, and Failed turns the code into the error text.
bool WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so a code is supplied for the caller's message.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Failed(std::string& error, int code) {
  error = std::strerror(code);
  return false;
}

// The descriptor a name stands for (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N), or -1.
int DescriptorOfName(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::size_t n = std::strlen(prefix);
    // Allows six digits at most, which keeps fd from overflowing; a longer number is treated as an
    // ordinary path.
    if (path.size() <= n || path.size() > n + 6 || path.compare(0, n, prefix) != 0) continue;
    int fd = 0;
    for (std::size_t k = n; k < path.size(); ++k) {
      if (path[k] < '0' || path[k] > '9') return -1;
      fd = fd * 10 + (path[k] - '0');
    }
    return fd;
  }
  return -1;
}

// Writes into what is already there: a device, a pipe, a descriptor.
bool WriteThrough(const std::string& path, int flags, std::string_view data, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | flags, 0666);
  if (fd < 0) return Failed(error, errno);
  bool ok = WriteAll(fd, data);
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  return ok || Failed(error, saved);
}

// Writes `target` whole beside it and renames the new file over it; `old`
// is the file it replaces (nullptr: none), whose mode and owner it takes.
bool ReplaceWhole(const std::string& target, const struct stat* old, std::string_view data, std::string& error) {
  std::string temporary;
  int fd = -1;
  // O_EXCL refuses a name that exists, so another file's contents are never overwritten; the loop
  // then tries .tmp1 up to .tmp99. An existing file's replacement starts with mode 0600 and gets
  // the old mode before any data is written.
  for (int k = 0; k < 100 && fd < 0; ++k) {
    temporary = target + ".tmp" + (k == 0 ? std::string() : std::to_string(k));
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old != nullptr ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return Failed(error, errno);
  }
  if (fd < 0) return Failed(error, EEXIST);
  bool ok = true;
  int saved = 0;
  if (old != nullptr) {
    // The owner first: a change of owner clears the set-id bits.
    if (old->st_uid != geteuid() || old->st_gid != getegid()) (void)fchown(fd, old->st_uid, old->st_gid);
    if (fchmod(fd, old->st_mode & 07777) != 0) ok = false, saved = errno;
  }
  // Synced before the rename, so that after a crash the name does not lead to data that never
  // reached the disk.
  if (ok && !(WriteAll(fd, data) && fsync(fd) == 0)) ok = false, saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) ok = false, saved = errno;
  if (!ok) {
    unlink(temporary.c_str());
    return Failed(error, saved);
  }
  return true;
}

}  // namespace

bool WriteHostFile(const std::string& path, std::string_view data, std::string& error) {
  if (const int fd = DescriptorOfName(path); fd >= 0) {
    // fstat only checks that the descriptor is open. It is used directly and not closed, since it
    // belongs to the process.
    struct stat st;
    if (fstat(fd, &st) != 0) return Failed(error, errno);
    if (!WriteAll(fd, data)) return Failed(error, errno);
    return true;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return Failed(error, errno);
    // stat follows links and lstat does not: if only lstat succeeds, the path is a link without a
    // target, and opening it with O_CREAT creates that target.
    struct stat link;
    if (lstat(path.c_str(), &link) == 0) return WriteThrough(path, O_CREAT | O_TRUNC, data, error);  // leads nowhere yet
    return ReplaceWhole(path, nullptr, data, error);
  }
  if (S_ISDIR(st.st_mode)) {
    error = "is a directory";
    return false;
  }
  if (!S_ISREG(st.st_mode)) return WriteThrough(path, 0, data, error);
  struct stat link;
  if (lstat(path.c_str(), &link) != 0) return Failed(error, errno);
  if (!S_ISLNK(link.st_mode)) return ReplaceWhole(path, &st, data, error);
  // A rename onto the path would replace the link itself, so the real target is found first.
  // realpath allocates the result, which must be freed.
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return Failed(error, errno);
  const std::string target = real;
  std::free(real);
  return ReplaceWhole(target, &st, data, error);
}
