#include "platform/terminal/terminal_keys.h"

#include <array>
#include <cstring>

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

constexpr ModifiedCodes kNamedCodes[kNamedKeys] = {
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
    {72, 72, 141, 152},   // Up
    {80, 80, 145, 160},   // Down
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
    {71, 71, 119, 151},   // Home
    {79, 79, 117, 159},   // End
    {73, 73, 132, 153},   // PgUp
    {81, 81, 118, 161},   // PgDn
    {82, 82, 146, 162},   // Ins
    {83, 83, 147, 163},   // Del
    {15, 15, 148, 165},   // Shift+Tab (back tab)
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

// The US keyboard: each row of keys with its first scan code, unshifted and
// shifted.
struct KeyRow {
  const char* plain;
  const char* shifted;
  uint8_t firstScan;
};
constexpr KeyRow kKeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};

constexpr std::array<uint8_t, 128> MakeAsciiScanTable() {
  std::array<uint8_t, 128> t{};
  for (const KeyRow& row : kKeyRows) {
    for (int i = 0; row.plain[i] != 0; ++i) {
      t[static_cast<unsigned char>(row.plain[i])] = static_cast<uint8_t>(row.firstScan + i);
      t[static_cast<unsigned char>(row.shifted[i])] = static_cast<uint8_t>(row.firstScan + i);
    }
  }
  t[' '] = 57;
  t[8] = 14;    // Backspace
  t[9] = 15;    // Tab
  t[13] = 28;   // Enter
  t[27] = 1;    // Esc
  t[10] = 36;   // Ctrl+J
  t[0x7F] = 14;
  // Ctrl+letter: the letter's key.
  for (int c = 1; c <= 26; ++c)
    if (c != 8 && c != 9 && c != 10 && c != 13) t[c] = t['a' + c - 1];
  t[28] = 43;  // Ctrl+backslash
  t[29] = 27;  // Ctrl+]
  t[30] = 7;   // Ctrl+^ (the 6 key)
  t[31] = 12;  // Ctrl+_ (the - key)
  return t;
}
constexpr std::array<uint8_t, 128> kAsciiScan = MakeAsciiScanTable();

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
  uint8_t scan = 0;
  if (character < 0x80) scan = kAsciiScan[character];
  else if (char latin = LatinKeyOfHebrew(character)) scan = kAsciiScan[static_cast<unsigned char>(latin)];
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
    if (b == 0x7F || b == 8) return Key(1, {8, 14});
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

uint8_t ScanCodeOfAscii(uint8_t character) {
  return character < 0x80 ? kAsciiScan[character] : 0;
}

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
    case 8: return {0, 14};     // Alt+Backspace
    case 13: return {0, 28};    // Alt+Enter
    case 9: return {0, 165};    // Alt+Tab
    default: break;
  }
  if (c < 0x20 || c == ' ' || c == 0x7F) return key;
  const uint8_t scan = kAsciiScan[c];
  if (scan >= 2 && scan <= 13) return {0, static_cast<uint8_t>(scan + 118)};  // Alt+1 .. Alt+=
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
  if (n == 1) return moreMayFollow ? Incomplete() : Key(1, {27, 1});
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
    if (n == 2) return moreMayFollow ? Incomplete() : Key(1, {27, 1});
    if (input[2] == '[' || input[2] == 'O') {
      ParsedSequence p = ParseSequence(input.substr(1));
      if (p.status == KeyDecodeStatus::kIncomplete && moreMayFollow) return Incomplete();
      if (p.status == KeyDecodeStatus::kKey) return Key(p.length + 1, KeyOfSequence(p, true));
    }
    return Key(1, {27, 1});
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
      {"kf1", {0, 59}},   {"kf2", {0, 60}},   {"kf3", {0, 61}},   {"kf4", {0, 62}},
      {"kf5", {0, 63}},   {"kf6", {0, 64}},   {"kf7", {0, 65}},   {"kf8", {0, 66}},
      {"kf9", {0, 67}},   {"kf10", {0, 68}},  {"kf11", {0, 133}}, {"kf12", {0, 134}},
      {"kf49", {0, 104}}, {"kf50", {0, 105}}, {"kf51", {0, 106}}, {"kf52", {0, 107}},
      {"kf53", {0, 108}}, {"kf54", {0, 109}}, {"kf55", {0, 110}}, {"kf56", {0, 111}},
      {"kf57", {0, 112}}, {"kf58", {0, 113}},
      {"kcuu1", {0, 72}}, {"kcud1", {0, 80}}, {"kcub1", {0, 75}}, {"kcuf1", {0, 77}},
      {"khome", {0, 71}}, {"kend", {0, 79}},  {"kpp", {0, 73}},   {"knp", {0, 81}},
      {"kich1", {0, 82}}, {"kdch1", {0, 83}}, {"kcbt", {0, 15}},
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
