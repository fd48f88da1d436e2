// SPDX-License-Identifier: GPL-3.0-or-later
// Files of the host system that the tools write (a PDF, a picture, CSV),
// outside the books and the emulated DOS files.
#pragma once

#include <string>
#include <string_view>

// Writes `data` to `path` as what lies there asks:
// - nothing there, or a regular file: written whole or not at all. The data
//   goes to a new file beside it (PATH.tmp, or PATH.tmpN when that name is
//   taken), synced, which then replaces PATH by a rename; a file replaced
//   keeps its mode (and its owner, where the system allows). A failed write
//   leaves the earlier file as it was.
// - a symbolic link to a regular file: its target is replaced so, beside the
//   target; the link stays.
// - a device, a pipe, a socket, a link that leads nowhere, or a descriptor
//   of this process (/dev/stdout, /dev/stderr, /dev/fd/N,
//   /proc/self/fd/N): written through, as any program writes to them.
// On failure `error` says why (strerror, or "is a directory").
bool WriteHostFile(const std::string& path, std::string_view data, std::string& error);
