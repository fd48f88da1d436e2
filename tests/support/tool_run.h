// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of a command-line tool of the build: a fresh folder for its files,
// and a run of the tool with what it says collected.
#pragma once

#include <gtest/gtest.h>

#include <string>

class ToolRunTest : public ::testing::Test {
 protected:
  void SetUp() override;     // makes dir_
  void TearDown() override;  // removes it
  // Writes `text` to `path`, as bytes.
  static void WriteText(const std::string& path, const std::string& text);
  // Runs `command` through the shell with its stderr joined to its stdout,
  // collected in `output`; its exit status, -1 when it did not exit.
  static int RunCommand(const std::string& command, std::string& output);
  std::string dir_;
};
