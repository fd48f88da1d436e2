// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_identity.h"

#include <sys/stat.h>
#include <time.h>

#include <string>

#include "platform/files.h"

// Builds a file's identity from one lstat call, joining seconds and nanoseconds into a single
// number, and leaves the default, absent identity when the name or the lstat fails.
FileIdentity IdentifyFile(std::string_view dosName) {
  FileIdentity id;
  const std::string path = ResolveDosPath(dosName);
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0) return id;
  id.present = true;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<int64_t>(st.st_size);
  id.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return id;
}

void WaitPastChangeTime(int64_t changedNs) {
  for (int i = 0; i < 50; ++i) {
    timespec now{};
    // Linux stamps files from this coarse clock, which lags the precise one; reading the precise
    // clock could end the wait too early.
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec > changedNs) return;
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
}
