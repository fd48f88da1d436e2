// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/clean_mark.h"

#include <array>
#include <cstdio>
#include <string>

#include "core/amounts/today.h"
#include "core/store/records.h"
#include "platform/dos_results.h"
#include "platform/file_identity.h"
#include "platform/file_probe.h"
#include "platform/files.h"

namespace {

bool gMarkOnDisk = false;   // the mark is there now
bool gDamaged = false;      // a data file of the books was found damaged in this run
bool gWhole = false;        // the books are known whole (at the start, or checked since)
bool gBound = false;        // the mark on disk names the files as they are (found so at the start, or made since)
int gFailedAtStart = 0;     // FailedBooksChanges() when the run began
int gLastRun = 0;           // the date the mark was made (yyyymmdd), 0 when none was read
int gMarkDate = 0;          // the date written in the mark on disk now

constexpr std::string_view kMagic = "ZVOK2";
// The files whose identities the mark holds: every data file of the books.
constexpr std::array<std::string_view, 6> kBound = {kMoveFile,          kCategoryFile,      kIndexFile,
                                                     kCategorySumsFile, kCategoryIndexFile, kBalanceFile};

int TodayKey() { return TodayYear() * 10000 + TodayMonth() * 100 + TodayDay(); }

// The mark's text: the date of the run and each bound file's identity
// (*latest: the latest change time among them).
std::string MarkText(int date, int64_t* latest = nullptr) {
  std::string out = std::string(kMagic) + " " + std::to_string(date) + "\n";
  for (std::string_view name : kBound) {
    const FileIdentity id = IdentifyFile(name);
    if (latest != nullptr && id.changedNs > *latest) *latest = id.changedNs;
    char line[200];
    std::snprintf(line, sizeof line, "%.*s %d %llu %llu %lld %lld %lld\n", static_cast<int>(name.size()), name.data(),
                  id.present ? 1 : 0, static_cast<unsigned long long>(id.device),
                  static_cast<unsigned long long>(id.inode), static_cast<long long>(id.size),
                  static_cast<long long>(id.modifiedNs), static_cast<long long>(id.changedNs));
    out += line;
  }
  return out;
}

// The mark's bytes; empty when it cannot be read.
std::string ReadMark() {
  DosFile f;
  Assign(f, kCleanMarkFile);
  Reset(f, 1);
  if (f.fd < 0) return {};
  std::array<char, 2048> buffer{};
  uint16_t done = 0;
  BlockRead(f, buffer.data(), buffer.size(), &done);
  Close(f);
  return std::string(buffer.data(), done);
}

// Before the first change: the mark goes, and its going is made durable
// (Erase syncs the directory) before anything of the books changes.
void RemoveMark() {
  DosFile f;
  Assign(f, kCleanMarkFile);
  const int code = Erase(f);
  gMarkOnDisk = code != 0 && code != kNoSuchFile;
}

// What the mark on disk says of the books as they are now.
struct MarkVerdict {
  bool present = false;  // the mark is there
  int date = 0;          // the date it holds (yyyymmdd), 0 when none can be read
  bool vouches = false;  // every data file is the one that run left, and today is not before its date
};

// Reads only: looks at the mark and at each data file's identity.
MarkVerdict JudgeMark() {
  MarkVerdict verdict;
  verdict.present = ProbeFile(kCleanMarkFile).present;
  if (verdict.present) {
    const std::string mark = ReadMark();
    if (mark.compare(0, kMagic.size(), kMagic) == 0) verdict.date = std::atoi(mark.c_str() + kMagic.size());
    verdict.vouches = verdict.date > 0 && verdict.date <= TodayKey() && mark == MarkText(verdict.date);
  }
  return verdict;
}

}  // namespace

bool CleanMarkVouches() { return JudgeMark().vouches; }

bool TakeCleanMark() {
  ResetCleanMark();
  gFailedAtStart = FailedBooksChanges();
  const MarkVerdict verdict = JudgeMark();
  gMarkOnDisk = verdict.present;
  if (gMarkOnDisk) {
    gLastRun = verdict.date;
    gMarkDate = verdict.date;
    gWhole = verdict.vouches;
    gBound = gWhole;
    SetBeforeBooksChange(RemoveMark);
  }
  return gWhole;
}

int LastRunDate() { return gLastRun; }

void NoteBooksChecked() {
  if (FailedBooksChanges() == gFailedAtStart && !gDamaged) gWhole = true;
}

void NoteBooksDamaged() {
  gDamaged = true;
  gWhole = false;
  if (gMarkOnDisk) {
    SetBeforeBooksChange(nullptr);
    RemoveMark();
  }
}

void PutCleanMarkBack() {
  SetBeforeBooksChange(nullptr);
  // Made again when it went, when it carries another day than today's, or
  // when it names files that are no longer the ones there (books checked in
  // full after another program wrote them): a mark left so would send
  // every later start to the full check again.
  if (gWhole && (!gMarkOnDisk || !gBound || gMarkDate != TodayKey()) && FailedBooksChanges() == gFailedAtStart) {
    int64_t latest = 0;
    const std::string text = MarkText(TodayKey(), &latest);
    // A file changed later (another program right after this one) must
    // show a change time of its own.
    WaitPastChangeTime(latest);
    gMarkOnDisk = WriteFileUnsynced(kCleanMarkFile, text) == 0;
    gBound = gMarkOnDisk;
    gMarkDate = TodayKey();
  }
  gWhole = false;
}

void ResetCleanMark() {
  SetBeforeBooksChange(nullptr);
  gDamaged = false;
  gMarkOnDisk = false;
  gBound = false;
  gWhole = false;
  gLastRun = 0;
  gMarkDate = 0;
  gFailedAtStart = FailedBooksChanges();
}
