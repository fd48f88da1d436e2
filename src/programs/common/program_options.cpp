// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing the command line and the environment.
#include "programs/common/program_options.h"

#include <cstdlib>
#include <cstring>

#include "platform/clock.h"

namespace {

// Fills ProgramOptions in two passes, the ZORVIK_* variables first and argv after them, so that an
// option overwrites what the environment set. ParseDate, ParseFlag and CheckPrinter judge single
// values, while takesValue and noValue settle whether an option has the value it needs. The first
// error ends the parse with its text in error and o partly filled, so o is to be used only after
// true. Rules that join several options are checked once all of argv is read.
bool ParseDate(const std::string& text, ProgramOptions& o) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // The digits are checked first because atoi would also take forms such as "+5" or " 5".
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  int y = std::atoi(text.substr(0, 4).c_str());
  int m = std::atoi(text.substr(5, 2).c_str());
  int d = std::atoi(text.substr(8, 2).c_str());
  // Nothing is stored before this test, so a refused date leaves year, month and day as they were.
  if (!IsValidDate(y, m, d)) return false;
  o.year = y;
  o.month = m;
  o.day = d;
  return true;
}

// ZORVIK_MONO: 1/yes/true/on or 0/no/false/off.
bool ParseFlag(const std::string& text, bool& value) {
  // The comparison ignores case, so "Yes" and "YES" both count. A word in neither list returns
  // false and leaves value as it was.
  std::string t;
  for (char c : text) t.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  if (t == "1" || t == "yes" || t == "true" || t == "on") value = true;
  else if (t == "0" || t == "no" || t == "false" || t == "off") value = false;
  else return false;
  return true;
}

// Looks at the form only: an empty target and a bare "|", a pipe without its command, are refused.
bool CheckPrinter(const std::string& p) { return !p.empty() && p != "|"; }

// A variable set to nothing counts as not set. RunProgram hands "" to SetEnvironment for settings
// that are off or not given, and a child program then reads them as absent.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

bool ParseProgramOptions(int argc, char** argv, const char* programName, ProgramOptions& o,
                         std::string& error) {
  o = ProgramOptions{};
  // Under another program name --keytest falls through to the unknown option error.
  bool isZorvik = std::strcmp(programName, "zorvik") == 0;
  if (const char* v = Env("ZORVIK_DIR")) o.dir = v;
  if (const char* v = Env("ZORVIK_DATE")) {
    o.date = v;
    // A bad variable ends the parse here, even when a --date in argv would have replaced it.
    if (!ParseDate(o.date, o)) {
      error = "ZORVIK_DATE=" + o.date + " is not a date YYYY-MM-DD between 1980 and 2099";
      return false;
    }
  }
  if (const char* v = Env("ZORVIK_PRINTER")) {
    o.printer = v;
    if (!CheckPrinter(o.printer)) {
      error = "ZORVIK_PRINTER=" + o.printer + " names no command";
      return false;
    }
  }
  if (const char* v = Env("ZORVIK_DRIVE_A")) o.driveA = v;
  if (const char* v = Env("ZORVIK_DRIVE_B")) o.driveB = v;
  if (const char* v = Env("ZORVIK_MONO")) {
    if (!ParseFlag(v, o.mono)) {
      error = std::string("ZORVIK_MONO=") + v + " is neither 1 nor 0";
      return false;
    }
  }

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string name = arg, value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      // The first '=' splits a long option, so the value may hold more of them: "--printer=|a=b"
      // gives "--printer" and "|a=b".
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
    } else if (arg.rfind("-C", 0) == 0 && arg.size() > 2) {
      // A value may be joined to -C: "-C/books" gives "/books". An '=' has no special meaning here
      // and would become part of the value.
      name = "-C";
      value = arg.substr(2);
      hasValue = true;
    }
    // Stores the option's value in `into`, from behind the '=' or else from the next argument. The
    // ++i consumes that argument, so the loop does not meet it again as an option. It is taken as
    // it stands, dash or not, which lets "--keys -" through. An empty value is refused either way.
    auto takesValue = [&](std::string& into) {
      if (!hasValue) {
        if (i + 1 >= argc) {
          error = "option " + name + " needs a value";
          return false;
        }
        value = argv[++i];
      }
      if (value.empty()) {
        error = "option " + name + " needs a value";
        return false;
      }
      into = value;
      return true;
    };
    // For switches: "--mono=1" is an error and not another way to write "--mono".
    auto noValue = [&]() {
      if (hasValue) {
        error = "option " + name + " takes no value";
        return false;
      }
      return true;
    };
    if (name == "-C" || name == "--dir") {
      if (!takesValue(o.dir)) return false;
    } else if (name == "--date") {
      if (!takesValue(o.date)) return false;
      // A good date also replaces the year, month and day that ZORVIK_DATE may have set, which
      // keeps them in step with o.date.
      if (!ParseDate(o.date, o)) {
        error = "--date " + o.date + " is not a date YYYY-MM-DD between 1980 and 2099";
        return false;
      }
    } else if (name == "--printer") {
      if (!takesValue(o.printer)) return false;
      if (!CheckPrinter(o.printer)) {
        error = "--printer " + o.printer + " names no command";
        return false;
      }
    } else if (name == "--drive-a") {
      if (!takesValue(o.driveA)) return false;
    } else if (name == "--drive-b") {
      if (!takesValue(o.driveB)) return false;
    } else if (name == "--mono") {
      if (!noValue()) return false;
      o.mono = true;
    } else if (name == "--keys") {
      if (!takesValue(o.keys)) return false;
    } else if (name == "--screen") {
      if (!takesValue(o.screen)) return false;
    } else if (name == "--attrs") {
      if (!noValue()) return false;
      o.attrs = true;
    } else if (name == "--dump-delays") {
      if (!noValue()) return false;
      o.dumpDelays = true;
    } else if (name == "--keytest" && isZorvik) {
      if (!noValue()) return false;
      o.keytest = true;
    } else if (name == "--help" || name == "-h") {
      // Only noted here. Parsing goes on, and a bad option later in argv still makes the call
      // fail, so RunProgram then prints the error and not the help.
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (!name.empty() && name[0] == '-' && name != "-") {
      error = "unknown option " + name;
      return false;
    } else {
      // Reached by words without a leading dash, by a lone "-" and by an empty argument.
      error = "unexpected argument " + arg + " (the program takes options only)";
      return false;
    }
  }
  // Tested after the loop so that --screen may stand before --keys. One option is named even when
  // several are given: --screen with --attrs reports --screen.
  if (o.keys.empty()) {
    const char* headlessOnly = !o.screen.empty() ? "--screen"
                               : o.attrs         ? "--attrs"
                               : o.dumpDelays    ? "--dump-delays"
                                                 : nullptr;
    if (headlessOnly) {
      error = std::string(headlessOnly) + " is for headless runs and needs --keys";
      return false;
    }
  }
  if (o.keytest && !o.keys.empty()) {
    error = "--keytest shows the keys of a terminal and cannot run with --keys";
    return false;
  }
  return true;
}

