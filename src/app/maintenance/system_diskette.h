// SPDX-License-Identifier: GPL-3.0-or-later
// Preparing a start-up diskette for the program, and the start-up batch
// file that asks for the date.
#pragma once

#include <array>
#include <string_view>

#include "core/store/records.h"

// The names of categories 0..13 on a new system diskette (record 0 belongs
// to no category); the rest of its OBJECT.LST is blank.
inline constexpr int kDefaultCategoryNameCount = 14;
const std::array<ObjectName, kDefaultCategoryNameCount>& DefaultCategoryNames();

// The program files copied to a system diskette, in order.
inline constexpr std::array<std::string_view, 4> kSystemFiles = {"START.EXE", "ZORVIK.EXE",
                                                                 "HELP.DOC", "AUTOEXEC.BAT"};

// Asks for a bootable diskette in the diskette drive, copies the program
// files to it (each on its own: a missing one is reported and the others
// are still copied) and writes an OBJECT.LST of the default category names
// there. A diskette that already holds books (MOVE.DAT) keeps its own
// OBJECT.LST, whose names belong to those transactions.
void MakeSystemDiskette();

// Asks whether the computer has a clock that keeps the date, and writes
// AUTOEXEC.BAT in the books directory: "DATE" (only for the answer no,
// the K key) and "START". Esc writes nothing. The file is replaced only
// once the new one is written whole.
void DateEntrySetup();

