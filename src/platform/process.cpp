// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Thin, stateless wrappers over POSIX calls: the path and directory queries turn failure into ".",
// an empty string or false, and only EnterDirectory says why.
std::string CurrentDirectory() {
  // With a null buffer and size 0, glibc allocates the result, so it must be freed here.
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return ".";
  std::string out(cwd);
  std::free(cwd);
  return out;
}

std::string RealPath(const std::string& path) {
  if (path.empty()) return {};
  char* p = realpath(path.c_str(), nullptr);
  if (!p) return {};
  std::string out(p);
  std::free(p);
  return out;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a directory counts.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnterDirectory(const std::string& dir, std::string& error) {
  if (chdir(dir.c_str()) == 0) return true;
  // `error` is written only on failure; success leaves its old text.
  error = std::strerror(errno);
  return false;
}

void SetEnvironment(const char* name, const std::string& value) {
  if (value.empty()) unsetenv(name);
  else setenv(name, value.c_str(), 1);
}

bool StandardStreamsAreTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }
