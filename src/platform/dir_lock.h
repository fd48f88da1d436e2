// SPDX-License-Identifier: GPL-3.0-or-later
// Locks between programs on the directories of the emulated PC: the books
// directory (C:) and the folders standing for the diskette drives (A:, B:).
//
// Two kinds of lock, both kept by the kernel (flock) and so dropped when the
// process that holds them ends, however it ends: a lock left by a program
// that died never blocks anyone.
//
// - The directory lock: a flock on the directory itself. No file is made
//   for it, so a diskette folder holds nothing but what is copied there.
// - The operation lock: a flock on the lock file ZORVIK.LCK in the
//   directory, made when missing (empty; never removed; never a link: a
//   ZORVIK.LCK that is a link, a directory or any other special file is
//   refused). Exclusive for a writer, shared for readers.
//
// Every descriptor is opened close-on-exec, so a program started by the
// holder (a printer command) never inherits a lock.
//
// A process can hold each kind on a directory once: take it with one
// DirLock and drop it with the same one. Taking a lock again with the
// DirLock that holds it changes its mode.
#pragma once

#include <cstdint>

enum class LockMode : uint8_t { Shared, Exclusive };

enum class LockOutcome : uint8_t {
  Taken,        // held now
  Busy,         // another open of the lock holds it the other way (only without waiting)
  Unavailable,  // no lock can be had there (see below); nothing is held
};

struct DirLock {
  int fd = -1;  // -1 when not held
  LockMode mode = LockMode::Shared;
};

// The name of the operation lock's file.
inline constexpr const char* kLockFileName = "ZORVIK.LCK";

// Takes the directory lock of drive 'A', 'B' or 'C' (the books). With wait,
// blocks until it is free (a termination signal ends the wait as a key wait
// would); without, a lock held elsewhere is Busy.
// Unavailable: the drive is unknown or its directory cannot be opened, or
// the file system keeps no such locks; the DOS code of why is returned in
// *code when code is given (152 drive not ready, 3 no such directory, ...;
// 0 when the file system simply has no locks).
LockOutcome LockDirectory(DirLock& lock, char drive, LockMode mode, bool wait, int* code = nullptr);

// Takes the operation lock of drive 'A', 'B' or 'C'. Unavailable as above,
// and also when ZORVIK.LCK cannot be made (a read-only directory: code 150
// or 5) or is not a plain file (code 5).
LockOutcome LockOperations(DirLock& lock, char drive, LockMode mode, bool wait, int* code = nullptr);

// Drops a lock taken by LockDirectory or LockOperations; nothing when none
// is held.
void Unlock(DirLock& lock);

// Drops the lock but keeps its file open, so that taking it again with the
// same DirLock needs no open (an operation lock taken around every
// operation of a run). Unlock closes it.
void Release(DirLock& lock);
