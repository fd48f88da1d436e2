// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/books_lock.h"

#include "platform/dir_lock.h"
#include "texts/store_texts.h"

namespace {

constexpr std::string_view kOpenElsewhere = texts::books_lock::kOpenElsewhere;

DirLock gBooks;            // the books lock
bool gBooksHeld = false;   // LockBooks succeeded (also without locks)
DirLock gOperation;        // the operation lock, of the writer or of a reader
int gChangeDepth = 0;      // nested BeginBooksChange
DirLock gDrives[2];        // A:, B:

}  // namespace

BooksLockOutcome LockBooks() {
  if (gBooksHeld) return BooksLockOutcome::Locked;
  const LockOutcome outcome = LockDirectory(gBooks, 'C', LockMode::Exclusive, false);
  if (outcome == LockOutcome::Busy) return BooksLockOutcome::OpenElsewhere;
  gBooksHeld = true;
  return outcome == LockOutcome::Taken ? BooksLockOutcome::Locked : BooksLockOutcome::NoLocks;
}

void UnlockBooks() {
  Unlock(gOperation);
  gChangeDepth = 0;
  Unlock(gBooks);
  gBooksHeld = false;
}

std::string_view BooksOpenElsewhereText() { return kOpenElsewhere; }

void BeginBooksChange() {
  if (gChangeDepth++ > 0 || !gBooksHeld) return;
  // Readers hold it only while they read: the wait is short. A books
  // directory where it cannot be had has no readers to wait for.
  LockOperations(gOperation, 'C', LockMode::Exclusive, true);
}

void EndBooksChange() {
  if (gChangeDepth == 0) return;
  if (--gChangeDepth > 0 || !gBooksHeld) return;
  // Its file stays open for the next operation of the run.
  Release(gOperation);
}

bool InBooksChange() { return gChangeDepth > 0; }

bool BeginBooksSnapshot(bool wait) {
  return LockOperations(gOperation, 'C', LockMode::Shared, wait) != LockOutcome::Busy;
}

void EndBooksSnapshot() { Unlock(gOperation); }

bool LockDrive(char drive) {
  const int i = drive == 'B' || drive == 'b' ? 1 : 0;
  return LockDirectory(gDrives[i], drive, LockMode::Exclusive, false) != LockOutcome::Busy;
}

void UnlockDrive(char drive) { Unlock(gDrives[drive == 'B' || drive == 'b' ? 1 : 0]); }
