// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/clean_mark.h"

#include "platform/dos_results.h"
#include "platform/file_probe.h"
#include "platform/files.h"

namespace {

bool gMarkOnDisk = false;   // the mark is there now
bool gWhole = false;        // the books are known whole (at the start, or checked since)
int gFailedAtStart = 0;     // FailedBooksChanges() when the run began

// Before the first change: the mark goes, and its going is made durable
// (Erase syncs the directory) before anything of the books changes.
void RemoveMark() {
  DosFile f;
  Assign(f, kCleanMarkFile);
  Erase(f);
  const int code = IOResult();
  gMarkOnDisk = code != 0 && code != kNoSuchFile;
}

}  // namespace

bool TakeCleanMark() {
  ResetCleanMark();
  gFailedAtStart = FailedBooksChanges();
  const FileProbe probe = ProbeFile(kCleanMarkFile);
  gMarkOnDisk = probe.present;
  gWhole = gMarkOnDisk;
  if (gMarkOnDisk) SetBeforeBooksChange(RemoveMark);
  return gWhole;
}

void NoteBooksChecked() {
  if (FailedBooksChanges() == gFailedAtStart) gWhole = true;
}

void PutCleanMarkBack() {
  SetBeforeBooksChange(nullptr);
  if (gWhole && !gMarkOnDisk && FailedBooksChanges() == gFailedAtStart) {
    const int pending = IOResult();
    CreateEmptyFileUnsynced(kCleanMarkFile);
    gMarkOnDisk = IOResult() == 0;
    SetIOResult(pending);
  }
  gWhole = false;
}

void ResetCleanMark() {
  SetBeforeBooksChange(nullptr);
  gMarkOnDisk = false;
  gWhole = false;
  gFailedAtStart = FailedBooksChanges();
}
