// SPDX-License-Identifier: GPL-3.0-or-later
// The common start and end of both programs.
#include "programs/common/run_program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/program_exec.h"
#include "platform/terminal/terminal_front_end.h"
#include "platform/video.h"
#include "programs/common/key_test.h"
#include "programs/common/program_options.h"
#include "programs/common/user_config.h"
#include "zorvik_version.h"

namespace {

constexpr int kUsageStatus = 2;

std::string Absolute(const std::string& path, const std::string& base) {
  if (path.empty() || path[0] == '/') return path;
  return base + "/" + path;
}

int Usage(const char* programName, const std::string& message) {
  std::fprintf(stderr, "%s: %s (see %s --help)\n", programName, message.c_str(), programName);
  return kUsageStatus;
}

}  // namespace

int RunProgram(int argc, char** argv, const char* programName, int (*programMain)()) {
  ProgramOptions o;
  std::string error;
  if (!ParseProgramOptions(argc, argv, programName, o, error)) return Usage(programName, error);
  if (o.help) {
    std::fputs(UsageText(programName).c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::puts("ZORVIK " ZORVIK_VERSION);
    return 0;
  }

  const std::string start = CurrentDirectory();
  const std::string books = RealPath(Absolute(o.dir.empty() ? "." : o.dir, start));
  if (!IsDirectory(books))
    return Usage(programName, "the books directory " + o.dir + " does not exist");
  if (!EnterDirectory(books, error))
    return Usage(programName, "cannot enter the books directory " + books + ": " + error);
  // The drives: the command line or the environment, else the user's
  // settings file, else folders in the books.
  UserConfig config;
  if (o.driveA.empty() || o.driveB.empty()) config = LoadUserConfig();
  for (const std::string& warning : config.warnings)
    std::fprintf(stderr, "%s: %s (ignored)\n", programName, warning.c_str());
  const auto drive = [&](const std::string& given, const std::string& configured, const char* folder) {
    if (!given.empty()) return Absolute(given, start);
    if (!configured.empty()) return configured;
    return books + "/" + folder;
  };
  std::string driveA = drive(o.driveA, config.driveA, "A");
  std::string driveB = drive(o.driveB, config.driveB, "B");
  std::string printer = o.printer;
  if (!printer.empty() && printer[0] != '|' && printer != "off") printer = Absolute(printer, start);

  // The headless script is read before anything is set up.
  KeyScript script;
  if (!o.keys.empty()) {
    std::string text;
    std::string keysPath = o.keys == "-" ? o.keys : Absolute(o.keys, start);
    if (!ReadKeyScriptFile(keysPath, text, error) || !ParseKeyScript(text, script, error)) {
      std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
      return kUsageStatus;
    }
  }

  SetBooksDirectory(books);
  SetDriveDirectory('A', driveA);
  SetDriveDirectory('B', driveB);
  SetPrinterTarget(printer);
  if (!o.date.empty()) SetDateOverride(o.year, o.month, o.day);
  SetMonochromeAdapter(o.mono);
  ResetVideo();

  // Settings are handed to child programs through the environment, with the
  // paths made absolute so that they hold in the child's directory.
  SetEnvironment("ZORVIK_DIR", books);
  SetEnvironment("ZORVIK_DRIVE_A", driveA);
  SetEnvironment("ZORVIK_DRIVE_B", driveB);
  SetEnvironment("ZORVIK_PRINTER", printer);
  SetEnvironment("ZORVIK_DATE", o.date);
  SetEnvironment("ZORVIK_MONO", o.mono ? "1" : "");

  InstallTerminationSignals();
  if (!o.keys.empty()) {
    HeadlessOptions h;
    h.screenFile = Absolute(o.screen, start);
    h.attrs = o.attrs;
    h.dumpDelays = o.dumpDelays;
    if (!StartHeadless(script, h, error)) {
      std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
      return kUsageStatus;
    }
  } else if (!InstallTerminalFrontEnd()) {
    // Say which of the two it is: a smaller terminal is no reason, it gets
    // a notice until it is enlarged.
    if (!StandardStreamsAreTerminal()) {
      std::fprintf(stderr,
                   "%s: standard input and output must be a terminal (or give --keys SCRIPT "
                   "for a headless run)\n",
                   programName);
    } else {
      const char* term = std::getenv("TERM");
      std::fprintf(stderr,
                   "%s: the terminal type TERM=%s cannot place the cursor; set TERM to the "
                   "type of your terminal, for instance TERM=xterm-256color\n",
                   programName, term != nullptr ? term : "");
    }
    return 1;
  }
  int code = o.keytest ? RunKeyTest() : programMain();
  if (!LastExecFailure().empty()) {
    // START could not run the program: say why below the shell's prompt
    // rather than end without a word.
    RestoreTerminal();
    std::fprintf(stderr, "%s: %s\n", programName, LastExecFailure().c_str());
  }
  PlatformExit(code);
}
