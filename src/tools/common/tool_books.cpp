// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/tool_books.h"

#include <cstdio>
#include <cstdlib>

#include "core/amounts/calendar.h"
#include "core/amounts/format_real.h"
#include "core/amounts/today.h"
#include "core/store/balance.h"
#include "core/store/books_lock.h"
#include "core/store/category_names.h"
#include "core/store/clean_mark.h"
#include "core/store/counted_sums.h"
#include "core/store/index_file.h"
#include "core/store/journal.h"
#include "core/store/month_tables.h"
#include "core/store/store_files.h"
#include "core/store/store_report.h"
#include "core/store/transactions.h"
#include "platform/clock.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/io_error_texts.h"
#include "platform/process.h"
#include "tools/common/visual_text.h"

namespace {

// Opens a books directory for a command-line tool, loads what the tools share and closes it again,
// with helpers that read records and turn codes, dates and amounts to and from text. OpenToolBooks
// finds the directory, sets the date, takes the lock for the access asked and then loads the month
// table and category names. The flags below record which lock was taken, and CloseToolBooks goes
// by them. Failures reach the caller as a reason in words, while the data store's own messages go
// to standard error and are counted.
int storeMessages = 0;
std::string openedDirectory;
bool reading = false;  // the shared operation lock is held
bool writing = false;  // the books lock is held

bool LoadToolBooks(const std::string& dir, std::string& error);

void PrintStoreReport(const StoreReport& report) {
  ++storeMessages;
  const std::string text = LogicalText(report.message == StoreMessage::IOError ? IOErrorLine(report.code)
                                                                               : std::string(StoreMessageText(report.message)));
  std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

ToolSettings ToolSettingsFromEnvironment() {
  ToolSettings s;
  // A variable that is set but empty leaves the setting empty, which counts as not given.
  if (const char* dir = std::getenv("ZORVIK_DIR")) s.dir = dir;
  if (const char* date = std::getenv("ZORVIK_DATE")) s.date = date;
  return s;
}

std::string ToolBooksDirectory(const std::string& given) {
  if (!given.empty()) return given;
  if (HoldsBooks(".")) return ".";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return ".";
  return std::string(home) + "/zorvik";
}

bool HoldsBooks(const std::string& dir) {
  if (!IsDirectory(dir)) return false;
  // The name is matched as the program matches it, in any case.
  const std::string before = BooksDirectory();
  // The lookup works on the process-wide books directory, so that is switched for the question and
  // put back afterwards; otherwise merely asking would move later file access.
  SetBooksDirectory(dir);
  const bool found = !NamesPresent("", {"INDEX.DAT"}).empty();
  SetBooksDirectory(before);
  return found;
}

std::string OpenedBooksDirectory() { return openedDirectory; }

bool OpenToolBooks(const ToolSettings& settings, ToolAccess access, std::string& error) {
  const std::string dir = ToolBooksDirectory(settings.dir);
  if (!IsDirectory(dir)) {
    error = "the books directory " + dir + " does not exist";
    return false;
  }
  // Nothing is locked, and no lock file made, in a directory without books.
  if (!HoldsBooks(dir)) {
    error = "no books in " + dir + " (INDEX.DAT is missing; start the program there once, or name the books with -C)";
    return false;
  }
  openedDirectory = RealPath(dir);
  // When the path cannot be resolved, the directory is named as it was given.
  if (openedDirectory.empty()) openedDirectory = dir;
  // The reporter is in place before the first access to the store, so messages from recovery and
  // loading are printed and counted too.
  InstallToolReporter();
  SetBooksDirectory(dir);
  // The override has to be set before ReadToday, which fixes the date the rest of the run uses. No
  // lock is held yet, so a bad date can return without closing anything.
  if (!settings.date.empty()) {
    int y = 0, m = 0, d = 0;
    if (!ParseIsoDate(settings.date, y, m, d) || !SetDateOverride(y, m, d)) {
      error = "bad date " + settings.date + " (YYYY-MM-DD, 1980 to 2099)";
      return false;
    }
  }
  ReadToday();
  if (access == ToolAccess::Write) {
    if (LockBooks() == BooksLockOutcome::OpenElsewhere) {
      error = "the books in " + dir +
              " are open in another ZORVIK program (or another import); nothing was written: leave it and try again";
      return false;
    }
    TakeCleanMark();
    // Set before recovery is tried, so that CloseToolBooks puts the mark back if recovery or
    // loading fails.
    writing = true;
    // A change cut short is completed first, as the program's start does,
    // so that what the tool reads and writes follows on from it.
    if (const JournalRecovery r = RecoverJournal(""); r.code != 0) {
      error = "a change of the books in " + dir + " was cut short and cannot be completed now (" +
              IOCodeText(r.code) + "); nothing was written";
      CloseToolBooks();
      return false;
    }
  } else {
    // The shared lock comes before the question about the journal; asked the other way round, a
    // change could begin between the answer and the reading.
    BeginBooksSnapshot(true);
    reading = true;
    // A reader does not complete the change itself, as that would write to the books; it refuses
    // and says what to do.
    if (JournalWaiting("")) {
      error = PendingChangeText(dir);
      CloseToolBooks();
      return false;
    }
  }
  if (!LoadToolBooks(dir, error)) {
    CloseToolBooks();
    return false;
  }
  return true;
}

// Clearing both flags makes a second call do nothing, so it does no harm after a failed
// OpenToolBooks that has already closed.
void CloseToolBooks() {
  if (reading) EndBooksSnapshot();
  if (writing) PutCleanMarkBack();
  reading = false;
  writing = false;
}

namespace {

bool LoadToolBooks(const std::string& dir, std::string& error) {
  int looked = 0;  // a file there that cannot be opened is LoadIndexFile's to tell
  if (!DataFileExists(kIndexFile, looked)) {
    error = "no books in " + dir + " (INDEX.DAT is missing; start the program there once)";
    return false;
  }
  StoreOutcome loaded;
  LoadIndexFile(&loaded);
  if (const int code = loaded.code; code != 0) {
    error = "INDEX.DAT cannot be read whole: " + IOCodeText(code);
    return false;
  }
  // Checked before today's month is looked up, because month numbers count from the table's first
  // month.
  if (!MonthTableValid()) {
    error = "INDEX.DAT is damaged (its first month is not a month)";
    return false;
  }
  const int today = TodayMonthNumber();
  // The default ranges and today's figures index the month table, so a date beyond its ends stops
  // the tool here, with the first and last months named.
  if (!IsTableMonth(today)) {
    error = "today's date " + DateText(TodayYear(), TodayMonth(), TodayDay()) + " lies outside the books' months (" +
            MonthText(CalendarYear(0), CalendarMonth(0)) + " to " +
            MonthText(CalendarYear(kLastMonthNumber), CalendarMonth(kLastMonthNumber)) + ")";
    return false;
  }
  ClearCategoryNames();
  // Every name starts out blank, so one that the file does not supply stays blank instead of
  // keeping an earlier value.
  for (int n = 0; n < kCategoryNameCount; ++n) SetCategoryName(n, BlankCategoryName());
  StoreOutcome names;
  LoadCategoryNames(&names);
  if (const int code = names.code; code != 0) {
    error = "OBJECT.LST cannot be read whole: " + IOCodeText(code);
    return false;
  }
  return true;
}

}  // namespace

int TrustOrCountMonthSums() {
  if (CleanMarkVouches()) return 0;
  // Reached only when the mark does not vouch for the books; the count replaces the stored sums in
  // memory and its I/O result goes to the caller.
  return CountMonthSumsInMemory();
}

std::string PendingChangeText(const std::string& dir) {
  return "a change of the books in " + dir +
         " was cut short and waits to be completed (ZORVIK.JNL); start ZORVIK there once to complete it, "
         "then run this again";
}

bool ReadAllTransactions(std::vector<MoveRecord>& moves, std::string& error) {
  moves.clear();
  int code = 0;
  const int32_t n = ReadTransactions(0, kMaxTransactions, moves, &code);
  // Fewer records than the returned count is a failure even with code 0; it is then reported as a
  // read error, so a caller never takes part of the file for the whole.
  if (code != 0 || static_cast<int32_t>(moves.size()) != n) {
    error = "MOVE.DAT cannot be read whole: " + IOCodeText(code != 0 ? code : kReadError);
    return false;
  }
  return true;
}

// Every outcome but Read gives false, so a caller cannot tell a missing balance from an unreadable
// one by the result.
bool ReadBalanceRecord(RemainderRecord& balance) { return ReadBalance(balance) == BalanceRead::Read; }

void InstallToolReporter() { InstallStoreReporter(PrintStoreReport); }

int ToolStoreMessages() { return storeMessages; }

std::string IOCodeText(int code) {
  // A code not listed keeps this general text, and the number added at the end still identifies
  // it.
  const char* text = "input/output error";
  switch (code) {
    case kNoSuchFile: text = "file not found"; break;
    case kNoSuchPath: text = "directory not found"; break;
    case kTooManyOpenFiles: text = "too many open files"; break;
    case kAccessDenied: text = "access denied"; break;
    case kBadHandle: text = "bad file handle"; break;
    case kReadError: text = "read error"; break;
    case kWriteError: text = "write error or disk full"; break;
    case kWriteProtected: text = "write-protected"; break;
    case kNotReady: text = "drive not ready"; break;
    case kHardwareFault: text = "hardware fault"; break;
    default: break;
  }
  return std::string(text) + " (I/O result " + std::to_string(code) + ")";
}

bool ParseIsoDate(const std::string& text, int& year, int& month, int& day) {
  char tail = 0;
  // The length refuses short forms such as "2024-3-5". The extra %c catches trailing text:
  // "2024-3-5xx" has ten characters but converts four items, not three.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3) return false;
  // The three results may already be overwritten when this gives false, so callers should use them
  // only on success.
  return year >= 1 && IsCalendarDay(year, month, day);
}

bool ParseYearMonth(const std::string& text, YearMonth& ym) {
  char tail = 0;
  int y = 0, m = 0;
  if (text.size() != 7 || std::sscanf(text.c_str(), "%4d-%2d%c", &y, &m, &tail) != 2) return false;
  if (y < 1 || m < 1 || m > 12) return false;
  // Unlike ParseIsoDate, this sets the result only once the text has passed every check.
  ym = YearMonth{y, m};
  return true;
}

std::string MonthText(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

std::string DateText(int year, int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string AmountText(double value) {
  std::string text = FormatReal(value, 1, 2);
  // A small negative such as -0.004 can round to "-0.00"; the sign is dropped so that it reads as
  // zero.
  if (text == "-0.00") text = "0.00";
  return text;
}
