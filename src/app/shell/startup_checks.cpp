// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/startup_checks.h"

#include <string>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/store/books_lock.h"
#include "core/store/category_names.h"
#include "core/store/clean_mark.h"
#include "core/store/index_file.h"
#include "core/store/journal.h"
#include "core/store/month_sums.h"
#include "core/store/records.h"
#include "core/store/store_files.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "core/amounts/today.h"
#include "platform/dos_results.h"
#include "platform/file_probe.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screen/file_exists.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/message_box.h"
#include "texts/app_texts.h"

namespace {

constexpr std::string_view kChangeCompleted = texts::startup_checks::kChangeCompleted;
constexpr std::string_view kMonthSumsRecounted = texts::startup_checks::kMonthSumsRecounted;
constexpr std::string_view kBooksRepaired = texts::startup_checks::kBooksRepaired;
constexpr std::string_view kEmptyIndexFile = texts::startup_checks::kEmptyIndexFile;
constexpr std::string_view kEmptyCategoryFile = texts::startup_checks::kEmptyCategoryFile;
constexpr std::string_view kClockBehind = texts::startup_checks::kClockBehind;
constexpr std::string_view kEmptyBalanceFile = texts::startup_checks::kEmptyBalanceFile;

// What start-up has repaired so far: how many repairs, and the text of the
// last one.
int gRepairs = 0;
std::string_view gRepairText;

// The books were not left whole (or a journal was found): every derived
// figure is checked.
bool gFullCheck = true;
// OBJTINDEX.DAT was compared byte for byte (or rebuilt) in this start.
bool gCategoryIndexChecked = false;
// The byte comparison of OBJTINDEX.DAT the full check leaves to the month
// sums' count (MOVE.DAT is then read once; a plan that enters MOVE.DAT
// first completes it before), and
// whether a part record was cut off MOVE.DAT (its repair tells of both).
CategoryCompare gCategoryCompare;
bool gTornTailCut = false;

void NoteRepair(std::string_view text) {
  ++gRepairs;
  gRepairText = text;
}

// Shows a message until a key is pressed, and takes the key.
void ShowUntilKey(std::string_view text) {
  MessageBox(10, kSingleFrame, kWaitForKey, 1, text);
  if (ReadKey() == 0) ReadKey();
}

}  // namespace

bool FileMissing(std::string_view name) {
  return ProbeFile(name).missing;
}

bool TodayFitsMonthTable() {
  int code = 0;
  ReadIndexFile(&code);
  // A short or unreadable file shows as a damaged month table below; a file
  // that cannot be reached at all (a drive not ready, no access) is no
  // damage: its failure is reported instead, and the program stops.
  if (!MonthTableValid() && code != 0 && code != kReadError) {
    ReportIOError(code, 10, 10, 1);
    return false;
  }
  std::string_view text;
  if (!MonthTableValid()) {
    text = IndexFileDamagedText();
  } else {
    const int m = TodayMonthNumber();
    if (m < 0) text = TodayBeforeBaseMonthText();
    else if (m > kLastMonthNumber) text = TodayPastLastMonthText();
  }
  if (text.empty()) return true;
  ShowUntilKey(text);
  return false;
}

void WarnOfClockBehind() {
  const int today = TodayYear() * 10000 + TodayMonth() * 100 + TodayDay();
  int newest = 0;
  const int32_t n = CountTransactions();
  std::vector<MoveRecord> last;
  int code = 0;
  if (n > 0 && ReadTransactions(n - 1, 1, last, &code) > 0 && !last.empty())
    newest = last[0].year * 10000 + last[0].month * 100 + last[0].day;
  ReportIOError(code, 10, 10, 1);
  if (today < newest || today < LastRunDate()) MessageBox(10, kSingleFrame, 5, 1, kClockBehind);
}

std::string_view ClockBehindText() { return kClockBehind; }
std::string_view ChangeCompletedText() { return kChangeCompleted; }
std::string_view MonthSumsRecountedText() { return kMonthSumsRecounted; }
std::string_view BooksRepairedText() { return kBooksRepaired; }
std::string_view EmptyIndexFileText() { return kEmptyIndexFile; }
std::string_view EmptyCategoryFileText() { return kEmptyCategoryFile; }
std::string_view EmptyBalanceFileText() { return kEmptyBalanceFile; }

void BeginStartupChecks() {
  gFullCheck = !TakeCleanMark();
  gCategoryIndexChecked = false;
  // (Cleared only when used: it holds a page of OBJTINDEX.DAT.)
  if (gCategoryCompare.pending || gCategoryCompare.rebuilt) gCategoryCompare = CategoryCompare{};
  gTornTailCut = false;
}

