// Kept apart from the rest of the front end: <term.h> defines macros named
// after every capability (lines, columns, bell, ...).
#include "platform/terminal/terminal_terminfo.h"

#include <curses.h>
#include <term.h>

// Capability macros of <term.h> that clash with member names below.
#undef bell

namespace {

const char* StringCap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
  return s;
}

std::string Cap(const char* name) {
  const char* s = StringCap(name);
  return s == nullptr ? std::string() : WithoutPadding(s);
}

std::string Param(const std::string& capability, int a, int b = 0) {
  if (capability.empty()) return {};
  const char* s = tiparm(capability.c_str(), a, b);
  return s == nullptr ? std::string() : std::string(s);
}

}  // namespace

std::string WithoutPadding(const char* capability) {
  std::string out;
  for (const char* p = capability; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != 0 && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

TerminfoResult LoadTerminfo(int fd, TerminalCaps& caps, std::vector<KeySequence>& keys) {
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) {
    caps = AnsiTerminalCaps(8);
    keys.clear();
    return TerminfoResult::kUnknown;
  }
  const std::string cup = Cap("cup");
  if (cup.empty()) return TerminfoResult::kUnsuitable;

  caps = TerminalCaps{};
  caps.normal = Cap("sgr0");
  caps.bold = Cap("bold");
  caps.blink = Cap("blink");
  caps.underline = Cap("smul");
  caps.reverse = Cap("rev");
  caps.hideCursor = Cap("civis");
  caps.showCursor = Cap("cnorm");
  caps.clear = Cap("clear");
  caps.enterScreen = Cap("smcup");
  caps.leaveScreen = Cap("rmcup");
  caps.noAutoWrap = Cap("rmam");
  caps.autoWrap = Cap("smam");
  caps.bell = Cap("bel");
  if (caps.bell.empty()) caps.bell.push_back('\a');  // assigning "\a" trips a false -Wrestrict of GCC 12 at -O3
  if (caps.clear.empty()) caps.clear = Param(cup, 0, 0) + Cap("ed");

  const std::string setaf = Cap("setaf");
  const std::string setab = Cap("setab");
  int colours = tigetnum("colors");
  if (colours < 8 || setaf.empty() || setab.empty()) colours = 0;
  caps.colours = colours;
  for (int i = 0; i < 8 && colours >= 8; ++i) {
    caps.foreground[static_cast<size_t>(i)] = Param(setaf, i);
    caps.background[static_cast<size_t>(i)] = Param(setab, i);
  }
  for (int i = 8; i < 16 && colours >= 16; ++i)
    caps.foreground[static_cast<size_t>(i)] = Param(setaf, i);

  caps.cursorAt.resize(kTerminalCells);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      caps.cursorAt[static_cast<size_t>(r * 80 + c)] = WithoutPadding(Param(cup, r, c).c_str());

  keys = TerminfoKeySequences(&StringCap);
  return TerminfoResult::kLoaded;
}
