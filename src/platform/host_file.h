// SPDX-License-Identifier: GPL-3.0-or-later
// Files of the host system that the tools write (a PDF, a picture, CSV),
// outside the books and the emulated DOS files.
#pragma once

#include <string>
#include <string_view>

// Writes the file whole or not at all: the data goes to PATH.part, which
// replaces PATH only once every byte is written and closed, so a failed
// write leaves an earlier file of that name as it was. On failure `error`
// says why (strerror).
bool WriteHostFile(const std::string& path, std::string_view data, std::string& error);
