// SPDX-License-Identifier: GPL-3.0-or-later
// Running another program file from the books directory, as DOS EXEC does:
// no arguments, the environment passed through, wait for the end.
#include "platform/program_exec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/front_end.h"

namespace {

std::string gExecFailure;

}  // namespace

const std::string& LastExecFailure() { return gExecFailure; }

int ExecProgram(std::string_view dosName) {
  gExecFailure.clear();
  std::string path = ResolveDosPath(dosName);
  const std::string books = BooksDirectory().empty() ? std::string(".") : BooksDirectory();
  if (path.empty() || access(path.c_str(), F_OK) != 0) {
    gExecFailure = "no " + std::string(dosName) + " in the books directory " + books;
    return -1;
  }
  if (access(path.c_str(), X_OK) != 0) {
    gExecFailure = path + " cannot be run: " + std::strerror(errno);
    return -1;
  }
  const FrontEnd* fe = CurrentFrontEnd();
  if (fe && fe->suspend) fe->suspend();
  std::fflush(nullptr);
  std::string dir = BooksDirectory().empty() ? std::string(".") : BooksDirectory();
  // The child reports a failed exec through a pipe that closes on exec.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    if (fe && fe->resume) fe->resume();
    return -1;
  }
  pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    // The child starts with default signal handling, in the books directory.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    if (chdir(dir.c_str()) == 0) {
      char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
      execv(path.c_str(), argv);
    }
    int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  bool execFailed = false;
  if (pid > 0) {
    int err = 0;
    ssize_t n;
    while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    execFailed = n > 0;
    if (execFailed) gExecFailure = path + " cannot be run: " + std::strerror(err);
  } else {
    gExecFailure = path + " cannot be run: " + std::strerror(errno);
  }
  close(report[0]);
  int code = -1;
  if (pid > 0) {
    int status = 0;
    pid_t w;
    while ((w = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (w == pid) {
      if (WIFEXITED(status)) code = execFailed ? -1 : WEXITSTATUS(status);
      else if (WIFSIGNALED(status)) code = 128 + WTERMSIG(status);
    }
  }
  if (fe && fe->resume) fe->resume();
  return code;
}
