// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: one temporary books directory for the whole
// fuzzing run (in /dev/shm when there is one, so that the program's fsyncs
// cost nothing), emptied before each input, and the emulated PC set up for
// an in-process headless run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless/key_script.h"

// The books directory, made at the first call (with drive folders A and B).
const std::string& FuzzBooksDir();

// Removes every file of the books directory and its drive folders.
void ClearFuzzBooks();

// Writes a file of the books directory ("A:NAME" for drive A).
void WriteFuzzFile(std::string_view dosName, std::string_view bytes);
std::string ReadFuzzFile(std::string_view dosName);

// Power-on state, the books directory, the drives, the printer (a file in
// the books directory), the date, and the headless front end with `keys`.
// After the script, Esc keys are fed; after escLimit of them the run aborts
// (a screen that cannot be left).
void StartFuzzRun(const KeyScript& keys, int escLimit = 200);
void StartFuzzRun();  // no keys: every key wait gets an Esc

// Ends the run (uninstalls the front end).
void EndFuzzRun();

// The date of every run.
inline constexpr int kFuzzYear = 2024;
inline constexpr int kFuzzMonth = 3;
inline constexpr int kFuzzDay = 15;

// Stops the fuzzer with a message: an invariant of the program broke.
[[noreturn]] void FuzzFailure(const char* what);
