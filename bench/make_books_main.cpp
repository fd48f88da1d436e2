// SPDX-License-Identifier: GPL-3.0-or-later
// make-books: writes a household's books of twenty years into a directory,
// for the scale figures, and optionally the same books as a ledger journal.
//
//   make-books [--today YYYY-MM-DD] [--seed N] [--transactions N]
//              [--unstored N] [--journal FILE] DIR
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/amounts/calendar.h"
#include "support/books_generator.h"
#include "support/household_books.h"
#include "tools/common/tool_books.h"
#include "tools/common/tool_output.h"
#include "tools/export/export_books.h"

namespace {

constexpr const char* kUsage =
    "usage: make-books [options] DIR\n"
    "Writes twenty years of a household's books (MOVE.DAT, OBJTINDEX.DAT, INDEX.DAT,\n"
    "OBJECT.LST, OBJECTSUM.DAT, REMAINDER.DAT) into DIR, which is created if missing.\n"
    "  --today YYYY-MM-DD  today's date; the books start 240 months before (2025-06-15)\n"
    "  --seed N            seed of the made-up household (1)\n"
    "  --transactions N    transactions, at most 65535 (65535)\n"
    "  --unstored N        leave the sums of the last N past months unstored, for\n"
    "                      start-up to catch up (0)\n"
    "  --journal FILE      also write the books as a ledger/hledger journal\n";

// The whole text must be one decimal number within low..high: end == text catches text with no
// digits, and *end catches a tail, so "12" passes while "12x" fails. The cast to int loses nothing
// because the callers' bounds fit an int. On failure out keeps its old value.
bool ParseInt(const char* text, long low, long high, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseDate(const char* text, HouseholdSpec& plan) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The extra %c detects trailing text: "2025-06-15" converts three fields and passes,
  // "2025-06-15x" converts four and fails. The widths are maxima, so "2025-6-5" passes too.
  if (std::sscanf(text, "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
  // The month is checked before DaysInMonth is called with it, and plan is written only after the
  // whole date has passed.
  if (y < 1990 || y > 2200 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(m, y)) return false;
  plan.todayYear = y;
  plan.todayMonth = m;
  plan.todayDay = d;
  return true;
}

// Returns the exit status, so that main can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "make-books: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  HouseholdSpec plan;
  std::string dir, journalPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, matches none of the value branches and ends as a
    // bad argument.
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--today" && hasValue) {
      // The ++i in the condition has already moved to the value, so argv[i] in the message names
      // the value and not the option.
      if (!ParseDate(argv[++i], plan)) return Fail(std::string("bad date: ") + argv[i]);
    } else if (arg == "--seed" && hasValue) {
      int seed = 0;
      if (!ParseInt(argv[++i], 0, 2147483647, seed)) return Fail(std::string("bad seed: ") + argv[i]);
      plan.seed = static_cast<uint32_t>(seed);
    } else if (arg == "--transactions" && hasValue) {
      if (!ParseInt(argv[++i], 0, kMaxTransactions, plan.transactions))
        return Fail(std::string("transactions must be 0..65535: ") + argv[i]);
    } else if (arg == "--unstored" && hasValue) {
      if (!ParseInt(argv[++i], 0, kHouseholdMonths, plan.unstoredMonths))
        return Fail(std::string("unstored months must be 0..240: ") + argv[i]);
    } else if (arg == "--journal" && hasValue) {
      journalPath = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && dir.empty()) {
      // Taken only while dir is empty, so a second directory is refused as a bad argument.
      dir = arg;
    } else {
      std::fputs(kUsage, stderr);
      return Fail("bad argument: " + arg);
    }
  }
  if (dir.empty()) {
    std::fputs(kUsage, stderr);
    return Fail("no directory given");
  }
  // The result is ignored because the directory may already exist; the stat below decides whether
  // there is a directory to write into, which also covers a missing parent.
  mkdir(dir.c_str(), 0755);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail("not a directory: " + dir);

  std::string error;
  if (!MakeHouseholdBooks(plan, dir, error)) return Fail(error);

  // What the program would find: each stored month equal to a recount (the
  // unstored ones are left for start-up).
  const YearMonth base = MonthOfNumber(-kHouseholdMonths, YearMonth{plan.todayYear, plan.todayMonth});
  // Counted forward from base: with today in 2025-06 base is 2005-06, so 3 unstored months give
  // number 237, which is 2025-03, and none gives 2025-06 itself.
  const YearMonth firstUnstored = MonthOfNumber(kHouseholdMonths - plan.unstoredMonths, base);
  int faults = 0;
  // Every fault is printed before the run fails, and the failure comes before any journal is
  // written.
  for (const std::string& fault : CheckBooks(dir, firstUnstored.year, firstUnstored.month)) {
    std::fprintf(stderr, "make-books: %s\n", fault.c_str());
    ++faults;
  }
  if (faults > 0) return Fail("the books written are not sound");

  if (!journalPath.empty()) {
    // The journal zorvik-export writes (--format ledger).
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", plan.todayYear, plan.todayMonth, plan.todayDay);
    ToolSettings settings;
    settings.dir = dir;
    settings.date = date;
    BooksSnapshot books;
    std::string why;
    // The transactions are read only if the books opened; either failure leaves its reason in why.
    if (!OpenToolBooks(settings, ToolAccess::Read, why) || !ReadAllTransactions(books.moves, why))
      return Fail("cannot read the books back from " + dir + ": " + why);
    // The balance is read while the books are still open; the export afterwards works from the
    // snapshot alone.
    books.hasBalance = ReadBalanceRecord(books.balance);
    CloseToolBooks();
    if (!WriteToolOutput(journalPath, ExportJournal(books, ExportRange{}), why)) return Fail(why);
  }
  // The transaction count comes from the size of MOVE.DAT on disk, not from the number asked for.
  std::printf("%s: %d transactions, %04d-%02d to %04d-%02d-%02d, %d categories, %d months unstored\n",
              dir.c_str(), static_cast<int>(ReadFileOrEmpty(dir + "/MOVE.DAT").size() / kMoveRecordSize),
              base.year, base.month, plan.todayYear, plan.todayMonth, plan.todayDay, kHouseholdCategories,
              plan.unstoredMonths);
  return 0;
}
