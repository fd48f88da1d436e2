// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Sends a tool's output to standard output by direct write calls, going on after a short write
// with the bytes that remain and repeating a call that a signal interrupted, and reports failure
// as text.
bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteStandardOutput(std::string_view data, std::string& error) {
  if (WriteAll(STDOUT_FILENO, data)) return true;
  error = std::string("cannot write to standard output: ") + std::strerror(errno);
  return false;
}

