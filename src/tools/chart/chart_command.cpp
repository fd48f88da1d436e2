// SPDX-License-Identifier: GPL-3.0-or-later
// zorvik-chart: command line, reading the books, writing the picture.
#include "tools/chart/chart_command.h"


#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/books_lock.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/journal.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_file.h"
#include "platform/file_probe.h"
#include "tools/chart/chart_csv.h"
#include "tools/chart/chart_draw.h"
#include "tools/chart/chart_series.h"
#include "tools/common/tool_books.h"
#include "zorvik_version.h"

namespace {

// Turns a command line into a chart of the books: the arguments become a ChartOptions, the books
// are loaded and counted into a ChartData, and that becomes a picture or CSV text to be written
// out. Parsing and reading each return an exit status, or -1 to go on, so the caller passes on
// whatever is 0 or more. The output name and the date are checked before the books directory is
// touched. Loading and counting happen inside the books snapshot, drawing and writing after it.
constexpr const char* kUsage =
    "Usage: zorvik-chart KIND [options] -o FILE.pdf|FILE.png|FILE.svg\n"
    "       zorvik-chart KIND [options] --data [-o FILE.csv]\n"
    "Draws a chart of ZORVIK's books (read only; the program may be open on them).\n"
    "\n"
    "Kinds:\n"
    "  months            expenses and incomes of each month as bars, the balance as a line\n"
    "  years             the same by year, with the year's index change\n"
    "  categories        each category's expenses and incomes over the range, largest first\n"
    "  category N        one category's months (N = 1..100)\n"
    "  index             the price index: its level and the monthly change\n"
    "\n"
    "Options:\n"
    "  --from YYYY-MM    first month (default: the books' first month)\n"
    "  --to YYYY-MM      last month (default: this month; for the index, last month)\n"
    "  --linked [YYYY-MM]  amounts index-linked to the prices of a month (default this month)\n"
    "  --both            nominal and index-linked figures together\n"
    "  --forecast        months: the months after this one from the standing orders and\n"
    "                    the deferred transactions still to come, drawn apart as a forecast\n"
    "                    (default --to: 12 months ahead)\n"
    "  -o, --output FILE the picture; its extension chooses PDF (A4 landscape), PNG or SVG\n"
    "  --data            the plotted series as CSV (to standard output without -o)\n"
    "  -C DIR, --dir DIR the books directory                                   [ZORVIK_DIR]\n"
    "                    (default: here when it holds INDEX.DAT, else ~/zorvik)\n"
    "  --date YYYY-MM-DD the date taken as today (default: today)               [ZORVIK_DATE]\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done; 1 the books could not be read or the output not written;\n"
    "2 a bad command line, a range outside the books, or nothing to draw.\n";

struct ChartOptions {
  ChartRequest request;
  bool haveKind = false;
  // Kept as typed until the books are loaded: a bare year is accepted only for the years chart,
  // whose name may follow these options on the command line, and the month numbers are counted
  // from the books' base month.
  std::string fromText, toText;
  bool data = false;
  std::string output;
  std::string dir;
  std::string date;
};

// Returns the exit status for a bad command line, so that a caller can report and leave in one
// return statement.
int UsageError(std::FILE* err, const std::string& message) {
  std::fprintf(err, "zorvik-chart: %s (try --help)\n", message.c_str());
  return 2;
}

bool ParseNumber(const std::string& text, int& value) {
  // At most six digits, so atoi cannot overflow an int. Signs and blanks are refused below, and
  // value is left alone on failure.
  if (text.empty() || text.size() > 6) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  value = std::atoi(text.c_str());
  return true;
}

// YYYY-MM, or with yearOnly also YYYY (January, or December as the end).
bool ParseMonth(const std::string& text, YearMonth& ym, bool yearOnly, bool end) {
  int year = 0, month = 0;
  // With yearOnly, "2024" becomes 2024-01 as the start of a range and 2024-12 as its end, so that
  // the whole year is covered.
  if (yearOnly && text.size() == 4 && ParseNumber(text, year)) {
    ym = YearMonth{year, end ? 12 : 1};
    return true;
  }
  // The month needs both its digits: "2024-03" passes, while "2024-3" has only six characters and
  // is refused.
  if (text.size() != 7 || text[4] != '-') return false;
  if (!ParseNumber(text.substr(0, 4), year) || !ParseNumber(text.substr(5, 2), month)) return false;
  if (month < 1 || month > 12) return false;
  ym = YearMonth{year, month};
  return true;
}

// Lets --linked look at the next argument without consuming it, since its month may be left out.
bool IsMonthText(const std::string& text) {
  YearMonth ym;
  return ParseMonth(text, ym, false, false);
}

// The value of an option given as "--opt VALUE" or "--opt=VALUE".
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name, std::string& value) {
  const std::string& a = args[i];
  // The "=" is part of the comparison, so a longer option that merely starts with the same name
  // does not match. "--output=" succeeds with an empty value, which the caller has to refuse where
  // it needs one.
  if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0) {
    value = a.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= args.size()) return false;
  // Moves the caller's index onto the value, so that its loop does not read the value again as an
  // argument.
  value = args[++i];
  return true;
}

