// DOS files on the Linux file system.
#include "platform/files.h"

namespace {

int gIOResult = 0;
std::string gBooks;
std::string gDriveA;
std::string gDriveB;

}  // namespace

int IOResult() {
  int r = gIOResult;
  gIOResult = 0;
  return r;
}

void SetIOResult(int code) {
  if (code != 0) gIOResult = code;
}

void SetBooksDirectory(const std::string& dir) { gBooks = dir; }
const std::string& BooksDirectory() { return gBooks; }

void SetDriveDirectory(char drive, const std::string& dir) {
  if (drive == 'A' || drive == 'a') gDriveA = dir;
  if (drive == 'B' || drive == 'b') gDriveB = dir;
}

std::string DriveDirectory(char drive) {
  if (drive == 'A' || drive == 'a') return gDriveA;
  if (drive == 'B' || drive == 'b') return gDriveB;
  if (drive == 'C' || drive == 'c') return gBooks;
  return {};
}

void ResetFiles() { gIOResult = 0; }
