// SPDX-License-Identifier: GPL-3.0-or-later
// Who may touch the books, and when: the locks between programs on one
// books directory (and on a diskette folder).
//
// All locks are kept by the kernel (platform/dir_lock.h): they go with the
// process that holds them, so a program that died never leaves the books
// locked. Three locks:
//
// 1. The books lock (the books directory's directory lock), exclusive. A
//    program that writes the books (ZORVIK, the import tool) takes it with
//    LockBooks before it reads or writes any data file, and holds it for
//    its whole run. A second such program on the same books finds it taken
//    (OpenElsewhere), says so (BooksOpenElsewhereText) and leaves without
//    writing anything. Read-only tools do not take it.
// 2. The operation lock (ZORVIK.LCK in the books directory). The holder of
//    the books lock holds it exclusively around every operation that writes
//    the books: BeginStoreOperation .. EndStoreOperation (store_files.h)
//    take it, and BeginBooksChange .. EndBooksChange for an operation made
//    of several (a restore: the copies and the refresh after them). Nested
//    pairs hold it once, until the outermost end. Read-only tools
//    (zorvik-export, zorvik-chart) hold it shared while they read the data
//    files (BeginBooksSnapshot .. EndBooksSnapshot), so what they read is
//    never half of an operation. A reader holds it only while it reads the
//    files into memory, never while it writes its output or waits for a
//    person: the writer waits for it.
// 3. A drive lock (the diskette folder's directory lock), exclusive, taken
//    with LockDrive when backup, restore or the system diskette finds its
//    drive ready and dropped with UnlockDrive when it is done. It is the
//    books lock of a program whose books are that folder, so a backup never
//    writes into books that are open, and two programs never write one
//    diskette at once.
//
// Where locks cannot be had at all (a file system without them, a
// read-only books directory without ZORVIK.LCK) the program runs as it
// would without them: nobody can be shut out by a lock that does not exist.
#pragma once

#include <cstdint>
#include <string_view>

enum class BooksLockOutcome : uint8_t {
  Locked,         // held until UnlockBooks or the end of the process
  OpenElsewhere,  // another program holds the books: nothing may be written
  NoLocks,        // the file system keeps no locks: the run goes on without
};

// Takes the books lock without waiting.
BooksLockOutcome LockBooks();
// Drops the books lock and any operation lock (the end of a run; tests).
void UnlockBooks();
// The message for OpenElsewhere, shown before the program leaves.
std::string_view BooksOpenElsewhereText();

// The operation lock of the books' writer, exclusive, waiting while readers
// read. Pairs nest: the lock is taken by the outermost begin and dropped by
// the outermost end. Only the holder of the books lock takes it; for anyone
// else the pairs are only counted.
void BeginBooksChange();
void EndBooksChange();
// Inside a pair (tests: every operation ends what it began).
bool InBooksChange();

// The operation lock of a read-only tool, shared. With wait, waits while an
// operation writes; without, false when one is under way (the tool may try
// again). True when the books may be read (also where no lock can be had).
bool BeginBooksSnapshot(bool wait);
void EndBooksSnapshot();

// The drive lock of drive 'A' or 'B', without waiting. False when another
// program holds the folder (its books, or a backup under way there); true
// when it is held now, or when the folder keeps no locks.
bool LockDrive(char drive);
void UnlockDrive(char drive);
