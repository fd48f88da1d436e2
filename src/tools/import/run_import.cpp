// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/run_import.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/store/import_undo.h"
#include "core/store/insert_transactions.h"
#include "core/store/month_tables.h"
#include "core/store/plan_files.h"
#include "core/store/store_files.h"
#include "platform/files.h"
#include "tools/common/tool_args.h"
#include "tools/common/tool_books.h"
#include "tools/common/tool_output.h"
#include "tools/common/visual_text.h"
#include "tools/import/import_plan.h"
#include "tools/import/import_profiles.h"
#include "tools/import/index_import.h"
#include "tools/import/plan_matching.h"
#include "tools/import/statement_file.h"
#include "tools/import/statement_text.h"
#include "zorvik_version.h"

namespace {

constexpr const char* kUsage =
    "usage: zorvik-import [options] STATEMENT\n"
    "       zorvik-import --index INDEX [--replace] [options]\n"
    "       zorvik-import --list-profiles\n"
    "       zorvik-import --undo-last [-C DIR]\n"
    "Adds the lines of a bank or credit-card statement (CSV, an .xlsx or .xls\n"
    "workbook, or an HTML table as some banks save it) to the books of a ZORVIK\n"
    "books directory, as the transaction screen saves them; zorvik-export's own\n"
    "CSV imports with no options. A statement whose headings a profile knows needs\n"
    "no options. All lines are checked first: nothing is written unless every line\n"
    "can be added. Lines already in the books are skipped; totals rows are left out.\n"
    "Each line goes in at its date, also into a month before the newest transaction.\n"
    "\n"
    "The statement:\n"
    "  --date-column COL            the date (DD/MM/YYYY, DD/MM/YY or YYYY-MM-DD)\n"
    "  --description-column COL     the description\n"
    "  --amount-column COL          one signed amount (negative = expense), or\n"
    "  --debit-column COL, --credit-column COL   expenses and income apart\n"
    "                               (COL: the column's heading, or its number from 1)\n"
    "  --charge-column COL          the amount charged in shekels (cards; used before\n"
    "                               the amount, which may be in another currency)\n"
    "  --charge-date-column COL     the day a card line is charged: booked then\n"
    "  --currency-column COL        the currency of the amount column\n"
    "  --expenses-positive          in the amount column charges are positive (the\n"
    "                               default for card statements), --expenses-negative not\n"
    "  --totals WORD                a row whose description holds WORD is a total\n"
    "                               (besides סה\"כ, סך הכל, total and dateless rows)\n"
    "  --card-payment TEXT          a line holding TEXT is the bank's debit for a card\n"
    "  --encoding auto|utf-8|windows-1255   (auto: UTF-8 when valid, else Windows-1255)\n"
    "  --separator C                the field separator: , ; | or tab (the one that fits)\n"
    "  --sheet N|NAME               a workbook's sheet (the first)\n"
    "  --skip N                     rows before the header row (found by its headings)\n"
    "  --no-header                  there is no header row (columns by number)\n"
    "  --profile NAME|FILE          these settings from a profile, one a line\n"
    "                               (\"date-column תאריך\"); the command line wins.\n"
    "                               Without it, the profile whose headings the\n"
    "                               statement holds is used\n"
    "  --list-profiles              the profiles and the headings they know\n"
    "Categories:\n"
    "  --rules FILE                 \"if PATTERN\" / \"  category N\" (or \"  skip\") rules,\n"
    "                               first match wins\n"
    "  --default-category N         the category of lines no rule matches (else they\n"
    "                               are listed and nothing is added)\n"

    "The index:\n"
    "  --index FILE                 monthly index changes: month, percent change (or\n"
    "                               the index levels, headed so, for the changes)\n"
    "  --replace                    replace values already entered\n"
    "Always:\n"
    "  --dry-run                    show what would be added; write nothing\n"
    "  --undo-last                  take back the last import, when nothing changed since\n"
    "  -C DIR, --dir DIR            the books directory (ZORVIK_DIR; else here when it\n"
    "                               holds INDEX.DAT; else ~/zorvik)\n"
    "  --date YYYY-MM-DD            today's date (ZORVIK_DATE, today)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (nothing written), 2 a bad command line.\n";

// Usage and Fail return the exit status after printing, so a caller can print and leave in one
// `return`. Usage is for a bad command line or bad settings (2), Fail for work refused or failed
// (1).
int Usage(const std::string& message) {
  std::fprintf(stderr, "zorvik-import: %s (see zorvik-import --help)\n", message.c_str());
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "zorvik-import: %s\n", message.c_str());
  return 1;
}

