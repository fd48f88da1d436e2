// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_keys.h"

#include <array>
#include <cstring>

#include "platform/bios_keys.h"
#include "platform/cp862.h"

namespace {

constexpr char kEsc = '\x1b';

// The keys that come as escape sequences, and their BIOS scan codes alone
// and with Shift, Ctrl and Alt (character 0 in every case). On the PC the
// grey cursor keys give the same code with Shift as without.
enum NamedKey : uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kBackTab, kNamedKeys, kNoKey = 0xFF
};

struct ModifiedCodes {
  uint8_t plain, shift, ctrl, alt;
};

constexpr ModifiedCodes FunctionKeyCodes(int n) {
  return {FunctionKey(n), FunctionKey(n, KeyShift::kShift), FunctionKey(n, KeyShift::kCtrl),
          FunctionKey(n, KeyShift::kAlt)};
}

constexpr ModifiedCodes kNamedCodes[kNamedKeys] = {
    FunctionKeyCodes(1),  FunctionKeyCodes(2),  FunctionKeyCodes(3),  FunctionKeyCodes(4),
    FunctionKeyCodes(5),  FunctionKeyCodes(6),  FunctionKeyCodes(7),  FunctionKeyCodes(8),
    FunctionKeyCodes(9),  FunctionKeyCodes(10), FunctionKeyCodes(11), FunctionKeyCodes(12),
    {kKeyUp, kKeyUp, kKeyCtrlUp, kKeyAltUp},
    {kKeyDown, kKeyDown, kKeyCtrlDown, kKeyAltDown},
    {kKeyLeft, kKeyLeft, kKeyCtrlLeft, kKeyAltLeft},
    {kKeyRight, kKeyRight, kKeyCtrlRight, kKeyAltRight},
    {kKeyHome, kKeyHome, kKeyCtrlHome, kKeyAltHome},
    {kKeyEnd, kKeyEnd, kKeyCtrlEnd, kKeyAltEnd},
    {kKeyPgUp, kKeyPgUp, kKeyCtrlPgUp, kKeyAltPgUp},
    {kKeyPgDn, kKeyPgDn, kKeyCtrlPgDn, kKeyAltPgDn},
    {kKeyIns, kKeyIns, kKeyCtrlIns, kKeyAltIns},
    {kKeyDel, kKeyDel, kKeyCtrlDel, kKeyAltDel},
    {kKeyShiftTab, kKeyShiftTab, kKeyCtrlTab, kKeyAltTab},
};

// Modifier bits as xterm encodes them in its parameter (parameter - 1).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

// CSI <number> ~ (and rxvt's $ ^ @ endings): which key the number names.
struct NumberedKey {
  uint8_t number;
  NamedKey key;
};
constexpr NumberedKey kTildeKeys[] = {
    {1, kHome}, {2, kIns},  {3, kDel},  {4, kEnd},  {5, kPgUp}, {6, kPgDn},
    {7, kHome}, {8, kEnd},  {11, kF1},  {12, kF2},  {13, kF3},  {14, kF4},
    {15, kF5},  {17, kF6},  {18, kF7},  {19, kF8},  {20, kF9},  {21, kF10},
    {23, kF11}, {24, kF12},
};

// CSI/SS3 sequences that end in a letter naming the key.
struct LetterKey {
  char final;
  NamedKey key;
  int mods;  // implied modifiers (rxvt's lower-case forms)
};
constexpr LetterKey kCsiLetterKeys[] = {
    {'A', kUp, 0},   {'B', kDown, 0}, {'C', kRight, 0}, {'D', kLeft, 0},
    {'H', kHome, 0}, {'F', kEnd, 0},  {'P', kF1, 0},    {'Q', kF2, 0},
    {'R', kF3, 0},   {'S', kF4, 0},   {'Z', kBackTab, 0},
    // rxvt: Shift+arrows.
    {'a', kUp, kModShift}, {'b', kDown, kModShift},
    {'c', kRight, kModShift}, {'d', kLeft, kModShift},
};
constexpr LetterKey kSs3LetterKeys[] = {
    {'A', kUp, 0},   {'B', kDown, 0}, {'C', kRight, 0}, {'D', kLeft, 0},
    {'H', kHome, 0}, {'F', kEnd, 0},  {'P', kF1, 0},    {'Q', kF2, 0},
    {'R', kF3, 0},   {'S', kF4, 0},
    // rxvt: Ctrl+arrows.
    {'a', kUp, kModCtrl}, {'b', kDown, kModCtrl},
    {'c', kRight, kModCtrl}, {'d', kLeft, kModCtrl},
};

