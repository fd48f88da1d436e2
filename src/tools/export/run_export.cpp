// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/export/run_export.h"

#include <cstdio>
#include <string>

#include "core/amounts/today.h"
#include "core/store/month_tables.h"
#include "tools/common/tool_args.h"
#include "tools/common/tool_books.h"
#include "tools/common/tool_output.h"
#include "tools/export/export_books.h"
#include "tools/export/export_plans.h"
#include "zorvik_version.h"

namespace {

// Runs the export from command line to written output. Options are parsed and checked against each
// other first, then the books are opened, copied into memory and closed again before a line of
// text is built. The text comes from ExportCsv or ExportJournal, with the planned entries appended
// for hledger, and goes out in one write. A failure at an earlier stage returns before that write,
// so it leaves the output untouched.
constexpr const char* kUsage =
    "usage: zorvik-export [options]\n"
    "Writes the books of a ZORVIK books directory as CSV or as a journal for\n"
    "ledger and hledger. The books are only read; the program may be open on them.\n"
    "\n"
    "  --format csv|ledger|hledger  what to write (csv); hledger adds the deferred\n"
    "                               transactions and standing orders as forecast\n"
    "                               entries (~ DATE), which hledger shows when asked\n"
    "                               to forecast\n"
    "  --from YYYY-MM               first month (the first month of the books)\n"
    "  --to YYYY-MM                 last month (the last month with transactions)\n"
    "  --linked                     csv: add each amount revalued by the index\n"
    "  --linked-to YYYY-MM          the month to revalue to (today's; implies --linked)\n"
    "  -o FILE, --output FILE       write to FILE (standard output)\n"
    "  -C DIR, --dir DIR            the books directory (ZORVIK_DIR; else here when it\n"
    "                               holds INDEX.DAT; else ~/zorvik)\n"
    "  --date YYYY-MM-DD            today's date (ZORVIK_DATE, today)\n"
    "  --help, --version\n"
    "\n"
    "Texts come out as UTF-8 in reading order. Exit status: 0 done, 1 the books\n"
    "could not be read or the output not written, 2 a bad command line.\n";

// Status 2 means a bad command line, which lets a script tell it from the status 1 that Fail
// returns.
int Usage(const std::string& message) {
  std::fprintf(stderr, "zorvik-export: %s (see zorvik-export --help)\n", message.c_str());
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "zorvik-export: %s\n", message.c_str());
  return 1;
}

}  // namespace

int RunExport(int argc, char** argv) {
  ToolSettings settings = ToolSettingsFromEnvironment();
  std::string format = "csv", output;
  ExportRange range;
  bool linked = false;
  YearMonth linkedTo{0, 0};
  ToolArgs args;
  args.argc = argc;
  args.argv = argv;
  while (NextArg(args)) {
    const std::string& o = args.name;
    if (o == "--help" || o == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (o == "--version") {
      std::puts("zorvik-export (ZORVIK " ZORVIK_VERSION ")");
      return 0;
    } else if (o == "--format") {
      if (!TakeValue(args)) return Usage(args.error);
      format = args.value;
      if (format != "csv" && format != "ledger" && format != "hledger")
        return Usage("--format takes csv, ledger or hledger, not " + format);
    } else if (o == "--from" || o == "--to" || o == "--linked-to") {
      // The three month options share one parser; --linked-to also turns the linked column on, so
      // --linked need not stand beside it.
      if (!TakeValue(args)) return Usage(args.error);
      YearMonth ym;
      if (!ParseYearMonth(args.value, ym)) return Usage(o + " takes a month as YYYY-MM, not " + args.value);
      if (o == "--from") range.from = ym;
      else if (o == "--to") range.to = ym;
      else linkedTo = ym, linked = true;
    } else if (o == "--linked") {
      if (HasStrayValue(args)) return Usage("--linked takes no value; --linked-to YYYY-MM names the month");
      linked = true;
    } else if (o == "-o" || o == "--output") {
      if (!TakeValue(args)) return Usage(args.error);
      output = args.value;
    } else if (o == "-C" || o == "--dir") {
      if (!TakeValue(args)) return Usage(args.error);
      settings.dir = args.value;
    } else if (o == "--date") {
      if (!TakeValue(args)) return Usage(args.error);
      settings.date = args.value;
    } else {
      return Usage("unknown argument " + o);
    }
  }
  // Year 0 means the bound was not given, so an open range passes. Months compare as year * 12 +
  // month: 2024-03 is 24291, just above 2024-02 at 24290. Equal bounds export a single month.
  if (range.from.year != 0 && range.to.year != 0 &&
      range.from.year * 12 + range.from.month > range.to.year * 12 + range.to.month)
    return Usage("--from is after --to");
  // Checked after the loop, so the order of --linked and --format on the command line does not
  // matter.
  if (linked && format != "csv") return Usage("--linked goes with --format csv");

  std::string error;
  if (!OpenToolBooks(settings, ToolAccess::Read, error)) return Fail(error);
  BooksSnapshot books;
  const bool read = ReadAllTransactions(books.moves, error);
  // A balance that cannot be read is not an error here: hasBalance stays false and the journal
  // goes out without its opening balance.
  books.hasBalance = read && ReadBalanceRecord(books.balance);
  // hledger's journal also carries what is planned, as forecast entries.
  std::vector<DeferredRecord> deferred;
  std::vector<StandingOrder> orders;
  int plansFailed = 0;
  // The plan files are read while the books are still open, so they belong to the same moment as
  // the transactions.
  if (read && format == "hledger") {
    deferred = ReadDeferredFile(&plansFailed);
    orders = ReadStandingFile(&plansFailed);
  }
  CloseToolBooks();  // all is in memory: the program may write again
  // Reported after the books are closed, so a failed read does not leave them open.
  if (!read) return Fail(error);
  // A journal without some of its forecast entries would forecast wrong.
  if (plansFailed != 0)
    return Fail("the deferred transactions or standing orders (DEFER.DAT, STANDING.DAT) cannot be read: " +
                IOCodeText(plansFailed));
  if (linked) {
    // Year 0 stands for no month named, as with a plain --linked. The month must lie in the month
    // table, because the revaluing factor is worked out up to it.
    if (linkedTo.year == 0) linkedTo = YearMonth{TodayYear(), TodayMonth()};
    if (!IsTableMonth(MonthNumberOf(linkedTo.year, linkedTo.month)))
      return Usage("--linked-to " + MonthText(linkedTo.year, linkedTo.month) + " lies outside the books' months");
  }

  std::string text = format == "csv" ? ExportCsv(books, range, linked, linkedTo) : ExportJournal(books, range);
  // The forecast follows the finished journal and is empty when nothing is planned, so appending
  // it then changes nothing.
  if (format == "hledger") text += ExportPlannedJournal(deferred, orders, {TodayYear(), TodayMonth(), TodayDay()});
  if (!WriteToolOutput(output, text, error)) return Fail(error);
  return 0;
}
