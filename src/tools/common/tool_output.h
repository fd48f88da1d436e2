// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a tool's result: to standard output, or to a file as
// WriteHostFile (platform/host_file.h) writes one.
#pragma once

#include <string>

// Writes `text` to `path` ("" or "-" = standard output). False with a
// reason.
bool WriteToolOutput(const std::string& path, const std::string& text, std::string& error);

// Reads a whole file ("-" = standard input). False with a reason.
bool ReadToolInput(const std::string& path, std::string& text, std::string& error);
