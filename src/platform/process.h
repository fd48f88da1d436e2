// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux process the programs run in: its directory, the paths of its
// files, the environment handed to child programs and its standard streams.
// The programs' start and end ask these instead of calling Linux.
#pragma once

#include <string>

// The current directory; "." when it cannot be told.
std::string CurrentDirectory();

// The absolute path of an existing file or directory, links resolved; empty
// when it cannot be resolved (missing, no access, an empty path).
std::string RealPath(const std::string& path);

// True when `path` names a directory.
bool IsDirectory(const std::string& path);

// Makes `dir` the current directory. False, with the reason in `error`,
// when it cannot be entered.
bool EnterDirectory(const std::string& dir, std::string& error);

// Sets an environment variable for child programs; an empty value removes
// it.
void SetEnvironment(const char* name, const std::string& value);

// True when standard input and output are both terminals.
bool StandardStreamsAreTerminal();