// Returns -1 to go on, otherwise the exit status.
int ParseArguments(const std::vector<std::string>& args, ChartOptions& o, std::FILE* out, std::FILE* err) {
  // The environment is read before the arguments, so that -C and --date replace what it gives.
  if (const char* v = std::getenv("ZORVIK_DIR")) o.dir = v;
  if (const char* v = std::getenv("ZORVIK_DATE")) o.date = v;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Matches the bare name or the name followed by "=", so "--fromage" is not taken for "--from".
    auto is = [&a](const char* name) { return a == name || a.rfind(std::string(name) + "=", 0) == 0; };
    std::string value;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, out);
      return 0;
    } else if (a == "--version") {
      std::fputs("zorvik-chart " ZORVIK_VERSION "\n", out);
      return 0;
    } else if (is("--from") || is("--to")) {
      // The condition above has let through only --from and --to, so the prefix is enough to tell
      // them apart.
      const bool from = a.rfind("--from", 0) == 0;
      if (!TakeValue(args, i, from ? "--from" : "--to", value) || value.empty())
        return UsageError(err, std::string(from ? "--from" : "--to") + " needs a month YYYY-MM");
      (from ? o.fromText : o.toText) = value;
    } else if (a == "--linked" || a.rfind("--linked=", 0) == 0) {
      // --both wins in either order: a --linked after it may still set the target month but does
      // not narrow the chart to linked figures.
      if (o.request.linking != ChartLinking::Both) o.request.linking = ChartLinking::Linked;
      // "--linked=" has nine characters, so "--linked=2024-03" leaves "2024-03". In the separate
      // form the next argument is taken only if it reads as a month; in "--linked months" the
      // chart's name stays for the next round. With no month, linkTarget keeps its default.
      if (a.size() > 9) value = a.substr(9);
      else if (i + 1 < args.size() && IsMonthText(args[i + 1])) value = args[++i];
      if (!value.empty() && !ParseMonth(value, o.request.linkTarget, false, false))
        return UsageError(err, "--linked takes a month YYYY-MM, not " + value);
    } else if (a == "--both") {
      o.request.linking = ChartLinking::Both;
    } else if (a == "--forecast") {
      o.request.forecast = true;
    } else if (a == "--data") {
      o.data = true;
    } else if (a == "-o" || is("--output")) {
      if (a == "-o") {
        if (i + 1 >= args.size()) return UsageError(err, "-o needs a file name");
        value = args[++i];
      } else if (!TakeValue(args, i, "--output", value)) {
        return UsageError(err, "--output needs a file name");
      }
      // Catches an empty separate argument as well as "--output=".
      if (value.empty()) return UsageError(err, "-o needs a file name");
      o.output = value;
    } else if (a == "-C" || is("--dir")) {
      if (a == "-C") {
        if (i + 1 >= args.size()) return UsageError(err, "-C needs a directory");
        value = args[++i];
      } else if (!TakeValue(args, i, "--dir", value)) {
        return UsageError(err, "--dir needs a directory");
      }
      if (value.empty()) return UsageError(err, "-C needs a directory");
      o.dir = value;
    } else if (is("--date")) {
      if (!TakeValue(args, i, "--date", value)) return UsageError(err, "--date needs a date YYYY-MM-DD");
      // Stored unchecked; RunChartCommand checks it together with a date that came from
      // ZORVIK_DATE.
      o.date = value;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not come here: it counts as a chart name and is refused below.
      return UsageError(err, "unknown option " + a);
    } else if (!o.haveKind) {
      o.haveKind = true;
      if (a == "months") o.request.kind = ChartKind::Months;
      else if (a == "years") o.request.kind = ChartKind::Years;
      else if (a == "categories") o.request.kind = ChartKind::Categories;
      else if (a == "index") o.request.kind = ChartKind::Index;
      else if (a == "category") {
        o.request.kind = ChartKind::Category;
        if (i + 1 >= args.size() || !ParseNumber(args[i + 1], o.request.category))
          return UsageError(err, "category needs its number, 1 to 100");
        // Steps onto the number before the range check, whose message prints args[i], and keeps
        // the loop from reading it as a second chart.
        ++i;
        if (o.request.category < 1 || o.request.category > 100)
          return UsageError(err, "category " + args[i] + ": a category is a number from 1 to 100");
      } else {
        return UsageError(err, "unknown chart " + a + "; one of months, years, categories, category N, index");
      }
    } else {
      return UsageError(err, "one chart at a time, not also " + a);
    }
  }
  // These checks wait until the loop is done because options and the chart's name may come in any
  // order.
  if (!o.haveKind) return UsageError(err, "which chart? months, years, categories, category N or index");
  if (o.request.forecast && o.request.kind != ChartKind::Months)
    return UsageError(err, "--forecast goes with the months chart only");
  if (!o.data && o.output.empty()) return UsageError(err, "name the picture with -o FILE.pdf, .png or .svg");
  return -1;
}

