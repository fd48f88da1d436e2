// SPDX-License-Identifier: GPL-3.0-or-later
// LPT1: bytes appended to a file or piped to a command.
#include "platform/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/video.h"
#include "platform/io_result.h"

namespace {

constexpr uint8_t kStatusReady = 0x90;     // not busy, selected
constexpr uint8_t kStatusNotReady = 0x18;  // selected bit with the I/O error bit: off line

std::string gTarget;      // as set: "", a path, "|command" or "off"
int gForced = -1;
int gFd = -1;             // file target
FILE* gPipe = nullptr;    // pipe target

bool IsOff() { return gTarget == "off" || gTarget == "OFF"; }
bool IsPipe() { return !gTarget.empty() && gTarget[0] == '|'; }

std::string FilePath() {
  if (!gTarget.empty()) return gTarget;
  const std::string& dir = BooksDirectory();
  return dir.empty() ? std::string("LPT1.PRN") : dir + "/LPT1.PRN";
}

// Opens the stream on first use. False when the printer cannot take bytes.
bool OpenStream() {
  if (IsOff()) return false;
  if (gFd >= 0 || gPipe) return true;
  if (IsPipe()) {
    std::signal(SIGPIPE, SIG_IGN);  // a command that quits must not kill us
    std::fflush(nullptr);
    gPipe = popen(gTarget.c_str() + 1, "w");
    return gPipe != nullptr;
  }
  gFd = open(FilePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  return gFd >= 0;
}

}  // namespace

void SetPrinterTarget(const std::string& target) {
  ClosePrinter();
  gTarget = target;
}

const std::string& PrinterTarget() { return gTarget; }

uint8_t PrinterStatus() {
  if (gForced >= 0) return static_cast<uint8_t>(gForced);
  return OpenStream() ? kStatusReady : kStatusNotReady;
}

void ForcePrinterStatus(int status) { gForced = status; }

int PrinterWrite(std::string_view bytes) {
  const int code = PrinterSend(bytes);
  if (code != 0) SetIOResult(code);
  return code;
}

int PrinterSend(std::string_view bytes) {
  if (!OpenStream()) return kWriteFault;
  if (gPipe) {
    size_t n = std::fwrite(bytes.data(), 1, bytes.size(), gPipe);
    if (n != bytes.size() || std::fflush(gPipe) != 0) return kWriteFault;
    return 0;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(gFd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      return (n == 0 || errno == ENOSPC || errno == EDQUOT) ? kWriteError : kWriteFault;  // a full disk: write error
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int PrintScreen() {
  std::string page;
  page.reserve(kScreenRows * (kScreenColumns + 2));
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      uint8_t ch = CellChar(r, c);
      page.push_back(static_cast<char>(ch == 0 ? ' ' : ch));
    }
    page += "\r\n";
  }
  return PrinterSend(page);
}

void ClosePrinter() {
  if (gPipe) {
    pclose(gPipe);
    gPipe = nullptr;
  }
  if (gFd >= 0) {
    fsync(gFd);
    close(gFd);
    gFd = -1;
  }
}

void ResetPrinter() {
  ClosePrinter();
  gForced = -1;
}