// SS3 forms of the numeric keypad in application mode: the character the
// key carries.
struct KeypadKey {
  char final;
  char character;
};
constexpr KeypadKey kKeypadKeys[] = {
    {'M', '\r'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'},  {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'},
    {'t', '4'},  {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// Linux console: F1..F5 as ESC [ [ A .. ESC [ [ E.
constexpr NamedKey kLinuxFunctionKeys[] = {kF1, kF2, kF3, kF4, kF5};

// The standard Israeli layout: the Latin key of each Hebrew letter
// (CP862 0x80 alef .. 0x9A tav).
constexpr char kHebrewKeys[27] = {
    't', 'c', 'd', 's', 'v', 'u', 'z', 'j', 'y', 'h', 'l', 'f', 'k', 'o',
    'n', 'i', 'b', 'x', 'g', ';', 'p', '.', 'm', 'e', 'r', 'a', ','};

BiosKey NamedKeyCode(NamedKey key, int mods) {
  const ModifiedCodes& c = kNamedCodes[key];
  if (mods & (kModAlt | kModMeta)) return {0, c.alt};
  if (mods & kModCtrl) return {0, c.ctrl};
  if (mods & kModShift) return {0, c.shift};
  return {0, c.plain};
}

KeyDecode Key(int length, BiosKey key) {
  return {KeyDecodeStatus::kKey, length, key};
}
KeyDecode Ignored(int length) {
  return {KeyDecodeStatus::kIgnored, length, {}};
}
KeyDecode Incomplete() {
  return {KeyDecodeStatus::kIncomplete, 0, {}};
}

// A sequence longer than this without its final byte is garbage.
constexpr size_t kMaxSequence = 32;

// A parsed CSI or SS3 sequence: the key it names (or an ordinary key of the
// keypad) and its modifiers, so that an ESC before it can add Alt.
struct ParsedSequence {
  KeyDecodeStatus status = KeyDecodeStatus::kIgnored;
  int length = 0;
  NamedKey named = kNoKey;
  int mods = 0;
  char keypadChar = 0;
};

int ParamValue(std::string_view text) {
  int v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return -1;
    if (v < 10000) v = v * 10 + (ch - '0');
  }
  return v;
}

// Splits "a;b" into at most two numbers (empty = default 1). Sub-parameters
// after ':' are dropped. Returns false for a private-marked sequence.
bool ParseParams(std::string_view params, int& first, int& second) {
  first = 1;
  second = 1;
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return false;
  size_t semi = params.find(';');
  std::string_view a = params.substr(0, semi);
  std::string_view b = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
  if (size_t colon = a.find(':'); colon != std::string_view::npos) a = a.substr(0, colon);
  if (size_t colon = b.find(':'); colon != std::string_view::npos) b = b.substr(0, colon);
  if (size_t semi2 = b.find(';'); semi2 != std::string_view::npos) b = b.substr(0, semi2);
  if (!a.empty()) first = ParamValue(a);
  if (!b.empty()) second = ParamValue(b);
  return first >= 0 && second >= 0;
}

int ModsOf(int param) { return param >= 2 ? param - 1 : 0; }

// input starts with ESC [ or ESC O.
ParsedSequence ParseSequence(std::string_view input) {
  ParsedSequence r;
  const bool ss3 = input[1] == 'O';
  size_t i = 2;
  const size_t n = input.size();
  if (i == n) {
    r.status = KeyDecodeStatus::kIncomplete;
    return r;
  }
  if (!ss3 && input[2] == '[') {  // Linux console F1..F5
    if (n < 4) {
      r.status = KeyDecodeStatus::kIncomplete;
      return r;
    }
    r.length = 4;
    if (input[3] >= 'A' && input[3] <= 'E') {
      r.status = KeyDecodeStatus::kKey;
      r.named = kLinuxFunctionKeys[input[3] - 'A'];
    }
    return r;
  }
  const size_t paramsStart = i;
  while (i < n && input[i] >= 0x30 && input[i] <= 0x3F) ++i;
  const size_t paramsEnd = i;
  // rxvt ends a numbered key with $ (Shift): take it as the final byte.
  bool dollarFinal = !ss3 && i < n && input[i] == '$' && paramsEnd > paramsStart &&
                     input[paramsStart] >= '0' && input[paramsStart] <= '9';
  if (!dollarFinal)
    while (i < n && input[i] >= 0x20 && input[i] <= 0x2F) ++i;
  if (i == n) {
    r.status = n > kMaxSequence ? KeyDecodeStatus::kIgnored : KeyDecodeStatus::kIncomplete;
    r.length = static_cast<int>(n);
    return r;
  }
  const char final = input[i];
  if (!dollarFinal && (final < 0x40 || final > 0x7E)) {
    // A control byte inside the sequence: drop what came before it.
    r.length = static_cast<int>(i);
    return r;
  }
  r.length = static_cast<int>(i + 1);
  if (!dollarFinal && i != paramsEnd) return r;  // intermediates: not a key
  int first = 1, second = 1;
  if (!ParseParams(input.substr(paramsStart, paramsEnd - paramsStart), first, second)) return r;
  const bool hasParams = paramsEnd > paramsStart;

  if (!ss3 && (final == '~' || final == '$' || final == '^' || final == '@')) {
    for (const NumberedKey& k : kTildeKeys) {
      if (k.number != first) continue;
      r.named = k.key;
      if (final == '~') r.mods = ModsOf(second);
      else if (final == '$') r.mods = kModShift;
      else if (final == '^') r.mods = kModCtrl;
      else r.mods = kModCtrl | kModShift;
      r.status = KeyDecodeStatus::kKey;
      return r;
    }
    return r;
  }
  if (ss3) {
    // Old xterm and some others put the modifier straight after SS3.
    const bool twoParams =
        input.substr(paramsStart, paramsEnd - paramsStart).find(';') != std::string_view::npos;
    const int mods = hasParams ? ModsOf(twoParams ? second : first) : 0;
    for (const LetterKey& k : kSs3LetterKeys) {
      if (k.final != final) continue;
      r.named = k.key;
      r.mods = mods | k.mods;
      r.status = KeyDecodeStatus::kKey;
      return r;
    }
    for (const KeypadKey& k : kKeypadKeys) {
      if (k.final != final) continue;
      r.keypadChar = k.character;
      r.status = KeyDecodeStatus::kKey;
      return r;
    }
    return r;
  }
  for (const LetterKey& k : kCsiLetterKeys) {
    if (k.final != final) continue;
    // "CSI 1 ; m X" carries modifiers; other first numbers are not keys.
    if (hasParams && first != 1) return r;
    r.named = k.key;
    r.mods = ModsOf(second) | k.mods;
    r.status = KeyDecodeStatus::kKey;
    return r;
  }
  return r;
}

BiosKey OrdinaryKey(uint8_t character) {
  uint8_t scan = ScanCodeOfAscii(character);
  if (char latin = LatinKeyOfHebrew(character)) scan = ScanCodeOfAscii(static_cast<uint8_t>(latin));
  return {character, scan};
}

BiosKey KeyOfSequence(const ParsedSequence& p, bool alt) {
  if (p.named != kNoKey) return NamedKeyCode(p.named, p.mods | (alt ? kModAlt : 0));
  BiosKey k = OrdinaryKey(static_cast<uint8_t>(p.keypadChar));
  return alt ? AltFormOf(k) : k;
}

// A key that does not start with ESC: a control byte, ASCII or UTF-8.
KeyDecode DecodeOrdinary(std::string_view input, bool moreMayFollow) {
  const uint8_t b = static_cast<uint8_t>(input[0]);
  if (b < 0x80) {
    if (b == 0) return Ignored(1);
    if (b == 0x7F || b == kKeyBackspace) return Key(1, {kKeyBackspace, kScanBackspace});
    return Key(1, OrdinaryKey(b));
  }
  int need = 0;
  if ((b & 0xE0) == 0xC0) need = 2;
  else if ((b & 0xF0) == 0xE0) need = 3;
  else if ((b & 0xF8) == 0xF0) need = 4;
  else return Ignored(1);  // a stray continuation byte or an invalid lead
  // Stop early at a byte that cannot continue the character.
  for (int k = 1; k < need && k < static_cast<int>(input.size()); ++k)
    if ((static_cast<uint8_t>(input[k]) & 0xC0) != 0x80) return Ignored(k);
  if (static_cast<int>(input.size()) < need)
    return moreMayFollow ? Incomplete() : Ignored(static_cast<int>(input.size()));
  size_t i = 0;
  char32_t cp = cp862::DecodeUtf8(input.data(), static_cast<size_t>(need), i);
  if (cp == 0xFFFFFFFF || cp < 0x80) return Ignored(need);
  int byte = cp862::ByteOf(cp);
  if (byte < 0) return Ignored(need);
  return Key(need, OrdinaryKey(static_cast<uint8_t>(byte)));
}

// A terminfo sequence that `input` begins with (longest first), or whether
// `input` is a proper prefix of one.
const KeySequence* MatchExtra(std::string_view input, const std::vector<KeySequence>& extra,
                              bool& prefixOfLonger) {
  const KeySequence* best = nullptr;
  prefixOfLonger = false;
  for (const KeySequence& s : extra) {
    if (s.bytes.size() <= input.size()) {
      if (input.compare(0, s.bytes.size(), s.bytes) == 0 &&
          (best == nullptr || s.bytes.size() > best->bytes.size()))
        best = &s;
    } else if (s.bytes.compare(0, input.size(), input) == 0) {
      prefixOfLonger = true;
    }
  }
  return best;
}

}  // namespace