// Compares without regard to case, so "Report.PDF" ends with ".pdf". The suffix itself must be
// given in lower case. The cast matters because tolower is undefined for negative char values,
// which bytes of a UTF-8 name can be.
bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + k])) != suffix[k]) return false;
  return true;
}

// Loads the month table and the category names of the books directory, and
// the month sums that can be trusted.
bool LoadBooks(const ChartOptions& o, std::FILE* err) {
  const std::string dir = o.dir.empty() ? "." : o.dir;
  // What the store reports is printed, and counted for the exit status.
  InstallToolReporter();
  if (!ProbeFile(kIndexFile).present) {
    std::fprintf(err, "zorvik-chart: no books in %s (INDEX.DAT is missing; name the directory with -C)\n",
                 dir.c_str());
    return false;
  }
  // A change still waiting in the journal ends the run here, before any table is loaded.
  if (JournalWaiting("")) {
    std::fprintf(err, "zorvik-chart: %s\n", PendingChangeText(dir).c_str());
    return false;
  }
  ClearCategoryNames();
  StoreOutcome names;
  LoadCategoryNames(&names);
  int code = names.code;
  StoreOutcome index;
  const int32_t months = LoadIndexFile(&index);
  // When both loads fail, the index file's code replaces that of the names.
  if (index.code != 0) code = index.code;
  // Tested before the code, so a short or invalid month table is reported as damage and not as an
  // I/O error.
  if (months < kIndexRecordCount || !MonthTableValid()) {
    std::fprintf(err, "zorvik-chart: %s/INDEX.DAT is damaged (%d of 241 months read)\n", dir.c_str(),
                 static_cast<int>(months));
    return false;
  }
  // The stored month sums are drawn only when the mark of books left whole
  // vouches for the files as they are; otherwise they are counted from
  // MOVE.DAT (in memory: nothing is written).
  if (code == 0) code = TrustOrCountMonthSums();
  if (code != 0) {
    std::fprintf(err, "zorvik-chart: cannot read the books in %s (I/O error %d)\n", dir.c_str(), code);
    return false;
  }
  return true;
}

// Loads the books, checks the range and counts the chart. Returns -1 to go
// on, otherwise the exit status.
int ReadTheBooks(ChartOptions& o, ChartData& data, std::FILE* err) {
  if (!LoadBooks(o, err)) return 1;

  const YearMonth base = BaseMonth();
  const bool years = o.request.kind == ChartKind::Years;
  YearMonth ym;
  if (!o.fromText.empty()) {
    if (!ParseMonth(o.fromText, ym, years, false)) return UsageError(err, "--from takes a month YYYY-MM");
    o.request.from = MonthNumberOf(ym.year, ym.month, base);
    if (o.request.from == -1) o.request.from = -2;  // -1 means "the default"
  }
  if (!o.toText.empty()) {
    if (!ParseMonth(o.toText, ym, years, true)) return UsageError(err, "--to takes a month YYYY-MM");
    o.request.to = MonthNumberOf(ym.year, ym.month, base);
    if (o.request.to == -1) o.request.to = -2;
  }
  // An empty text means that the range can be drawn; otherwise it is the reason to print.
  if (const std::string why = CheckRange(o.request); !why.empty()) {
    std::fprintf(err, "zorvik-chart: %s\n", why.c_str());
    return 2;
  }

  // Counted here because the caller ends the snapshot as soon as this function returns.
  data = CountChart(o.request);
  return -1;
}

}  // namespace

