// SPDX-License-Identifier: GPL-3.0-or-later
// Program execution: runs a program file from the books directory with an
// empty command tail and waits for it. The environment passes through.
#pragma once

#include <string>
#include <string_view>

// Returns the child's exit code, or -1 when it could not be run (missing,
// not executable).
int ExecProgram(std::string_view dosName);

// Why the last ExecProgram could not run its program, in words for a note
// on stderr once the terminal is given back (on the PC's screen nothing
// shows); empty when it ran.
const std::string& LastExecFailure();
