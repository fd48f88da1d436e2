// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/tool_args.h"

// Steps through the command line: NextArg reads an argument and splits "--name=value", then
// TakeValue fetches the value or HasStrayValue tells of an unwanted one.
bool NextArg(ToolArgs& args) {
  if (args.next >= args.argc) return false;
  std::string arg = args.argv[args.next++];
  args.inlineValue = false;
  args.value.clear();
  args.inlineText.clear();
  if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
    const size_t eq = arg.find('=');
    if (eq != std::string::npos) {
      args.inlineText = arg.substr(eq + 1);
      // The flag is kept apart from the text because "--from=" gives a value that is empty.
      args.inlineValue = true;
      arg.resize(eq);
    }
  }
  args.name = arg;
  return true;
}

bool TakeValue(ToolArgs& args) {
  if (args.inlineValue) {
    args.value = args.inlineText;
    return true;
  }
  if (args.next >= args.argc) {
    args.error = args.name + " needs a value";
    return false;
  }
  args.value = args.argv[args.next++];
  return true;
}

bool HasStrayValue(const ToolArgs& args) { return args.inlineValue; }
