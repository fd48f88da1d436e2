// SPDX-License-Identifier: GPL-3.0-or-later
// What the command-line tools share: the books directory opened as the
// program opens it (today's date, the month table, the category names),
// the transactions read, the program's I/O result codes in words, dates and
// months on the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/store/records.h"

// The common options of the tools: -C DIR (ZORVIK_DIR), --date YYYY-MM-DD
// (ZORVIK_DATE). The command line wins over the environment.
struct ToolSettings {
  std::string dir;   // "" = none given (ToolBooksDirectory)
  std::string date;  // "" = today
};

// The environment's settings (ZORVIK_DIR, ZORVIK_DATE).
ToolSettings ToolSettingsFromEnvironment();

// The books directory a tool works in, found as the zorvik command finds
// it: the one given (-C, else ZORVIK_DIR); else the current directory when
// it holds books; else ~/zorvik (the current directory when HOME is unset).
std::string ToolBooksDirectory(const std::string& given);
// True when DIR holds INDEX.DAT, its name in any case of letters (as the
// program finds a file copied from a DOS diskette).
bool HoldsBooks(const std::string& dir);
// The books directory OpenToolBooks opened, as an absolute path when it
// can be had: what a tool that wrote names.
std::string OpenedBooksDirectory();

// How a tool uses the books (books_lock.h).
enum class ToolAccess : uint8_t {
  // Reads only: the operation lock held shared from OpenToolBooks until
  // CloseToolBooks, so that what is read is never half of a change; the
  // program may be open on the books meanwhile.
  Read,
  // Writes: the books lock held for the whole run. Refused when another
  // program (ZORVIK, another import) has the books open.
  Write,
};

// Points the emulated PC at the books directory, sets today's date, takes
// the lock the access asks for, completes a change cut short (a writer) or
// refuses to read while one waits to be completed (a reader: the books are
// then half of a change; PendingChangeText says so), loads the month table (INDEX.DAT) and the
// category names (OBJECT.LST, when there). The tools have no screen: what
// the data store reports is printed (InstallToolReporter). False with a reason (and no lock kept
// for reading) when the directory or its INDEX.DAT is missing or damaged
// (a directory without books is left without a lock file),
// today's month lies outside the month table, or the books are open
// elsewhere.
bool OpenToolBooks(const ToolSettings& settings, ToolAccess access, std::string& error);
// Ends the tool's use of the books: a reader drops the shared operation
// lock; a writer puts back the mark of books left whole (clean_mark.h) when
// they were whole and nothing it changed failed.
void CloseToolBooks();

// For a read-only tool that shows month or category figures, with the
// month table loaded and while it reads under the shared operation lock:
// the stored month totals, last positions and category sums are used as
// they are only when the mark of books left whole vouches for the books as
// they are now (CleanMarkVouches, the question the program's start-up
// asks). Otherwise (a file copied back, synced or changed by another
// program, the clock set back, no mark) every past month is counted from
// MOVE.DAT into memory as the data refresh would store it
// (CountMonthSumsInMemory), and the figures are those. Writes nothing, says
// nothing. Returns the I/O result of the count (0: the figures can be shown).
int TrustOrCountMonthSums();

// Why a reader refuses books with a change cut short, naming the fix.
std::string PendingChangeText(const std::string& dir);

// Every transaction of MOVE.DAT (none when it does not exist). False with a
// reason when it cannot be read whole.
bool ReadAllTransactions(std::vector<MoveRecord>& moves, std::string& error);

// The balance (REMAINDER.DAT, read by the data store); false when none was
// entered or it cannot be read (reported).
bool ReadBalanceRecord(RemainderRecord& balance);

// From now on what the data store reports is printed on standard error, a
// line a message, in UTF-8 and reading order (an I/O error with its
// number), and counted.
void InstallToolReporter();
// How many messages the data store has reported since the start.
int ToolStoreMessages();

// The I/O result code in words ("disk full or write error (101)").
std::string IOCodeText(int code);

// "YYYY-MM-DD" → date; false when it is not a real date.
bool ParseIsoDate(const std::string& text, int& year, int& month, int& day);
// "YYYY-MM" → month; false when it is not one.
bool ParseYearMonth(const std::string& text, YearMonth& month);

// A month as "YYYY-MM" and a date as "YYYY-MM-DD".
std::string MonthText(int year, int month);
std::string DateText(int year, int month, int day);

// An amount with two decimals as the program shows it ("-12.50", "0.00").
std::string AmountText(double value);