std::string UsageText(const char* programName) {
  std::string p = programName;
  // Both programs share this text. The name picks the description and adds --keytest for zorvik
  // alone, matching what the parser accepts; a new option has to be entered in both places.
  std::string text =
      "Usage: " + p + " [OPTION]...\n" +
      (p == "zorvik" ? "ZORVIK household book-keeping.\n"
                     : "START: shows the title and runs ZORVIK.EXE from the books directory.\n") +
      "\n"
      "  -C DIR, --dir DIR        work in DIR, the books directory        [ZORVIK_DIR]\n"
      "                           (default: the current directory)\n"
      "  --date YYYY-MM-DD        the date the program takes as today     [ZORVIK_DATE]\n"
      "  --printer PATH           LPT1 appends to the file PATH           [ZORVIK_PRINTER]\n"
      "  --printer '|COMMAND'     LPT1 pipes to a shell command\n"
      "  --printer off            no printer (never ready)\n"
      "                           (default: LPT1.PRN in the books directory)\n"
      "  --drive-a DIR            the directory standing for drive A:     [ZORVIK_DRIVE_A]\n"
      "  --drive-b DIR            the directory standing for drive B:     [ZORVIK_DRIVE_B]\n"
      "                           (default: A and B in the books directory)\n"
      "  --mono                   a monochrome display (video mode 7)     [ZORVIK_MONO=1]\n"
      "  --keys FILE              headless run: keys from a key script (- = standard input)\n"
      "  --screen FILE            headless run: write screen dumps to FILE\n"
      "  --attrs                  headless run: add the attribute bytes to each dump\n"
      "  --dump-delays            headless run: dump the screen at each delay of 100 ms or more\n";
  if (p == "zorvik")
    text += "  --keytest                show the BIOS code of each key pressed (Esc twice ends)\n";
  // The status 2 named here is kUsageStatus in run_program.cpp; the two must stay equal.
  text +=
      "  --help                   show this help and exit\n"
      "  --version                show the version and exit\n"
      "\n"
      "The command line wins over the environment. A headless run ends with the\n"
      "program's exit status, 3 when the key script runs out (or after 10 minutes\n"
      "of virtual time without a key read), 2 for a bad command line or key script.\n";
  return text;
}