char LatinKeyOfHebrew(uint8_t cp862Byte) {
  if (cp862Byte < 0x80 || cp862Byte > 0x9A) return 0;
  return kHebrewKeys[cp862Byte - 0x80];
}

BiosKey AltFormOf(BiosKey key) {
  uint8_t c = key.character;
  if (c == 0) return key;
  if (char latin = LatinKeyOfHebrew(c)) c = static_cast<uint8_t>(latin);
  if (c >= 0x80) return key;
  switch (c) {
    case kKeyBackspace: return {0, kKeyAltBackspace};
    case kKeyEnter: return {0, kKeyAltEnter};
    case kKeyTab: return {0, kKeyAltTab};
    default: break;
  }
  if (c < 0x20 || c == ' ' || c == 0x7F) return key;
  const uint8_t scan = ScanCodeOfAscii(c);
  if (scan >= 2 && scan <= 13) return {0, static_cast<uint8_t>(kKeyAlt1 + scan - 2)};  // Alt+1 .. Alt+=
  if (scan != 0) return {0, scan};
  return key;
}

KeyDecode DecodeKey(std::string_view input, bool moreMayFollow,
                    const std::vector<KeySequence>& extra) {
  if (input.empty()) return Incomplete();
  if (input[0] != kEsc) return DecodeOrdinary(input, moreMayFollow);

  if (!extra.empty() && input.size() > 1) {
    bool prefixOfLonger = false;
    const KeySequence* match = MatchExtra(input, extra, prefixOfLonger);
    if (prefixOfLonger && moreMayFollow) return Incomplete();
    if (match != nullptr) return Key(static_cast<int>(match->bytes.size()), match->key);
  }

  const size_t n = input.size();
  if (n == 1) return moreMayFollow ? Incomplete() : Key(1, {kKeyEsc, kScanEsc});
  const char second = input[1];

  if (second == '[' || second == 'O') {
    ParsedSequence p = ParseSequence(input);
    if (p.status == KeyDecodeStatus::kIncomplete) {
      if (moreMayFollow) return Incomplete();
      // Nothing followed: the user pressed Alt+[ or Alt+O.
      if (n == 2) return Key(2, AltFormOf(OrdinaryKey(static_cast<uint8_t>(second))));
      return Ignored(static_cast<int>(n));
    }
    if (p.status == KeyDecodeStatus::kKey) return Key(p.length, KeyOfSequence(p, false));
    return Ignored(p.length);
  }

  if (second == kEsc) {
    // ESC before a whole sequence: Alt with that key (rxvt). Otherwise the
    // first ESC is the Esc key on its own.
    if (n == 2) return moreMayFollow ? Incomplete() : Key(1, {kKeyEsc, kScanEsc});
    if (input[2] == '[' || input[2] == 'O') {
      ParsedSequence p = ParseSequence(input.substr(1));
      if (p.status == KeyDecodeStatus::kIncomplete && moreMayFollow) return Incomplete();
      if (p.status == KeyDecodeStatus::kKey) return Key(p.length + 1, KeyOfSequence(p, true));
    }
    return Key(1, {kKeyEsc, kScanEsc});
  }

  // ESC and an ordinary key: Alt with that key.
  KeyDecode k = DecodeOrdinary(input.substr(1), moreMayFollow);
  if (k.status == KeyDecodeStatus::kIncomplete) return k;
  if (k.status == KeyDecodeStatus::kIgnored) return Ignored(k.length + 1);
  return Key(k.length + 1, AltFormOf(k.key));
}

