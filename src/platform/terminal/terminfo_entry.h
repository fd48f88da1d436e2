// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal's description as the terminfo database stores it (the compiled
// format of term(5), which tic writes), read by the front end itself: the
// program needs some twenty control strings and key sequences, and reading
// them here spares every start of the program loading the curses library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One compiled entry: its flags, numbers and strings by their place in the
// standard capability order. Extended (user-defined) capabilities are not
// kept: the program asks for none of them.
struct TerminfoEntry {
  std::vector<uint8_t> flags;     // 1 set; 0 absent or cancelled
  std::vector<int32_t> numbers;   // -1 absent, -2 cancelled
  std::vector<int32_t> strings;   // offset into `table`; -1 absent or cancelled
  std::string table;              // the string table, ended by a NUL
};

// Reads the bytes of a compiled entry (the legacy format, magic 0432, or the
// one with 32-bit numbers, magic 01036). False for anything malformed: a
// wrong magic, a count below zero, a section beyond the end.
bool ParseTerminfoEntry(std::string_view bytes, TerminfoEntry& entry);

// The directories searched, in order: $TERMINFO, ~/.terminfo, each of
// $TERMINFO_DIRS (an empty one is /etc/terminfo), then /etc/terminfo,
// /lib/terminfo and /usr/share/terminfo. Each appears once.
std::vector<std::string> TerminfoDirectories();

// Finds the entry of the terminal type `name` in those directories (as
// DIR/x/NAME, or DIR/78/NAME with the first letter in hex) and reads the
// first that parses. False when the name is unusable (empty, "." or "..",
// with a '/') or no directory has a readable entry.
bool LoadTerminfoEntry(std::string_view name, TerminfoEntry& entry);

// A capability by its short name (those the program uses: see
// terminfo_entry.cpp). A string is nullptr, a number -1 and a flag false
// when the entry lacks it, has it cancelled, or the name is not known here.
const char* TerminfoString(const TerminfoEntry& entry, std::string_view name);
int TerminfoNumber(const TerminfoEntry& entry, std::string_view name);
bool TerminfoFlag(const TerminfoEntry& entry, std::string_view name);

// Where a capability of that name stands in the standard order of its kind,
// or -1 for a name not known here.
int TerminfoStringIndex(std::string_view name);
int TerminfoNumberIndex(std::string_view name);
int TerminfoFlagIndex(std::string_view name);

// The short names known here, for the tests.
std::vector<std::string_view> TerminfoKnownStrings();