// The order of the steps matters: the date is settled before today is read, the directory is set
// before the snapshot begins, and the snapshot ends before anything is drawn. A failure at one
// step returns at once, so no output is written for it.
int RunChartCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  ChartOptions o;
  int status = ParseArguments(args, o, out, err);
  if (status >= 0) return status;

  ChartFormat format = ChartFormat::Pdf;
  // "-o -" sends CSV to standard output. For a picture the name "-" already fails the extension
  // check below.
  const bool toStdout = o.output.empty() || o.output == "-";
  if (!o.data) {
    if (EndsWith(o.output, ".pdf")) format = ChartFormat::Pdf;
    else if (EndsWith(o.output, ".png")) format = ChartFormat::Png;
    else if (EndsWith(o.output, ".svg")) format = ChartFormat::Svg;
    else return UsageError(err, "the picture's name must end in .pdf, .png or .svg: " + o.output);
    if (toStdout) return UsageError(err, "name the picture with -o FILE.pdf, .png or .svg");
  }

  if (!o.date.empty()) {
    int y = 0, m = 0, d = 0;
    // Evaluated from left to right: the length and dashes make the substr positions valid, and y,
    // m and d are filled before IsValidDate sees them.
    if (o.date.size() != 10 || o.date[4] != '-' || o.date[7] != '-' || !ParseNumber(o.date.substr(0, 4), y) ||
        !ParseNumber(o.date.substr(5, 2), m) || !ParseNumber(o.date.substr(8, 2), d) || !IsValidDate(y, m, d))
      return UsageError(err, "--date takes a date YYYY-MM-DD, not " + o.date);
    // Must come before ReadToday(), which settles the date that the run takes as today.
    SetDateOverride(y, m, d);
  }
  ReadToday();

  // A directory without books is not locked (and gets no lock file).
  o.dir = ToolBooksDirectory(o.dir);
  if (!HoldsBooks(o.dir)) {
    std::fprintf(err, "zorvik-chart: no books in %s (INDEX.DAT is missing; name the directory with -C)\n",
                 o.dir.c_str());
    return 1;
  }
  // The books are read under the shared operation lock, so that what is
  // read is never half of an operation of ZORVIK's; the picture is drawn
  // and written after it is dropped.
  ChartData data;
  // LoadBooks probes INDEX.DAT by its bare name, so the directory has to be set before the books
  // are read.
  SetBooksDirectory(o.dir);
  BeginBooksSnapshot(true);
  // The count of store messages before reading; a higher count afterwards means that something was
  // reported even if no call returned an error.
  const int reportedBefore = ToolStoreMessages();
  status = ReadTheBooks(o, data, err);
  // Ended before the status is looked at, so that the failing paths drop the lock too.
  EndBooksSnapshot();
  if (status >= 0) return status;
  if (data.ioResult != 0 || ToolStoreMessages() != reportedBefore) {
    std::fprintf(err, "zorvik-chart: cannot read the books: I/O error %d\n", data.ioResult);
    return 1;
  }
  if (!HasFigures(data)) {
    // A range such as "2024-01..2024-12" takes 16 characters and the closing null.
    char range[32];
    std::snprintf(range, sizeof range, "%04d-%02d..%04d-%02d", data.first.year, data.first.month, data.last.year,
                  data.last.month);
    if (o.request.kind == ChartKind::Category)
      std::fprintf(err, "zorvik-chart: category %d has nothing to draw in %s\n", o.request.category, range);
    else
      std::fprintf(err, "zorvik-chart: nothing to draw in %s\n", range);
    return 2;
  }

  std::string result;
  if (o.data) {
    result = ChartCsv(data);
  } else {
    ChartPicture picture = DrawChart(data, format);
    if (!picture.ok) {
      std::fprintf(err, "zorvik-chart: cannot draw the chart: %s\n", picture.error.c_str());
      return 1;
    }
    // A warning, such as a character missing from the fonts, does not change the exit status.
    if (!picture.warning.empty()) std::fprintf(err, "zorvik-chart: warning: %s\n", picture.warning.c_str());
    result = std::move(picture.bytes);
  }

  if (toStdout) {
    // The flush brings out errors that buffered output would otherwise show only after success was
    // returned.
    if (std::fwrite(result.data(), 1, result.size(), out) != result.size() || std::fflush(out) != 0) {
      std::fprintf(err, "zorvik-chart: cannot write standard output: %s\n", std::strerror(errno));
      return 1;
    }
    return 0;
  }
  std::string error;
  if (!WriteHostFile(o.output, result, error)) {
    std::fprintf(err, "zorvik-chart: cannot write %s: %s\n", o.output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
