// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tool_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Gives each test a temporary folder of its own, made before it and removed after it, and runs
// shell commands, gathering what they print.
void ToolRunTest::SetUp() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zorvik_tool_XXXXXX";
  // mkdtemp writes the unique name over the six X's in place, so pattern holds the real path only
  // after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void ToolRunTest::TearDown() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ToolRunTest::WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

int ToolRunTest::RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
