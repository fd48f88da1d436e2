// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a tool's command line: options with a value take it as the next
// argument or after '=' (--from=2024-01); -C DIR for the books directory.
#pragma once

#include <string>

struct ToolArgs {
  int argc = 0;
  char** argv = nullptr;
  int next = 1;
  std::string name;   // the option read (before any '=')
  std::string value;  // its value, once TakeValue has run
  bool inlineValue = false;
  std::string inlineText;  // the text after '='
  std::string error;
};

// Moves to the next argument; false at the end. `name` is the argument (for
// an option, the part before '=').
bool NextArg(ToolArgs& args);
// The value of the option just read: after '=' or the next argument. False
// (with the error set) when there is none.
bool TakeValue(ToolArgs& args);
// True when the option just read came with "=value" it does not take.
bool HasStrayValue(const ToolArgs& args);
