// SPDX-License-Identifier: GPL-3.0-or-later
// A change of several files, or of one record in place, made whole across a
// crash: a redo journal.
//
// Before a change touches a file, its whole intent is written to the
// journal file ZORVIK.JNL in the directory of the files it changes (the
// books directory, or a diskette's folder), with a checksum, and synced.
// Then the change is carried out, each file synced, and the journal
// removed. A run cut off at any point leaves either no journal or a torn one
// (nothing of the change was done yet: it is dropped), or a whole one,
// which the next start carries out again from the beginning: every entry
// gives the same files however often it is done, so the change is then
// complete. The DOS program knows nothing of ZORVIK.JNL and leaves it be.
//
// Entries:
// - Write: these bytes at this byte offset of a file (created when
//   missing); with `cut`, the file ends after them.
// - Replace: a new file, written whole and synced beside its target under
//   a temporary name, takes the target's place (a rename over it). Done
//   again, a temporary file already gone means it is in place.
// - Copy: the source file is copied beside the target and takes its place;
//   when the target's drive has no room for the new file beside the old
//   one, the old one goes first (the journal can always copy again from
//   the source, which the change does not touch).
// - Remove: a file goes, if it is there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kJournalFile = "ZORVIK.JNL";

enum class JournalOp : uint8_t { Write = 'W', Replace = 'R', Copy = 'C', Remove = 'X' };

struct JournalEntry {
  JournalOp op = JournalOp::Write;
  std::string name;    // Write, Remove: the file; Replace: the new file; Copy: the source
  std::string target;  // Replace, Copy: the DOS name that gets it
  int32_t offset = 0;  // Write
  bool cut = false;    // Write: the file ends after the bytes
  std::string bytes;   // Write
};

// The entries, made whole.
JournalEntry WriteEntry(std::string_view file, int32_t offset, const void* bytes, size_t size, bool cut);
JournalEntry ReplaceEntry(std::string_view newFile, std::string_view target);
JournalEntry CopyEntry(std::string_view source, std::string_view target);
JournalEntry RemoveEntry(std::string_view file);

struct JournalResult {
  int code = 0;             // 0, or the DOS code of the first step that failed
  int done = 0;             // entries carried out whole, from the first
  bool journalWritten = false;  // the intent was durable before any file changed
  bool touched = false;     // some file of the change was replaced or removed
};

// The name a new copy of `target` is written under beside it ("MOVE.DAT"
// -> "MOVE.$$N").
std::string NewCopyName(std::string_view target);

// Carries out a change: completes a journal left pending in the same
// directory first, writes and syncs the journal ("" for the books, "A:" or
// "B:" for a diskette), carries out the entries in order, stopping at the
// first that fails, and removes the journal. A change that stopped part
// way keeps its journal only when keepOnFailure is set (the next start, or
// the next change there, completes it); otherwise the journal goes and the
// failure is the caller's to report. Reports nothing.
JournalResult CommitJournal(std::string_view drivePrefix, const std::vector<JournalEntry>& entries,
                            bool keepOnFailure);

struct JournalRecovery {
  bool found = false;      // a journal was there
  bool completed = false;  // it was whole and its change is now complete
  int code = 0;            // a step of completing it failed (the journal stays)
};

// At start-up (and before a backup or restore touches a diskette):
// completes a whole journal left in the directory and removes it; a torn
// one is removed. Reports nothing.
JournalRecovery RecoverJournal(std::string_view drivePrefix);

// Removes the journal of a change that stopped part way (the caller has
// judged that it is not to be completed). 0 or the DOS code.
int ClearJournal(std::string_view drivePrefix);

// Whether a journal is there (a change on that drive was cut short).
bool JournalPending(std::string_view drivePrefix);
// Whether a change cut short waits there for the next start to complete
// it: a whole journal, or one that cannot be read (it cannot be judged);
// a torn journal, never acted on, does not count. Reads only.
bool JournalWaiting(std::string_view drivePrefix);

// The journal's bytes for the entries, and the entries of a journal's
// bytes (false, and no entries, when the bytes are torn or not a journal).
std::string EncodeJournal(const std::vector<JournalEntry>& entries);
bool DecodeJournal(std::string_view bytes, std::vector<JournalEntry>& entries);
