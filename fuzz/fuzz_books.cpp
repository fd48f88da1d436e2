// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_books.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/amounts/today.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/headless/headless.h"
#include "platform/printer.h"
#include "platform/video.h"

namespace {

// Gives the fuzz targets one scratch directory per process and starts and ends the headless runs
// in it. The first use of FuzzBooksDir creates the directory, and clearing, path mapping and run
// set-up all go through that call, so no separate initialisation is needed. StartFuzzRun leaves
// existing files alone, so a target clears and writes its files before starting the run.
std::string gDir;

// Names are collected before anything is deleted, because changing a directory while readdir walks
// it may skip entries. A directory that cannot be opened is silently ignored.
void RemoveFilesIn(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(name);
  }
  closedir(d);
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    struct stat st;
    // lstat does not follow links, so a symbolic link to a directory is unlinked and its target
    // left alone.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      // The drive folders are emptied but kept, as FuzzBooksDir makes them only once.
      if (name == "A" || name == "B") {
        RemoveFilesIn(path);
        chmod(path.c_str(), 0755);
        continue;
      }
      RemoveFilesIn(path);
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }
}

// rmdir takes only empty directories, so the kept A and B must go before their parent.
void RemoveTree(const std::string& dir) {
  RemoveFilesIn(dir);
  rmdir((dir + "/A").c_str());
  rmdir((dir + "/B").c_str());
  rmdir(dir.c_str());
}

void RemoveAtExit() {
  if (!gDir.empty()) RemoveTree(gDir);
}

// "a:X.DAT" gives <dir>/A/X.DAT, while "C:X.DAT" loses its drive and gives <dir>/X.DAT.
std::string PathOf(std::string_view dosName) {
  std::string name(dosName);
  if (name.size() >= 2 && name[1] == ':') {
    const char d = name[0];
    const std::string rest = name.substr(2);
    if (d == 'A' || d == 'a') return FuzzBooksDir() + "/A/" + rest;
    if (d == 'B' || d == 'b') return FuzzBooksDir() + "/B/" + rest;
    return FuzzBooksDir() + "/" + rest;
  }
  return FuzzBooksDir() + "/" + name;
}

}  // namespace

const std::string& FuzzBooksDir() {
  if (!gDir.empty()) return gDir;
  struct stat st;
  std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0
                         ? "/dev/shm"
                         : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  std::string pattern = base + "/zorvik-fuzz-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    std::perror("fuzz: cannot make a books directory");
    std::abort();
  }
  gDir = name.data();
  mkdir((gDir + "/A").c_str(), 0755);
  mkdir((gDir + "/B").c_str(), 0755);
  // Registered once, since later calls return early. std::abort skips exit handlers, so the
  // directory outlives a failed run.
  std::atexit(RemoveAtExit);
  return gDir;
}

void ClearFuzzBooks() { RemoveFilesIn(FuzzBooksDir()); }

void WriteFuzzFile(std::string_view dosName, std::string_view bytes) {
  std::ofstream out(PathOf(dosName), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file and an empty one both give an empty string.
std::string ReadFuzzFile(std::string_view dosName) {
  std::ifstream in(PathOf(dosName), std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void StartFuzzRun(const KeyScript& keys, int escLimit) {
  const std::string& dir = FuzzBooksDir();
  StopHeadless();
  SetMonochromeAdapter(false);
  ResetPlatform();
  SetBooksDirectory(dir);
  SetDriveDirectory('A', dir + "/A");
  SetDriveDirectory('B', dir + "/B");
  SetPrinterTarget(dir + "/LPT1.PRN");
  SetDateOverride(kFuzzYear, kFuzzMonth, kFuzzDay);
  ReadToday();
  HeadlessOptions options;
  options.inProcess = true;
  options.escLimit = escLimit;
  std::string error;
  if (!StartHeadless(keys, options, error)) {
    std::fprintf(stderr, "fuzz: %s\n", error.c_str());
    std::abort();
  }
}

void StartFuzzRun() { StartFuzzRun(KeyScript{}, 200); }

void EndFuzzRun() {
  StopHeadless();
  ClosePrinter();
}

void FuzzFailure(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::fflush(stderr);
  std::abort();
}