// Everything a run is asked to do. Profile settings go in first and the command line's over them,
// both through ApplySetting.
struct ImportCommand {
  ToolSettings tool;
  ImportSettings import;
  std::string encodingName = "auto";
  std::string statement, indexFile, rulesFile, profile;
  std::string sheet;
  // Tells a separator that was asked for from the layout's default value; ReadOptions passes 0
  // when none was given.
  bool separatorGiven = false;
  bool replace = false;
  bool dryRun = false;
  bool undoLast = false;
  bool listProfiles = false;
};

// Three digits at most keep atoi from overflowing; "007" is 7, while "0" and numbers above
// kCategoryCount are refused.
bool ParseCategoryNumber(const std::string& text, int& category) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  category = std::atoi(text.c_str());
  return category >= 1 && category <= kCategoryCount;
}

// Both the command line and ApplyProfile ask this, so a new option with a value must stand here as
// well as in ApplySetting. "--heading" and "--about" mean something in profiles only; on the
// command line ApplySetting refuses them as unknown.
bool TakesValue(const std::string& name) {
  for (const char* n : {"--date-column", "--description-column", "--amount-column", "--debit-column",
                        "--credit-column", "--charge-column", "--charge-date-column", "--currency-column",
                        "--totals", "--card-payment", "--sheet", "--encoding", "--separator", "--skip",
                        "--profile", "--rules", "--default-category", "--index", "-C", "--dir", "--date",
                        "--heading", "--about"})
    if (name == n) return true;
  return false;
}

// One setting, from the command line or a profile. False with the error.
bool ApplySetting(ImportCommand& cmd, const std::string& name, const std::string& value, std::string& error) {
  StatementLayout& layout = cmd.import.layout;
  // A later setting replaces an earlier one, which is how the command line wins over a profile.
  // `totals` and `cardPayments` are lists, so there the words of both are kept.
  if (name == "--date-column") layout.date = value;
  else if (name == "--description-column") layout.description = value;
  else if (name == "--amount-column") layout.amount = value;
  else if (name == "--debit-column") layout.debit = value;
  else if (name == "--credit-column") layout.credit = value;
  else if (name == "--charge-column") layout.charge = value;
  else if (name == "--charge-date-column") layout.chargeDate = value;
  else if (name == "--currency-column") layout.currency = value;
  else if (name == "--totals") layout.totals.push_back(value);
  else if (name == "--card-payment") layout.cardPayments.push_back(value);
  else if (name == "--expenses-positive") layout.expensesPositive = 1;
  else if (name == "--expenses-negative") layout.expensesPositive = 0;
  else if (name == "--no-header") layout.header = false;
  else if (name == "--sheet") cmd.sheet = value;
  else if (name == "--list-profiles") cmd.listProfiles = true;
  else if (name == "--encoding") cmd.encodingName = value;
  else if (name == "--rules") cmd.rulesFile = value;
  else if (name == "--profile") cmd.profile = value;
  else if (name == "--index") cmd.indexFile = value;
  else if (name == "--replace") cmd.replace = true;
  else if (name == "--dry-run") cmd.dryRun = true;
  else if (name == "--undo-last") cmd.undoLast = true;
  else if (name == "-C" || name == "--dir") cmd.tool.dir = value;
  else if (name == "--date") cmd.tool.date = value;
  else if (name == "--separator") {
    cmd.separatorGiven = true;
    // The word, a backslash with a t, and a real tab character all mean the tab, since a tab is
    // hard to type in a shell.
    if (value == "tab" || value == "\\t" || value == "\t") layout.separator = '\t';
    else if (value == "," || value == ";" || value == "|") layout.separator = value[0];
    else {
      error = "--separator takes , ; | or tab, not " + value;
      return false;
    }
  } else if (name == "--skip") {
    // At most four digits, so atoi stays in range and the largest skip is 9999. A sign is refused,
    // which keeps negative values free to mean that no skip was given.
    if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos) {
      error = "--skip takes a number of lines, not " + value;
      return false;
    }
    layout.skip = std::atoi(value.c_str());
  } else if (name == "--default-category") {
    if (!ParseCategoryNumber(value, cmd.import.defaultCategory)) {
      error = "--default-category takes a category from 1 to 100, not " + value;
      return false;
    }
  } else {
    error = "unknown argument " + name;
    return false;
  }
  return true;
}

