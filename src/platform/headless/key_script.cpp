// SPDX-License-Identifier: GPL-3.0-or-later
// Key-script parsing.
#include "platform/headless/key_script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/bios_keys.h"
#include "platform/cp862.h"

namespace {

// Turns key-script text into the steps a headless run plays. ParseKeyScript walks the text once
// with a single index, handles white space, comments, braces and quoted text itself, and hands
// other tokens except dump to KeyOfToken in lower case. Keys go through its add lambda, which puts
// them into the open group or makes a step of each; dumps and finished groups are appended
// directly, so steps keep the script's order. Parsing stops at the first error and leaves the
// steps before it in the script. ReadKeyScriptFile only loads the bytes.
struct NamedKey {
  const char* name;
  uint8_t character;
  uint8_t scanCode;
};

// Names must be in lower case, since tokens are lowered before the comparison. Extended keys have
// character 0 and are told apart by the second value alone.
const NamedKey kNamedKeys[] = {
    {"enter", kKeyEnter, kScanEnter}, {"esc", kKeyEsc, kScanEsc}, {"bksp", kKeyBackspace, kScanBackspace},
    {"tab", kKeyTab, kScanTab},       {"space", kKeySpace, kScanSpace},
    {"up", 0, kKeyUp},     {"down", 0, kKeyDown}, {"left", 0, kKeyLeft}, {"right", 0, kKeyRight},
    {"pgup", 0, kKeyPgUp}, {"pgdn", 0, kKeyPgDn}, {"home", 0, kKeyHome}, {"end", 0, kKeyEnd},
    {"ins", 0, kKeyIns},   {"del", 0, kKeyDel},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "f1".."f10" -> 1..10, else 0.
int FunctionNumber(std::string_view s) {
  // The length check allows two digits at most, so n cannot overflow. "f0" and "f11" fail the
  // range check at the end, while "f01" passes as 1.
  if (s.size() < 2 || s.size() > 3 || s[0] != 'f') return 0;
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    n = n * 10 + (s[i] - '0');
  }
  return n >= 1 && n <= 10 ? n : 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Expects a token already in lower case. Tries the plain names, then function keys, then the shift
// prefixes, then hex codes; key is set only when the result is true.
bool KeyOfToken(const std::string& t, ScriptKey& key) {
  for (const NamedKey& k : kNamedKeys)
    if (t == k.name) {
      key = {k.character, k.scanCode};
      return true;
    }
  if (int f = FunctionNumber(t)) {
    key = {0, FunctionKey(f)};
    return true;
  }
  struct Prefix {
    const char* text;
    KeyShift shift;
  };
  for (Prefix p : {Prefix{"shift+", KeyShift::kShift}, Prefix{"ctrl+", KeyShift::kCtrl},
                   Prefix{"alt+", KeyShift::kAlt}}) {
    size_t n = std::strlen(p.text);
    if (t.compare(0, n, p.text) != 0) continue;
    std::string rest = t.substr(n);
    if (int f = FunctionNumber(rest)) {
      key = {0, FunctionKey(f, p.shift)};
      return true;
    }
    if (p.shift == KeyShift::kAlt && rest.size() == 1) {
      char c = rest[0];
      if (c >= 'a' && c <= 'z') {
        key = {0, ScanCodeOfAscii(static_cast<uint8_t>(c))};
        return true;
      }
      if (c >= '1' && c <= '9') {
        // The digits 1 to 9 have consecutive codes, so alt+3 gives kKeyAlt1 + 2. Zero does not fit
        // this sum and has its own case below.
        key = {0, static_cast<uint8_t>(kKeyAlt1 + (c - '1'))};
        return true;
      }
      if (c == '0') {
        key = {0, kKeyAlt0};
        return true;
      }
    }
    // A known prefix with an unusable rest is final, since no later form could match it: "ctrl+a"
    // is an unknown key.
    return false;
  }
  // One or two hex digits, so v stays within 255 and the cast loses nothing: "0x1b" gives 1 * 16 +
  // 11 = 27.
  if (t.size() >= 3 && t.size() <= 4 && t[0] == '0' && t[1] == 'x') {
    int v = 0;
    for (size_t i = 2; i < t.size(); ++i) {
      int d = HexDigit(t[i]);
      if (d < 0) return false;
      v = v * 16 + d;
    }
    key = {static_cast<uint8_t>(v), 0};
    return true;
  }
  return false;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error) {
  script.steps.clear();
  size_t i = 0;
  int line = 1;
  bool inGroup = false;
  ScriptStep group;
  auto fail = [&](int atLine, const std::string& what) {
    error = "key script line " + std::to_string(atLine) + ": " + what;
    return false;
  };
  auto add = [&](const ScriptKey& k, int atLine, const std::string& token) {
    if (inGroup) {
      // Tested before the push, so a group can hold exactly kMaxGroupKeys keys and the next one
      // fails. WaitForKeyHook relies on this when it pushes a whole group into an empty buffer.
      if (static_cast<int>(group.keys.size()) >= kMaxGroupKeys)
        return fail(atLine, "more than " + std::to_string(kMaxGroupKeys) +
                                " keys in one { } group at " + token +
                                " (the keyboard buffer holds " +
                                std::to_string(kMaxGroupKeys) + ")");
      group.keys.push_back(k);
    } else {
      ScriptStep s;
      s.kind = ScriptStepKind::Keys;
      s.keys.push_back(k);
      s.line = atLine;
      script.steps.push_back(s);
    }
    return true;
  };
  while (i < text.size()) {
    char c = text[i];
    // The only place that counts lines. Comments and unclosed texts stop in front of the newline,
    // so each one passes here once.
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '{') {
      if (inGroup) return fail(line, "\"{\" inside a { } group");
      inGroup = true;
      group = ScriptStep{};
      group.line = line;
      ++i;
      continue;
    }
    if (c == '}') {
      if (!inGroup) return fail(line, "\"}\" without \"{\"");
      if (group.keys.empty()) return fail(line, "empty { } group");
      inGroup = false;
      script.steps.push_back(group);
      ++i;
      continue;
    }
    if (c == '"') {
      int startLine = line;
      size_t start = i;
      ++i;
      std::string utf8;
      bool closed = false;
      while (i < text.size()) {
        char d = text[i];
        if (d == '\n') break;
        if (d == '"') {
          closed = true;
          ++i;
          break;
        }
        if (d == '\\') {
          if (i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            utf8.push_back(text[i + 1]);
            i += 2;
            continue;
          }
          // substr clips at the end of the script, so a backslash as its very last character is
          // reported without reading past the text.
          return fail(startLine, "bad escape in text " +
                                     std::string(text.substr(start, i + 2 - start)) +
                                     " (only \\\" and \\\\)");
        }
        utf8.push_back(d);
        ++i;
      }
      std::string token(text.substr(start, i - start));
      if (!closed) return fail(startLine, "text not closed: " + token);
      // Escapes are already undone here. DecodeUtf8 moves k past each character, and each becomes
      // a key with scan code 0. Outside a group each is a step of its own, so "ab" is played over
      // two key waits; an empty text adds nothing.
      size_t k = 0;
      while (k < utf8.size()) {
        char32_t cp = cp862::DecodeUtf8(utf8.data(), utf8.size(), k);
        int b = cp == 0xFFFFFFFF ? -1 : cp862::ByteOf(cp);
        if (b < 0) return fail(startLine, "character not in code page 862 in " + token);
        if (!add(ScriptKey{static_cast<uint8_t>(b), 0}, startLine, token)) return false;
      }
      continue;
    }
    // Braces, quotes and # end a bare token just as white space does, so {enter} needs no spaces.
    // The first character has passed the tests above, so the token is never empty and the loop
    // always advances.
    size_t start = i;
    while (i < text.size() && !IsSpace(text[i]) && text[i] != '{' && text[i] != '}' &&
           text[i] != '"' && text[i] != '#')
      ++i;
    std::string token(text.substr(start, i - start));
    std::string t = Lower(token);
    if (t == "dump") {
      if (inGroup) return fail(line, "dump inside a { } group");
      ScriptStep s;
      s.kind = ScriptStepKind::Dump;
      s.line = line;
      script.steps.push_back(s);
      continue;
    }
    ScriptKey key;
    if (!KeyOfToken(t, key)) return fail(line, "unknown key \"" + token + "\"");
    if (!add(key, line, token)) return false;
  }
  // Names the line where the group was opened, not the last line of the script.
  if (inGroup) return fail(group.line, "\"{\" not closed");
  return true;
}

bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error) {
  FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read key script " + path + ": " + std::strerror(errno);
    return false;
  }
  text.clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  // The error state and errno are taken before fclose, which may change errno. Standard input was
  // not opened here and is left open.
  bool bad = std::ferror(f) != 0;
  int err = errno;
  if (f != stdin) std::fclose(f);
  if (bad) {
    error = "cannot read key script " + path + ": " + std::strerror(err);
    return false;
  }
  return true;
}
