// SPDX-License-Identifier: GPL-3.0-or-later
// What tells one version of a file from another without reading it: its
// inode and device, size, and modification and change times in
// nanoseconds. A copy, a sync, an editor or a program that writes the file
// leaves at least one of them changed (the change time cannot be set back
// by any ordinary tool), so equal identities mean the file was not touched.
#pragma once

#include <cstdint>
#include <string_view>

struct FileIdentity {
  bool present = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file a DOS name resolves to (a link is described
// itself, not followed); not present when there is none. Leaves no I/O
// result.
FileIdentity IdentifyFile(std::string_view dosName);

// Waits (at most 50 ms) until the system clock that stamps files has moved
// past `changedNs`, so that a file changed from now on gets a later change
// time than any identity taken before.
void WaitPastChangeTime(int64_t changedNs);