// Turns each line into the option it stands for and hands it to ApplySetting: "date-column תאריך"
// becomes "--date-column" with the value "תאריך". It stops at the first bad line; the settings
// before it have then been applied, so the caller must give up on false.
bool ApplyProfile(ImportCommand& cmd, const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // getline leaves the carriage return of a CRLF file, and the blanks trimmed below do not
    // include it.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const size_t begin = raw.find_first_not_of(" \t");
    if (begin == std::string::npos || raw[begin] == '#') continue;
    const std::string line = raw.substr(begin);
    const size_t blank = line.find_first_of(" \t");
    const std::string name = "--" + line.substr(0, blank);
    std::string value = blank == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", blank));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    const std::string where = cmd.profile + " line " + std::to_string(number) + ": ";
    if (name == "--heading" || name == "--about") continue;  // how the profile is known
    // These choose the kind of run, the books or the day, not how a statement is read. Were they
    // let through, a profile picked by its headings could turn on a replace or a dry run unasked.
    if (name == "--profile" || name == "--index" || name == "--dry-run" || name == "--undo-last" || name == "--replace" || name == "-C" ||
        name == "--dir" || name == "--date" || name == "--list-profiles") {
      error = where + name.substr(2) + " belongs on the command line";
      return false;
    }
    if (TakesValue(name) && value.empty()) {
      error = where + name.substr(2) + " needs a value";
      return false;
    }
    // ApplySetting does not know where a setting came from, so the profile and line are put before
    // its message here.
    if (!ApplySetting(cmd, name, value, error)) {
      error = where + error;
      return false;
    }
  }
  return true;
}

// Counts characters, not bytes: a UTF-8 continuation byte has 10 as its top bits and is passed
// over. "דלק" is six bytes but three characters, so a width of 10 adds seven blanks. Longer text
// is not cut.
std::string Padded(const std::string& utf8, size_t width) {
  size_t characters = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  return characters >= width ? utf8 : utf8 + std::string(width - characters, ' ');
}

// A category without a name, or out of range, is shown by its number alone; the range test must
// come first so that CategoryName is asked only for numbers that exist.
std::string ReportLine(const MoveRecord& r) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", r.category);
  const std::string name =
      r.category >= 1 && r.category <= kCategoryCount && !IsBlankCategoryName(CategoryName(r.category))
          ? LogicalText(NameText(CategoryName(r.category)))
          : "";
  std::string amount = AmountText(ToDouble(r.amount));
  if (amount.size() < 12) amount = std::string(12 - amount.size(), ' ') + amount;
  return "  " + DateText(r.year, r.month, r.day) + "  " + number + " " + Padded(name, 10) + "  " +
         Padded(LogicalText(DescriptionText(r)), 27) + amount + "\n";
}

void PrintErrors(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::fprintf(stderr, "zorvik-import: %s\n", e.c_str());
}

