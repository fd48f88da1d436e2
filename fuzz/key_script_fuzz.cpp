// SPDX-License-Identifier: GPL-3.0-or-later
// The key-script parser on any text.
//
// Checks: a script that parses has no empty key step and no group of more
// keys than the keyboard buffer holds; a refused one names a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_books.h"
#include "platform/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  KeyScript script;
  std::string error;
  if (ParseKeyScript(text, script, error)) {
    for (const ScriptStep& step : script.steps) {
      if (step.kind == ScriptStepKind::Keys && step.keys.empty()) FuzzFailure("an empty key step");
      if (step.keys.size() > static_cast<size_t>(kMaxGroupKeys)) FuzzFailure("a group larger than the buffer");
      if (step.line < 1) FuzzFailure("a step without its line");
    }
  } else {
    if (error.find("line") == std::string::npos) FuzzFailure("a refusal that names no line");
  }
  return 0;
}
