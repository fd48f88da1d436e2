// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's entry, read from the terminfo database by the front end
// itself (terminfo_entry.h): no curses library is loaded for it.
#include "platform/terminal/terminal_terminfo.h"

#include <cstdlib>

#include "platform/terminal/terminfo_entry.h"
#include "platform/terminal/terminfo_params.h"

namespace {

// The entry TerminfoKeySequences looks its keys up in: it takes a plain
// function.
const TerminfoEntry* gKeyEntry = nullptr;

const char* KeyCap(const char* name) {
  return gKeyEntry == nullptr ? nullptr : TerminfoString(*gKeyEntry, name);
}

std::string Param(const std::string& capability, int a, int b = 0) {
  if (capability.empty()) return {};
  return ExpandTerminfoParams(capability, {a, b});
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

TerminfoResult LoadTerminfo(TerminalCaps& caps, std::vector<KeySequence>& keys) {
  const char* term = std::getenv("TERM");
  TerminfoEntry entry;
  // A generic type ("network", "unknown") or a printing terminal is no
  // description of the screen in front of the user.
  if (term == nullptr || !LoadTerminfoEntry(term, entry) || TerminfoFlag(entry, "gn") ||
      TerminfoFlag(entry, "hc")) {
    caps = AnsiTerminalCaps(8);
    keys.clear();
    return TerminfoResult::kUnknown;
  }
  auto Cap = [&entry](const char* name) {
    const char* value = TerminfoString(entry, name);
    return value == nullptr ? std::string() : WithoutPadding(value);
  };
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
  int colours = TerminfoNumber(entry, "colors");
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

  gKeyEntry = &entry;
  keys = TerminfoKeySequences(&KeyCap);
  gKeyEntry = nullptr;
  return TerminfoResult::kLoaded;
}