int ImportIndex(const ImportCommand& cmd, const StatementTable& table) {
  CloseToolBooks();  // the month table is in memory
  IndexPlan plan;
  PlanIndexImport(table, cmd.import.layout.skip, cmd.replace, plan);
  if (!plan.errors.empty()) {
    PrintErrors(plan.errors);
    return Fail("nothing was written (" + std::to_string(plan.errors.size()) + " line" +
                (plan.errors.size() == 1 ? "" : "s") + " refused)");
  }
  int changed = 0;
  std::string report;
  for (const IndexChange& c : plan.changes) {
    char line[160];
    const std::string month = MonthText(c.ym.year, c.ym.month);
    const char* from = c.computed ? "  (from the levels)" : "";
    // Zero and same come before the others, as these are the rows WriteIndexChanges passes over.
    // `changed` leaves out the same two, so its count is that of the values written.
    if (c.zero)
      std::snprintf(line, sizeof line, "  %s  %8.4f %%  not stored: the books take 0 for a month not entered\n",
                    month.c_str(), c.percent);
    else if (c.same)
      std::snprintf(line, sizeof line, "  %s  %8.4f %%  (already entered)\n", month.c_str(), c.percent);
    else if (c.old != 0.0)
      std::snprintf(line, sizeof line, "  %s  %8.4f %%  (was %.4f %%)%s\n", month.c_str(), c.percent, c.old, from);
    else
      std::snprintf(line, sizeof line, "  %s  %8.4f %%%s\n", month.c_str(), c.percent, from);
    report += line;
    if (!c.same && !c.zero) ++changed;
  }
  for (const std::string& n : plan.notes) report += "  " + n + "\n";
  std::fputs(report.c_str(), stdout);
  if (cmd.dryRun) {
    std::printf("%d monthly index change%s would be written (dry run: nothing written)\n", changed,
                changed == 1 ? "" : "s");
    return 0;
  }
  if (WriteIndexChanges(plan) != 0) return Fail("INDEX.DAT could not be written; it holds its old values");
  std::printf("%d monthly index change%s written to INDEX.DAT in %s\n", changed, changed == 1 ? "" : "s",
              OpenedBooksDirectory().c_str());
  return 0;
}