bool FullStartupCheck() { return gFullCheck; }

CategoryCompare* StartupPlanCheck() { return &gCategoryCompare; }

void RecoverInterruptedChanges() {
  gRepairs = 0;
  gRepairText = {};
  const JournalRecovery books = RecoverJournal("");
  if (books.found) gFullCheck = true;
  if (books.completed) NoteRepair(kChangeCompleted);
  ReportIOError(books.code, 10, 10, 1);
  // Copies written beside the files they were to replace, whose change
  // never got as far as its journal: never in place, they go.
  // One look at the directory finds them.
  const auto removeCopies = [](std::string_view prefix) {
    std::vector<std::string> copies;
    for (std::string_view name : {"MOVE.DAT", "OBJECT.LST", "INDEX.DAT", "REMAINDER.DAT", "START.EXE", "ZORVIK.EXE",
                                  "HELP.DOC", "AUTOEXEC.BAT"})
      copies.push_back(NewCopyName(name));
    for (const std::string& copy : NamesPresent(prefix, copies)) RemoveFile(std::string(prefix) + copy);
  };
  if (books.code == 0) removeCopies("");
  // A backup cut short is completed from the books on a diskette still in
  // its drive (a drive not ready is left for the next backup).
  // A diskette another program holds is left to it.
  for (const char* drive : {"A:", "B:"}) {
    if (DiskFree(static_cast<uint8_t>(drive[0] - 'A' + 1)) < 0 || !LockDrive(drive[0])) continue;
    const JournalRecovery diskette = RecoverJournal(drive);
    if (diskette.completed) NoteRepair(kChangeCompleted);
    if (diskette.code == 0) removeCopies(drive);
    UnlockDrive(drive[0]);
  }
  // Empty, as a creation cut short leaves it: never a file that holds
  // data, nor one that cannot be opened.
  const auto empty = [](std::string_view name) {
    const FileProbe probe = ProbeFile(name);
    return probe.present && probe.size == 0;
  };
  if (empty(kIndexFile)) {
    CreateIndexFile();
    NoteRepair(kEmptyIndexFile);
  }
  if (empty(kCategoryFile)) {
    CreateCategoryFile();
    NoteRepair(kEmptyCategoryFile);
  }
  if (empty(kBalanceFile) && RemoveFile(kBalanceFile) == 0) NoteRepair(kEmptyBalanceFile);
}

void RepairTransactionFiles() {
  // The byte comparison of OBJTINDEX.DAT waits for the month sums' count,
  // which makes it on its way; a plan entering MOVE.DAT before that
  // completes it first (StartupPlanCheck).
  const TransactionFilesCheck check =
      gFullCheck ? CheckTransactionFiles(SumsCheck::Full, &gCategoryCompare) : CheckTransactionFiles(SumsCheck::NewMonths);
  gCategoryIndexChecked = gFullCheck;
  gTornTailCut = check.tornTailCut;
  // A part record cut off takes its category byte with it: one repair.
  if (check.tornTailCut) NoteRepair(TornTailCutText());
  else if (check.categoryIndexRebuilt) NoteRepair(CategoryIndexRebuiltText());
}

void CatchUpAndRepairMonthSums() {
  bool complete = false;
  if (CatchUpMonthSums(gFullCheck ? SumsCheck::Full : SumsCheck::NewMonths, &complete, &gCategoryCompare))
    NoteRepair(kMonthSumsRecounted);
  FinishCategoryIndexCheck(gCategoryCompare);
  // OBJTINDEX.DAT judged whole: compared to the end, or written anew. One
  // that could not be read is not known to be in step, and the books are
  // not marked whole on it.
  const bool categoriesJudged = gCategoryCompare.rebuilt || gCategoryCompare.last == 0;
  if (gCategoryCompare.rebuilt && !gTornTailCut) NoteRepair(CategoryIndexRebuiltText());
  if (gCategoryCompare.pending || gCategoryCompare.rebuilt) gCategoryCompare = CategoryCompare{};
  if (gFullCheck && gCategoryIndexChecked && categoriesJudged && complete) NoteBooksChecked();
}

void ShowStartupRepairs() {
  if (gRepairs == 1) ShowUntilKey(gRepairText);
  else if (gRepairs > 1) ShowUntilKey(kBooksRepaired);
  gRepairs = 0;
  gRepairText = {};
}
