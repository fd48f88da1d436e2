// Checks made at start-up before the data files are used.
#pragma once

#include <string_view>

// True when the named file does not exist. A file that exists but cannot be
// opened is not missing: it must never be replaced by a fresh one. Leaves no
// I/O result pending.
bool FileMissing(std::string_view name);

// Loads the month table from INDEX.DAT and checks that today's month has an
// entry in it (the base month up to 240 months after it; a damaged or empty
// INDEX.DAT has no base month). When it has not, shows why (row 10, single
// frame, beep), waits for a key, reads it and returns false: nothing may be
// counted or stored for such a month. An INDEX.DAT that cannot be opened or
// read for another reason than its end has its I/O error reported instead
// (it is not damaged), and false is returned. Writes nothing.
bool TodayFitsMonthTable();

// Brings MOVE.DAT and OBJTINDEX.DAT into step (CheckTransactionFiles) and,
// when something had to be repaired, says so in one message (row 10, single
// frame, beep) and waits for a key, which it reads.
void RepairTransactionFiles();