int ImportStatement(const ImportCommand& cmd, const StatementTable& table, const std::string& described,
                    const std::string& profile) {
  std::vector<MoveRecord> books;
  std::string error;
  // The result is kept and reported only after CloseToolBooks, so that a failed read closes the
  // books too.
  const bool read = ReadAllTransactions(books, error);
  // The deferred transactions and standing orders, that nothing is booked
  // twice (none when they cannot be read: nothing is then matched).
  int plansFailed = 0;
  std::vector<DeferredRecord> deferred = ReadDeferredFile(&plansFailed);
  std::vector<StandingOrder> orders = ReadStandingFile(&plansFailed);
  if (plansFailed != 0) {
    std::fprintf(stderr, "zorvik-import: the deferred transactions or standing orders could not be read; "
                         "lines are not matched against them\n");
    // Both lists go, also when one of them could be read. With both empty MatchPlans finds nothing
    // and leaves `deferred` as it is, so a list from a failed read is not written back to
    // DEFER.DAT.
    deferred.clear();
    orders.clear();
  }
  CloseToolBooks();  // a dry run has read all it needs
  if (!read) return Fail(error);
  ImportPlan plan;
  // `books` is given so that the plan can mark lines that are there already. Warnings are only
  // printed; a single error ends the import.
  PlanImport(table, cmd.import, books, plan);
  for (const std::string& w : plan.warnings) std::fprintf(stderr, "zorvik-import: %s\n", w.c_str());
  if (!plan.errors.empty()) {
    PrintErrors(plan.errors);
    return Fail("nothing was written (" + std::to_string(plan.errors.size()) + " problem" +
                (plan.errors.size() == 1 ? "" : "s") + ")");
  }

  // Taken before MatchPlans changes `deferred`: comparing the two shows whether DEFER.DAT needs
  // writing, and this copy is what goes back when the insert fails.
  const std::vector<DeferredRecord> deferredBefore = deferred;
  // Positions are counted as if the lines were appended after the present transactions: with 500
  // in the books the first line added gets 500.
  const std::vector<PlanMatch> matches =
      MatchPlans(plan.toAdd, deferred, orders, static_cast<int32_t>(books.size()));
  std::string matched;
  if (!matches.empty()) {
    // The matches hold indexes into `toAdd`, so lines are only marked here and taken out after the
    // loop; erasing at once would shift the later indexes.
    std::vector<bool> dropped(plan.toAdd.size(), false);
    for (const PlanMatch& m : matches) {
      const MoveRecord& r = plan.toAdd[m.line];
      matched += "  matches " + m.what + (m.add ? " (arrives by statement), added: " : ", not added: ") +
                 DateText(r.year, r.month, r.day) + " " + LogicalText(DescriptionText(r)) + " " +
                 AmountText(ToDouble(r.amount)) + "\n";
      if (!m.add) dropped[m.line] = true;
    }
    std::vector<MoveRecord> kept;
    for (size_t i = 0; i < plan.toAdd.size(); ++i)
      if (!dropped[i]) kept.push_back(plan.toAdd[i]);
    plan.toAdd = kept;
  }

  // Put together from the plan before anything is written, so a dry run prints the same report as
  // a real one.
  std::string report;
  report += (plan.ownFormat ? "zorvik-export CSV " : "Statement ") + cmd.statement + " (" + described +
            (profile.empty() ? "" : ", profile " + profile) + "): " + std::to_string(plan.lines.size()) +
            " transaction line" + (plan.lines.size() == 1 ? "" : "s") + "\n";
  // Expenses sum to a negative figure; the sign is turned when the summary is printed. Amounts of
  // 0 go to income.
  double expense = 0.0, income = 0.0;
  for (const MoveRecord& r : plan.toAdd) {
    report += ReportLine(r);
    const double a = ToDouble(r.amount);
    (a < 0.0 ? expense : income) += a;
  }
  int inBooks = 0, pending = 0;
  for (const ImportLine& line : plan.lines) {
    if (!line.inBooks && !line.pending) continue;
    (line.inBooks ? inBooks : pending) += 1;
    report += "  skipped, " + RowPlace(table, line.line) +
              (line.inBooks ? " (already in the books): " : " (entered already as pending): ") +
              DateText(line.record.year, line.record.month, line.record.day) + " " + line.description + " " +
              AmountText(ToDouble(line.record.amount)) + "\n";
  }
  report += matched;
  int totals = 0, skipped = 0;
  // Rows are told apart by the wording of `why`. If the text for totals rows changes where the
  // plan is made, it must change here, or those rows count as left out by skip rules.
  for (const LeftOutRow& row : plan.leftOut) {
    (row.why == "a totals row" ? totals : skipped) += 1;
    report += "  left out, " + RowPlace(table, row.line) + " (" + row.why + "): " + row.text + "\n";
  }
  report += std::to_string(plan.toAdd.size()) + " to add: expenses " + AmountText(-expense) + ", income " +
            AmountText(income) + "; skipped " + std::to_string(inBooks) + " already in the books";
  if (pending > 0) report += ", " + std::to_string(pending) + " entered as pending";
  if (totals + skipped > 0)
    report += "; left out " + std::to_string(totals) + " totals row" + (totals == 1 ? "" : "s") + ", " +
              std::to_string(skipped) + " by skip rules";
  report += "\n";
  std::fputs(report.c_str(), stdout);
  if (cmd.dryRun) {
    std::puts("dry run: nothing written");
    return 0;
  }
  // DEFER.DAT needs no writing here either: MatchPlans changes `deferred` only for a line that is
  // added, and there is none.
  if (plan.toAdd.empty()) {
    std::puts("nothing new to add");
    return 0;
  }
  // The forecasts the statement fulfils are recorded first: a run cut off
  // before the transactions went in leaves them recorded as entered, which
  // the program's next start finds missing and puts back to forecasting
  // (as it does after the import is taken back). Their positions are
  // found again by that check when the insert placed them elsewhere.
  const bool recordPlans = deferred != deferredBefore;
  // With nothing newly recorded the file is not touched. A failed write ends the run here, while
  // MOVE.DAT is still as it was.
  if (recordPlans) {
    BeginStoreOperation();
    const int code = WriteDeferredFile(deferred);
    LeaveStoreOperation();
    if (code != 0) return Fail("DEFER.DAT could not be written: " + IOCodeText(code) + "; nothing was added");
  }
  // Meant to put the old records back into DEFER.DAT when the insert did not go through, so that
  // no forecast counts as entered without its transaction. It does nothing when the file was not
  // written.
  auto forgetPlans = [&] {
    if (!recordPlans) return;
    BeginStoreOperation();
    WriteDeferredFile(deferredBefore);
    LeaveStoreOperation();
  };
  // Read before the insert, which may move the balance; RememberImport gets it so that the undo
  // can restore it. Without a balance record it is given a null pointer instead.
  RemainderRecord before;
  const bool hadBalance = ReadBalanceRecord(before);
  const InsertOutcome inserted = InsertTransactionsAtDate(plan.toAdd);
  if (inserted.status == InsertStatus::NoRoom) {
    forgetPlans();
    return Fail("the disk has no room for a new copy of MOVE.DAT; nothing was added");
  }
  if (inserted.status != InsertStatus::Done) {
    forgetPlans();
    return Fail("the transactions could not be written: " + IOCodeText(inserted.code != 0 ? inserted.code : 101) +
                "; nothing was added");
  }
  // Only a finished insert is remembered, so a failed one does not take the place of the import
  // that --undo-last would take back.
  RememberImport(inserted, hadBalance ? &before : nullptr);
  std::printf("added %zu transaction%s to the books in %s\n", plan.toAdd.size(), plan.toAdd.size() == 1 ? "" : "s",
              OpenedBooksDirectory().c_str());
  if (hadBalance) {
    // A line dated before the balance was entered is already in it.
    std::string outside;
    // `inserted.lines` runs parallel to `toAdd`, one entry a line in the same order, so the list
    // must not be changed between the insert and this loop.
    for (size_t i = 0; i < plan.toAdd.size(); ++i)
      if (!inserted.lines[i].movedBalance) outside += ReportLine(plan.toAdd[i]);
    if (!outside.empty())
      std::printf("not added to the balance (dated before it was entered; correct it with F8 if it lacks them):\n%s",
                  outside.c_str());
  }
  RemainderRecord balance;
  if (ReadBalanceRecord(balance)) std::printf("balance now %s\n", AmountText(ToDouble(balance.balance)).c_str());
  std::puts("zorvik-import --undo-last takes this import back while nothing else changes");
  return 0;
}

