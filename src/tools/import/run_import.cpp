// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/run_import.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/store/append_transactions.h"
#include "core/store/month_tables.h"
#include "tools/common/tool_args.h"
#include "tools/common/tool_books.h"
#include "tools/common/tool_output.h"
#include "tools/common/visual_text.h"
#include "tools/import/import_plan.h"
#include "tools/import/index_import.h"
#include "tools/import/statement_text.h"
#include "zorvik_version.h"

namespace {

constexpr const char* kUsage =
    "usage: zorvik-import [options] STATEMENT.csv\n"
    "       zorvik-import --index INDEX.csv [--replace] [options]\n"
    "Adds the lines of a bank or credit-card statement (CSV) to the books of a\n"
    "ZORVIK books directory, as the transaction screen saves them; zorvik-export's\n"
    "own CSV imports with no options. All lines are checked first: nothing is\n"
    "written unless every line can be added. Lines already in the books are skipped.\n"
    "\n"
    "The statement:\n"
    "  --date-column COL            the date (DD/MM/YYYY, DD/MM/YY or YYYY-MM-DD)\n"
    "  --description-column COL     the description\n"
    "  --amount-column COL          one signed amount (negative = expense), or\n"
    "  --debit-column COL, --credit-column COL   expenses and income apart\n"
    "                               (COL: the column's heading, or its number from 1)\n"
    "  --expenses-positive          in the amount column charges are positive (cards)\n"
    "  --encoding auto|utf-8|windows-1255   (auto: UTF-8 when valid, else Windows-1255)\n"
    "  --separator C                the field separator: , ; or tab (,)\n"
    "  --skip N                     lines before the header row (0)\n"
    "  --no-header                  there is no header row (columns by number)\n"
    "  --profile FILE               these settings from a file, one a line\n"
    "                               (\"date-column תאריך\"); the command line wins\n"
    "Categories:\n"
    "  --rules FILE                 \"if PATTERN\" / \"  category N\" rules, first match wins\n"
    "  --default-category N         the category of lines no rule matches (else they\n"
    "                               are listed and nothing is added)\n"
    "  --allow-repeats              add equal lines of the file each time (else the\n"
    "                               second is skipped as a duplicate)\n"
    "The index:\n"
    "  --index FILE                 monthly index changes: month (YYYY-MM), percent\n"
    "  --replace                    replace values already entered\n"
    "Always:\n"
    "  --dry-run                    show what would be added; write nothing\n"
    "  -C DIR, --dir DIR            the books directory (ZORVIK_DIR; else here when it\n"
    "                               holds INDEX.DAT; else ~/zorvik)\n"
    "  --date YYYY-MM-DD            today's date (ZORVIK_DATE, today)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (nothing written), 2 a bad command line.\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "zorvik-import: %s (see zorvik-import --help)\n", message.c_str());
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "zorvik-import: %s\n", message.c_str());
  return 1;
}

struct ImportCommand {
  ToolSettings tool;
  ImportSettings import;
  std::string encodingName = "auto";
  std::string statement, indexFile, rulesFile, profile;
  bool replace = false;
  bool dryRun = false;
};

bool ParseCategoryNumber(const std::string& text, int& category) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  category = std::atoi(text.c_str());
  return category >= 1 && category <= kCategoryCount;
}

bool TakesValue(const std::string& name) {
  for (const char* n : {"--date-column", "--description-column", "--amount-column", "--debit-column",
                        "--credit-column", "--encoding", "--separator", "--skip", "--profile", "--rules",
                        "--default-category", "--index", "-C", "--dir", "--date"})
    if (name == n) return true;
  return false;
}

