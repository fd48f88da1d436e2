// SPDX-License-Identifier: GPL-3.0-or-later
// ZORVIK.OK, the mark of books left whole: it is there when the last
// program that wrote the books ended its run with every change complete,
// every file synced and every derived figure (month totals, last positions,
// category sums, OBJTINDEX.DAT) in step with MOVE.DAT.
//
// A writer's run begins with TakeCleanMark. While the mark is there nothing
// of the books may change: just before the first change of the run reaches
// the disk, the mark is removed and that removal is made durable (a
// directory sync). So a run killed, or a machine that lost its power, at any
// point after the first change leaves no mark, and the next start checks
// every derived figure against MOVE.DAT (the full check, which reads the
// whole of MOVE.DAT and OBJECTSUM.DAT); a start that finds the mark trusts
// them and only stores the months not stored yet. A run ends with
// PutCleanMarkBack, which makes the mark again when the books were whole at
// its start or were checked since, and no change of the run failed. The
// mark is never synced: a mark lost costs one full check, never data.
//
// The mark is bound to the books as the run left them: it holds the run's
// date and each data file's identity (inode, size, modification and change
// times: platform/file_identity.h). A start trusts it only when every data
// file is still the one the run left and today is not before that date;
// a file copied back, synced from elsewhere or changed by another program,
// or a clock set back, makes the start check in full.
//
// Books that come without the mark (a first start, books from the DOS
// program or from an older build of this one) are checked in full once.
#pragma once

#include <string_view>

inline constexpr std::string_view kCleanMarkFile = "ZORVIK.OK";

// Whether the mark vouches for the books as they are now: it is there,
// today is not before the date of the run that made it, and every data
// file is still the one that run left. Reads only (the mark and the files'
// identities): nothing of the books, the mark included, is written. The
// one question start-up (TakeCleanMark) and the read-only tools ask before
// they trust the stored month totals, last positions and category sums.
bool CleanMarkVouches();

// At the start of a writer's run, under the books lock: whether the books
// were left whole (CleanMarkVouches). The mark stays until the first change
// of the run.
bool TakeCleanMark();

// The date of the run that made the mark found by TakeCleanMark
// (yyyymmdd), 0 when there was none.
int LastRunDate();

// The full check has run in this run and left every derived figure in step
// with MOVE.DAT.
void NoteBooksChecked();

// A data file was found damaged (INDEX.DAT ends early or cannot be read):
// the mark goes and is not made again in this run.
void NoteBooksDamaged();

// At the end of a writer's run (the books lock still held): makes the mark
// again when the books are known whole.
void PutCleanMarkBack();

// Forgets the run's state and the watch (tests, the end of a run).
void ResetCleanMark();