// Expects the books to be open for writing, as RunImport has them, and does not close them. Every
// outcome but Done exits with 1 through Fail.
int UndoLast() {
  const UndoOutcome undo = UndoLastImport();
  switch (undo.status) {
    case UndoStatus::Done:
      std::printf("took back the last import from the books in %s: %d transaction%s removed, the balance as before it\n",
                  OpenedBooksDirectory().c_str(), undo.removed, undo.removed == 1 ? "" : "s");
      return 0;
    case UndoStatus::NothingToUndo:
      return Fail("there is no import to take back");
    case UndoStatus::Changed: {
      // The two causes can come together and are then joined by "and". Counts are named only when
      // they differ; a change that leaves the count the same gets the general wording.
      std::string what;
      if (undo.transactionsChanged)
        what = undo.transactionsNow != undo.transactionsAfterImport
                   ? "MOVE.DAT holds " + std::to_string(undo.transactionsNow) + " transactions, " +
                         std::to_string(undo.transactionsAfterImport) + " after the import"
                   : "transactions were changed";
      if (undo.balanceChanged) what += std::string(what.empty() ? "" : " and ") + "the balance was changed";
      return Fail("the books changed since the last import (" + what + "); nothing was taken back");
    }
    case UndoStatus::Failed:
      break;
  }
  return Fail("the import could not be taken back: " + IOCodeText(undo.code) + "; the books are as they were");
}

int ListProfiles() {
  std::vector<std::string> warnings;
  const std::vector<ImportProfile> profiles = LoadProfiles(warnings);
  for (const std::string& w : warnings) std::fprintf(stderr, "zorvik-import: %s\n", w.c_str());
  std::string out = "Profiles (from";
  for (const std::string& f : ProfileFolders()) out += " " + f;
  out += "):\n";
  for (const ImportProfile& p : profiles) {
    out += "  " + p.name + (p.about.empty() ? "" : ": " + p.about) + "\n    headings:";
    for (const std::string& h : p.headings) out += " \"" + h + "\"";
    out += "\n    " + p.path + "\n";
  }
  if (profiles.empty()) out += "  none\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

StatementReadOptions ReadOptions(const ImportCommand& cmd, StatementEncoding encoding) {
  StatementReadOptions options;
  options.encoding = encoding;
  // 0 leaves the choice to the reader, which takes the separator that fits.
  options.separator = cmd.separatorGiven ? cmd.import.layout.separator : 0;
  options.sheet = cmd.sheet;
  return options;
}

// Decides whether the user has described the statement's columns, so that no profile need be
// sought. The charge date and currency columns do not count: with these alone a profile is still
// looked for.
bool NamesColumns(const StatementLayout& layout) {
  return !layout.date.empty() || !layout.description.empty() || !layout.amount.empty() || !layout.debit.empty() ||
         !layout.credit.empty() || !layout.charge.empty();
}

}  // namespace

