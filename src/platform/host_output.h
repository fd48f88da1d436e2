// The tools' output on the host system: their standard output, and a file
// replaced whole once its data is on the disk.
#pragma once

#include <string>
#include <string_view>

// Writes every byte to standard output. On failure `error` says why
// ("cannot write to standard output: ...").
bool WriteStandardOutput(std::string_view data, std::string& error);

// Writes the data to PATH.tmp, syncs it and renames it over PATH, so a
// failed write leaves an earlier file of that name as it was (the .tmp is
// removed). On failure `error` says what could not be done and why.
bool WriteHostFileSynced(const std::string& path, std::string_view data, std::string& error);