// One setting, from the command line or a profile. False with the error.
bool ApplySetting(ImportCommand& cmd, const std::string& name, const std::string& value, std::string& error) {
  StatementLayout& layout = cmd.import.layout;
  if (name == "--date-column") layout.date = value;
  else if (name == "--description-column") layout.description = value;
  else if (name == "--amount-column") layout.amount = value;
  else if (name == "--debit-column") layout.debit = value;
  else if (name == "--credit-column") layout.credit = value;
  else if (name == "--expenses-positive") layout.expensesPositive = true;
  else if (name == "--no-header") layout.header = false;
  else if (name == "--allow-repeats") cmd.import.allowRepeats = true;
  else if (name == "--encoding") cmd.encodingName = value;
  else if (name == "--rules") cmd.rulesFile = value;
  else if (name == "--profile") cmd.profile = value;
  else if (name == "--index") cmd.indexFile = value;
  else if (name == "--replace") cmd.replace = true;
  else if (name == "--dry-run") cmd.dryRun = true;
  else if (name == "-C" || name == "--dir") cmd.tool.dir = value;
  else if (name == "--date") cmd.tool.date = value;
  else if (name == "--separator") {
    if (value == "tab" || value == "\\t" || value == "\t") layout.separator = '\t';
    else if (value == "," || value == ";" || value == "|") layout.separator = value[0];
    else {
      error = "--separator takes , ; | or tab, not " + value;
      return false;
    }
  } else if (name == "--skip") {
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

bool ApplyProfile(ImportCommand& cmd, const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const size_t begin = raw.find_first_not_of(" \t");
    if (begin == std::string::npos || raw[begin] == '#') continue;
    const std::string line = raw.substr(begin);
    const size_t blank = line.find_first_of(" \t");
    const std::string name = "--" + line.substr(0, blank);
    std::string value = blank == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", blank));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    const std::string where = cmd.profile + " line " + std::to_string(number) + ": ";
    if (name == "--profile" || name == "--index" || name == "--dry-run" || name == "--replace" || name == "-C" ||
        name == "--dir" || name == "--date") {
      error = where + name.substr(2) + " belongs on the command line";
      return false;
    }
    if (TakesValue(name) && value.empty()) {
      error = where + name.substr(2) + " needs a value";
      return false;
    }
    if (!ApplySetting(cmd, name, value, error)) {
      error = where + error;
      return false;
    }
  }
  return true;
}

std::string Padded(const std::string& utf8, size_t width) {
  size_t characters = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  return characters >= width ? utf8 : utf8 + std::string(width - characters, ' ');
}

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

int ImportIndex(const ImportCommand& cmd, const std::string& text) {
  CloseToolBooks();  // the month table is in memory
  IndexPlan plan;
  PlanIndexImport(text, cmd.import.layout.separator, cmd.replace, plan);
  if (!plan.errors.empty()) {
    PrintErrors(plan.errors);
    return Fail("nothing was written (" + std::to_string(plan.errors.size()) + " line" +
                (plan.errors.size() == 1 ? "" : "s") + " refused)");
  }
  int changed = 0;
  std::string report;
  for (const IndexChange& c : plan.changes) {
    char line[96];
    if (c.same)
      std::snprintf(line, sizeof line, "  %s  %8.4f %%  (already entered)\n", MonthText(c.ym.year, c.ym.month).c_str(),
                    c.percent);
    else if (c.old != 0.0)
      std::snprintf(line, sizeof line, "  %s  %8.4f %%  (was %.4f %%)\n", MonthText(c.ym.year, c.ym.month).c_str(),
                    c.percent, c.old);
    else
      std::snprintf(line, sizeof line, "  %s  %8.4f %%\n", MonthText(c.ym.year, c.ym.month).c_str(), c.percent);
    report += line;
    if (!c.same) ++changed;
  }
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

int ImportStatement(const ImportCommand& cmd, const std::string& text, const std::string& encoding) {
  std::vector<MoveRecord> books;
  std::string error;
  const bool read = ReadAllTransactions(books, error);
  CloseToolBooks();  // a dry run has read all it needs
  if (!read) return Fail(error);
  ImportPlan plan;
  PlanImport(text, cmd.import, books, plan);
  for (const std::string& w : plan.warnings) std::fprintf(stderr, "zorvik-import: %s\n", w.c_str());
  if (!plan.errors.empty()) {
    PrintErrors(plan.errors);
    return Fail("nothing was written (" + std::to_string(plan.errors.size()) + " problem" +
                (plan.errors.size() == 1 ? "" : "s") + ")");
  }

  std::string report;
  report += (plan.ownFormat ? "zorvik-export CSV " : "Statement ") + cmd.statement + " (" + encoding + "): " +
            std::to_string(plan.lines.size()) + " transaction line" + (plan.lines.size() == 1 ? "" : "s") + "\n";
  double expense = 0.0, income = 0.0;
  for (const MoveRecord& r : plan.toAdd) {
    report += ReportLine(r);
    const double a = ToDouble(r.amount);
    (a < 0.0 ? expense : income) += a;
  }
  int inBooks = 0, repeated = 0;
  for (const ImportLine& line : plan.lines) {
    if (!line.inBooks && !line.repeated) continue;
    (line.inBooks ? inBooks : repeated) += 1;
    report += "  skipped, line " + std::to_string(line.line) + (line.inBooks ? " (already in the books): " : " (repeated in the file): ") +
              DateText(line.record.year, line.record.month, line.record.day) + " " + line.description + " " +
              AmountText(ToDouble(line.record.amount)) + "\n";
  }
  report += std::to_string(plan.toAdd.size()) + " to add: expenses " + AmountText(-expense) + ", income " +
            AmountText(income) + "; skipped " + std::to_string(inBooks) + " already in the books, " +
            std::to_string(repeated) + " repeated\n";
  std::fputs(report.c_str(), stdout);
  if (cmd.dryRun) {
    std::puts("dry run: nothing written");
    return 0;
  }
  if (plan.toAdd.empty()) {
    std::puts("nothing new to add");
    return 0;
  }
  if (const int code = AppendTransactions(plan.toAdd); code != 0)
    return Fail("the transactions could not be written: " + IOResultText(code) + "; nothing was added");
  std::printf("added %zu transaction%s to the books in %s\n", plan.toAdd.size(), plan.toAdd.size() == 1 ? "" : "s",
              OpenedBooksDirectory().c_str());
  RemainderRecord balance;
  if (ReadBalanceRecord(balance)) std::printf("balance now %s\n", AmountText(ToDouble(balance.balance)).c_str());
  return 0;
}

}  // namespace

int RunImport(int argc, char** argv) {
  ImportCommand cmd;
  cmd.tool = ToolSettingsFromEnvironment();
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
  if (!cmd.profile.empty()) {
    std::string text;
    if (!ReadToolInput(cmd.profile, text, error)) return Usage(error);
    if (!ApplyProfile(cmd, text, error)) return Usage(error);
  }
  for (const auto& [name, value] : given)
    if (!ApplySetting(cmd, name, value, error)) return Usage(error);
  if (cmd.indexFile.empty() == cmd.statement.empty())
    return Usage(cmd.indexFile.empty() ? "no statement given" : "--index takes the place of a statement");
  StatementEncoding encoding;
  if (!ParseStatementEncoding(cmd.encodingName, encoding))
    return Usage("--encoding takes auto, utf-8 or windows-1255, not " + cmd.encodingName);
  if (!cmd.rulesFile.empty()) {
    std::string text;
    if (!ReadToolInput(cmd.rulesFile, text, error)) return Usage(error);
    std::string utf8, used;
    if (!DecodeStatement(text, StatementEncoding::Detect, utf8, used, error)) return Usage(cmd.rulesFile + ": " + error);
    if (!ParseImportRules(utf8, cmd.import.rules, error)) return Usage(cmd.rulesFile + ": " + error);
  }

  const std::string& input = cmd.indexFile.empty() ? cmd.statement : cmd.indexFile;
  std::string bytes, text, used;
  if (!ReadToolInput(input, bytes, error)) return Fail(error);
  if (!DecodeStatement(bytes, encoding, text, used, error)) return Fail(input + ": " + error);

  // A dry run only reads, and may look while the program is open.
  if (!OpenToolBooks(cmd.tool, cmd.dryRun ? ToolAccess::Read : ToolAccess::Write, error)) return Fail(error);
  const int status = cmd.indexFile.empty() ? ImportStatement(cmd, text, used) : ImportIndex(cmd, text);
  CloseToolBooks();
  return status;
}