// The order is fixed: collect the arguments, apply the profile, apply the command line over it,
// read rules and statement, perhaps choose a profile by the headings and read again, and only then
// open the books. Until that last step a failure can simply return, with nothing to close. The
// undo branches off early and opens and closes the books itself.
int RunImport(int argc, char** argv) {
  ImportCommand cmd;
  cmd.tool = ToolSettingsFromEnvironment();
  // Settings are held back, not applied as they come, because the profile must go in first
  // wherever --profile stands on the line.
  std::vector<std::pair<std::string, std::string>> given;
  ToolArgs args;
  args.argc = argc;
  args.argv = argv;
  while (NextArg(args)) {
    const std::string name = args.name;
    if (name == "--help" || name == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (name == "--version") {
      std::puts("zorvik-import (ZORVIK " ZORVIK_VERSION ")");
      return 0;
    }
    if (name.size() > 1 && name[0] == '-') {
      std::string value;
      if (TakesValue(name)) {
        if (!TakeValue(args)) return Usage(args.error);
        value = args.value;
      } else if (HasStrayValue(args)) {
        return Usage(name + " takes no value");
      }
      given.emplace_back(name, value);
      continue;
    }
    if (!cmd.statement.empty()) return Usage("one statement at a time (" + cmd.statement + " and " + name + ")");
    cmd.statement = name;
  }
  std::string error;
  for (const auto& [name, value] : given)
    if (name == "--profile") cmd.profile = value;
  // Answers before the other settings are looked at, so it needs no statement and no books.
  for (const auto& [name, value] : given)
    if (name == "--list-profiles") return ListProfiles();

  // A profile by its name or its file.
  std::vector<std::string> profileWarnings;
  const std::vector<ImportProfile> profiles = LoadProfiles(profileWarnings);
  std::string profileName;
  // `cmd.profile` becomes the path, so that errors from ApplyProfile name the file. `profileName`
  // is for the report.
  auto applyProfile = [&](const ImportProfile& p) {
    cmd.profile = p.path;
    profileName = p.name;
    return ApplyProfile(cmd, p.text, error);
  };
  if (!cmd.profile.empty()) {
    const auto named = std::find_if(profiles.begin(), profiles.end(),
                                    [&](const ImportProfile& p) { return p.name == cmd.profile; });
    // A slash always means a file. Without one a known profile's name goes before a file of that
    // name in the current directory.
    if (named != profiles.end() && cmd.profile.find('/') == std::string::npos) {
      if (!applyProfile(*named)) return Usage(error);
    } else {
      std::string text;
      if (!ReadToolInput(cmd.profile, text, error))
        return Usage(error + " (zorvik-import --list-profiles names the profiles)");
      if (!ApplyProfile(cmd, text, error)) return Usage(error);
    }
  }
  // Applied after the profile, so that the command line wins. A given --profile also sets
  // `cmd.profile` back to what was typed; it is still not empty, so the search by headings below
  // stays off.
  for (const auto& [name, value] : given)
    if (!ApplySetting(cmd, name, value, error)) return Usage(error);
  if (cmd.undoLast) {
    if (!cmd.statement.empty() || !cmd.indexFile.empty() || cmd.dryRun)
      return Usage("--undo-last takes no statement, --index or --dry-run");
    if (!OpenToolBooks(cmd.tool, ToolAccess::Write, error)) return Fail(error);
    const int status = UndoLast();
    CloseToolBooks();
    return status;
  }
  // The two tests are equal when neither was given or both were; exactly one is wanted.
  if (cmd.indexFile.empty() == cmd.statement.empty())
    return Usage(cmd.indexFile.empty() ? "no statement given" : "--index takes the place of a statement");
  StatementEncoding encoding;
  if (!ParseStatementEncoding(cmd.encodingName, encoding))
    return Usage("--encoding takes auto, utf-8 or windows-1255, not " + cmd.encodingName);
  if (cmd.rulesFile.empty() && cmd.indexFile.empty()) {
    // The household's standing rules, when it keeps them in its
    // configuration folder.
    const std::vector<std::string> folders = ProfileFolders();
    // Cutting the nine characters of "/profiles" turns ".../zorvik/profiles" into
    // ".../zorvik/import.rules". With a single folder there is no user's folder to look in. A
    // missing or unreadable file is passed over in silence, since nobody asked for it; one named
    // by --rules must be readable.
    if (folders.size() > 1) {
      const std::string standing = folders[1].substr(0, folders[1].size() - 9) + "/import.rules";  // less "/profiles"
      if (access(standing.c_str(), R_OK) == 0) cmd.rulesFile = standing;
    }
  }
  if (!cmd.rulesFile.empty()) {
    std::string text;
    if (!ReadToolInput(cmd.rulesFile, text, error)) return Usage(error);
    // Decoded like a statement, so rules saved in Windows-1255 still match descriptions in UTF-8.
    // The encoding is found from the rules file itself; --encoding speaks only of the statement.
    std::string utf8, used;
    if (!DecodeStatement(text, StatementEncoding::Detect, utf8, used, error)) return Usage(cmd.rulesFile + ": " + error);
    if (!ParseImportRules(utf8, cmd.import.rules, error)) return Usage(cmd.rulesFile + ": " + error);
  }

  const std::string& input = cmd.indexFile.empty() ? cmd.statement : cmd.indexFile;
  // `bytes` is kept after the first reading because a profile chosen by the headings may change
  // the encoding, separator or sheet and need a second one.
  std::string bytes, described;
  StatementTable table;
  if (!ReadToolInput(input, bytes, error)) return Fail(error);
  if (!ReadStatementTable(bytes, ReadOptions(cmd, encoding), table, described, error))
    return Fail(input + ": " + error + "; nothing was written");

  // No profile named and no columns: the profile whose headings the
  // statement's header row holds.
  if (cmd.indexFile.empty() && cmd.profile.empty() && !NamesColumns(cmd.import.layout) && cmd.import.layout.header &&
      cmd.import.layout.skip < 0) {
    // The scan stops at the first of the top 40 rows that fits a profile, so rows of data below
    // the headings add no further candidates. The pointers lead into `profiles`, which is const
    // and outlives them.
    std::vector<const ImportProfile*> fits;
    for (size_t i = 0; i < table.rows.size() && i < 40; ++i) {
      const std::vector<std::string> headings = RowHeadings(table.rows[i]);
      for (const ImportProfile& p : profiles)
        if (ProfileFits(p, headings) && std::find(fits.begin(), fits.end(), &p) == fits.end()) fits.push_back(&p);
      if (!fits.empty()) break;
    }
    // A profile whose headings hold another's is the closer fit.
    std::vector<const ImportProfile*> closest;
    // With headings {date, amount} and {date, amount, card} both fitting, the first is covered by
    // the second and falls out. The larger size is required, so two profiles with equal headings
    // both stay and the user must choose.
    for (const ImportProfile* p : fits) {
      bool covered = false;
      for (const ImportProfile* q : fits)
        if (q != p && q->headings.size() > p->headings.size() && ProfileFits(*p, q->headings)) covered = true;
      if (!covered) closest.push_back(p);
    }
    if (closest.size() > 1) {
      std::string names;
      for (const ImportProfile* p : closest) names += (names.empty() ? "" : ", ") + p->name;
      return Fail(input + " fits the profiles " + names + ": choose one with --profile NAME");
    }
    if (closest.size() == 1) {
      if (!applyProfile(*closest.front())) return Usage(error);
      for (const auto& [name, value] : given)  // the command line wins
        if (!ApplySetting(cmd, name, value, error)) return Usage(error);
      // The profile may have named another encoding or sheet, so the name is checked and the table
      // read again from the kept bytes.
      if (!ParseStatementEncoding(cmd.encodingName, encoding))
        return Usage("--encoding takes auto, utf-8 or windows-1255, not " + cmd.encodingName);
      if (!ReadStatementTable(bytes, ReadOptions(cmd, encoding), table, described, error))
        return Fail(input + ": " + error + "; nothing was written");
    }
  }

  // A dry run only reads, and may look while the program is open.
  if (!OpenToolBooks(cmd.tool, cmd.dryRun ? ToolAccess::Read : ToolAccess::Write, error)) return Fail(error);
  // Both return an exit status after a failure too, so the books are closed here whichever way the
  // import ended.
  const int status = cmd.indexFile.empty() ? ImportStatement(cmd, table, described, profileName) : ImportIndex(cmd, table);
  CloseToolBooks();
  return status;
}
