// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/tool_output.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "platform/host_file.h"
#include "platform/host_output.h"

// Moves whole texts between the tools and files or the standard streams, returning false with a
// reason in error when a file cannot be opened, read or written.
bool WriteToolOutput(const std::string& path, const std::string& text, std::string& error) {
  if (path.empty() || path == "-") return WriteStandardOutput(text, error);
  if (!WriteHostFile(path, text, error)) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  return true;
}

bool ReadToolInput(const std::string& path, std::string& text, std::string& error) {
  if (path == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    text = all.str();
    return true;
  }
  // Binary mode keeps line ends as stored. An empty file succeeds with empty text, since past this
  // point just a bad stream counts as a failed read.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}