int DrainKeys(std::string& pending, bool moreMayFollow, const std::vector<KeySequence>& extra,
              std::vector<BiosKey>& keys, int maxKeys) {
  int got = 0;
  size_t pos = 0;
  std::string_view view(pending);
  while (pos < view.size() && got < maxKeys) {
    KeyDecode d = DecodeKey(view.substr(pos), moreMayFollow, extra);
    if (d.status == KeyDecodeStatus::kIncomplete) break;
    pos += static_cast<size_t>(d.length > 0 ? d.length : 1);
    if (d.status == KeyDecodeStatus::kKey) {
      keys.push_back(d.key);
      ++got;
    }
  }
  pending.erase(0, pos);
  return got;
}

std::vector<KeySequence> TerminfoKeySequences(const char* (*lookup)(const char* capName)) {
  struct Cap {
    const char* name;
    BiosKey key;
  };
  static constexpr Cap kCaps[] = {
      {"kf1", {0, FunctionKey(1)}},   {"kf2", {0, FunctionKey(2)}},   {"kf3", {0, FunctionKey(3)}},
      {"kf4", {0, FunctionKey(4)}},   {"kf5", {0, FunctionKey(5)}},   {"kf6", {0, FunctionKey(6)}},
      {"kf7", {0, FunctionKey(7)}},   {"kf8", {0, FunctionKey(8)}},   {"kf9", {0, FunctionKey(9)}},
      {"kf10", {0, FunctionKey(10)}}, {"kf11", {0, FunctionKey(11)}}, {"kf12", {0, FunctionKey(12)}},
      // kf49 .. kf58: Alt+F1 .. Alt+F10.
      {"kf49", {0, FunctionKey(1, KeyShift::kAlt)}},  {"kf50", {0, FunctionKey(2, KeyShift::kAlt)}},
      {"kf51", {0, FunctionKey(3, KeyShift::kAlt)}},  {"kf52", {0, FunctionKey(4, KeyShift::kAlt)}},
      {"kf53", {0, FunctionKey(5, KeyShift::kAlt)}},  {"kf54", {0, FunctionKey(6, KeyShift::kAlt)}},
      {"kf55", {0, FunctionKey(7, KeyShift::kAlt)}},  {"kf56", {0, FunctionKey(8, KeyShift::kAlt)}},
      {"kf57", {0, FunctionKey(9, KeyShift::kAlt)}},  {"kf58", {0, FunctionKey(10, KeyShift::kAlt)}},
      {"kcuu1", {0, kKeyUp}},   {"kcud1", {0, kKeyDown}}, {"kcub1", {0, kKeyLeft}},
      {"kcuf1", {0, kKeyRight}}, {"khome", {0, kKeyHome}}, {"kend", {0, kKeyEnd}},
      {"kpp", {0, kKeyPgUp}},   {"knp", {0, kKeyPgDn}},   {"kich1", {0, kKeyIns}},
      {"kdch1", {0, kKeyDel}},  {"kcbt", {0, kKeyShiftTab}},
  };
  std::vector<KeySequence> out;
  for (const Cap& cap : kCaps) {
    const char* s = lookup(cap.name);
    if (s == nullptr || s[0] != kEsc || s[1] == 0) continue;
    if (std::strlen(s) > kMaxSequence) continue;
    bool seen = false;
    for (const KeySequence& k : out) seen = seen || k.bytes == s;
    if (!seen) out.push_back({s, cap.key});
  }
  return out;
}
