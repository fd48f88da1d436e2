// Program execution: runs a program file from the books directory with an
// empty command tail and waits for it. The environment passes through.
#pragma once

#include <string_view>

// Returns the child's exit code, or -1 when it could not be run (missing,
// not executable).
int ExecProgram(std::string_view dosName);
