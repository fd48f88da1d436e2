// SPDX-License-Identifier: GPL-3.0-or-later
// The tools' standard output on the host system (their files: host_file.h).
#pragma once

#include <string>
#include <string_view>

// Writes every byte to standard output. On failure `error` says why
// ("cannot write to standard output: ...").
bool WriteStandardOutput(std::string_view data, std::string& error);

