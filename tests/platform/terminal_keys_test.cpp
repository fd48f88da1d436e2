// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front end's key decoding: byte sequences of each terminal
// family to BIOS key codes, the lone Esc, sequences split across reads,
// UTF-8 and the Hebrew keyboard layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"

namespace {

// Feeds byte strings to the key decoder and compares the resulting character and scan code pairs
// with expected BIOS keys. DecodeKey looks at the start of a buffer and answers with a key, a
// request to wait or a sequence to ignore, plus the number of bytes used; its flag says whether
// more bytes may still come. DrainKeys repeats this over a pending buffer, which FeedReads fills
// piece by piece like successive reads. Sequences from a terminal's own description are turned
// into a list by TerminfoKeySequences and passed in as extra.
struct KeyCase {
  const char* family;
  const char* name;
  // A std::string rather than a pointer, because ExpectOneKey compares its size with the decoded
  // length.
  std::string bytes;
  BiosKey key;
};

// A key without a character has character 0 and is told apart by its scan code alone, so Ext(72)
// is Up.
BiosKey Ext(uint8_t scan) { return {0, scan}; }

std::string Describe(const std::string& bytes) {
  std::string out;
  // The unsigned type makes 0xd7 read as 215; as a signed char it would be negative and fall below
  // 0x20.
  for (unsigned char c : bytes) {
    if (c == 0x1b) out += "ESC ";
    else if (c < 0x20 || c >= 0x7f) out += "\\x" + std::to_string(c) + " ";
    else out += static_cast<char>(c);
  }
  return out;
}

// Decodes a whole complete sequence: it must be exactly one key.
void ExpectOneKey(const KeyCase& c) {
  SCOPED_TRACE(std::string(c.family) + " " + c.name + ": " + Describe(c.bytes));
  // A complete sequence must give the same key either way: it must not wait when more may follow,
  // nor change when nothing does.
  for (bool more : {true, false}) {
    KeyDecode d = DecodeKey(c.bytes, more);
    // A fatal failure leaves only this helper, so the caller's loop still tries the remaining
    // cases.
    ASSERT_EQ(d.status, KeyDecodeStatus::kKey) << "moreMayFollow " << more;
    EXPECT_EQ(d.length, static_cast<int>(c.bytes.size()));
    EXPECT_EQ(d.key.character, c.key.character);
    EXPECT_EQ(d.key.scanCode, c.key.scanCode);
  }
}

// Built on the first call and shared afterwards. The parameter after the semicolon is 1 plus
// modifier bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 7 is 1 + 2 + 4, Ctrl with Alt, and Alt wins:
// F1 gives 104. For F1 to F10 the expected codes are the plain code plus 25 for Shift, 35 for Ctrl
// and 45 for Alt, so F5 goes from 63 to 108 with Alt.
const std::vector<KeyCase>& TerminalFamilyCases() {
  // Entries such as "\x1b" "1" are split in two because a hex escape takes every hex digit that
  // follows it, and the 1 would become part of the escape.
  static const std::vector<KeyCase> cases = {
      // xterm and kin (also what tmux and screen pass on), normal keypad mode
      {"xterm", "F1", "\x1bOP", Ext(59)},
      {"xterm", "F2", "\x1bOQ", Ext(60)},
      {"xterm", "F3", "\x1bOR", Ext(61)},
      {"xterm", "F4", "\x1bOS", Ext(62)},
      {"xterm", "F5", "\x1b[15~", Ext(63)},
      {"xterm", "F6", "\x1b[17~", Ext(64)},
      {"xterm", "F7", "\x1b[18~", Ext(65)},
      {"xterm", "F8", "\x1b[19~", Ext(66)},
      {"xterm", "F9", "\x1b[20~", Ext(67)},
      {"xterm", "F10", "\x1b[21~", Ext(68)},
      {"xterm", "Alt+F1", "\x1b[1;3P", Ext(104)},
      {"xterm", "Alt+F2", "\x1b[1;3Q", Ext(105)},
      {"xterm", "Alt+F5", "\x1b[15;3~", Ext(108)},
      {"xterm", "Alt+F10", "\x1b[21;3~", Ext(113)},
      {"xterm", "Shift+F1", "\x1b[1;2P", Ext(84)},
      {"xterm", "Ctrl+F1", "\x1b[1;5P", Ext(94)},
      {"xterm", "Ctrl+Alt+F1 counts as Alt", "\x1b[1;7P", Ext(104)},
      {"xterm", "Meta+F1 counts as Alt", "\x1b[1;9P", Ext(104)},
      {"xterm", "Up", "\x1b[A", Ext(72)},
      {"xterm", "Down", "\x1b[B", Ext(80)},
      {"xterm", "Right", "\x1b[C", Ext(77)},
      {"xterm", "Left", "\x1b[D", Ext(75)},
      {"xterm", "Up (application mode)", "\x1bOA", Ext(72)},
      {"xterm", "Down (application mode)", "\x1bOB", Ext(80)},
      {"xterm", "Right (application mode)", "\x1bOC", Ext(77)},
      {"xterm", "Left (application mode)", "\x1bOD", Ext(75)},
      {"xterm", "Shift+Up", "\x1b[1;2A", Ext(72)},
      {"xterm", "Ctrl+Left", "\x1b[1;5D", Ext(115)},
      {"xterm", "Ctrl+Right", "\x1b[1;5C", Ext(116)},
      {"xterm", "Alt+Down", "\x1b[1;3B", Ext(160)},
      {"xterm", "Home", "\x1b[H", Ext(71)},
      {"xterm", "End", "\x1b[F", Ext(79)},
      {"xterm", "Home (application mode)", "\x1bOH", Ext(71)},
      {"xterm", "End (application mode)", "\x1bOF", Ext(79)},
      {"xterm", "Ctrl+Home", "\x1b[1;5H", Ext(119)},
      {"xterm", "Ctrl+End", "\x1b[1;5F", Ext(117)},
      {"xterm", "PgUp", "\x1b[5~", Ext(73)},
      {"xterm", "PgDn", "\x1b[6~", Ext(81)},
      {"xterm", "Ctrl+PgUp", "\x1b[5;5~", Ext(132)},
      {"xterm", "Ctrl+PgDn", "\x1b[6;5~", Ext(118)},
      {"xterm", "Ins", "\x1b[2~", Ext(82)},
      {"xterm", "Del", "\x1b[3~", Ext(83)},
      {"xterm", "Shift+Tab", "\x1b[Z", Ext(15)},
      {"xterm", "F11", "\x1b[23~", Ext(133)},
      {"xterm", "F12", "\x1b[24~", Ext(134)},
      {"xterm", "keypad Enter", "\x1bOM", {13, 28}},
      {"xterm", "keypad 7", "\x1bOw", {'7', 8}},
      {"old xterm", "Alt+F1 with the modifier after SS3", "\x1bO3P", Ext(104)},
      {"old xterm", "Ctrl+F2 as SS3 1;5Q", "\x1bO1;5Q", Ext(95)},
      // vt220-style keypad: xterm in that mode, PuTTY, tmux-256color, screen
      {"vt220", "Home", "\x1b[1~", Ext(71)},
      {"vt220", "End", "\x1b[4~", Ext(79)},
      {"vt220", "Alt+Del", "\x1b[3;3~", Ext(163)},
      {"putty", "F1", "\x1b[11~", Ext(59)},
      {"putty", "F4", "\x1b[14~", Ext(62)},
      // Linux console
      {"linux", "F1", "\x1b[[A", Ext(59)},
      {"linux", "F2", "\x1b[[B", Ext(60)},
      {"linux", "F3", "\x1b[[C", Ext(61)},
      {"linux", "F4", "\x1b[[D", Ext(62)},
      {"linux", "F5", "\x1b[[E", Ext(63)},
      {"linux", "F6", "\x1b[17~", Ext(64)},
      {"linux", "F10", "\x1b[21~", Ext(68)},
      {"linux", "Home", "\x1b[1~", Ext(71)},
      {"linux", "Ins", "\x1b[2~", Ext(82)},
      {"linux", "Del", "\x1b[3~", Ext(83)},
      {"linux", "End", "\x1b[4~", Ext(79)},
      {"linux", "PgUp", "\x1b[5~", Ext(73)},
      {"linux", "PgDn", "\x1b[6~", Ext(81)},
      {"linux", "Up", "\x1b[A", Ext(72)},
      // rxvt
      {"rxvt", "F1", "\x1b[11~", Ext(59)},
      {"rxvt", "Home", "\x1b[7~", Ext(71)},
      {"rxvt", "End", "\x1b[8~", Ext(79)},
      {"rxvt", "Alt+F1 (ESC before the sequence)", "\x1b\x1b[11~", Ext(104)},
      {"rxvt", "Alt+Up (ESC before the sequence)", "\x1b\x1b[A", Ext(152)},
      {"rxvt", "Shift+F1", "\x1b[11$", Ext(84)},
      {"rxvt", "Ctrl+F1", "\x1b[11^", Ext(94)},
      {"rxvt", "Ctrl+Shift+F1 counts as Ctrl", "\x1b[11@", Ext(94)},
      {"rxvt", "Shift+Up", "\x1b[a", Ext(72)},
      {"rxvt", "Ctrl+Up", "\x1bOa", Ext(141)},
      {"rxvt", "Ctrl+Left", "\x1bOd", Ext(115)},
      // Alt as an ESC prefix (xterm metaSendsEscape, the Linux console,
      // tmux, screen, VTE)
      {"esc-prefix", "Alt+P", "\x1bp", Ext(25)},
      {"esc-prefix", "Alt+Shift+P", "\x1bP", Ext(25)},
      {"esc-prefix", "Alt+1", "\x1b" "1", Ext(120)},
      {"esc-prefix", "Alt+9", "\x1b" "9", Ext(128)},
      {"esc-prefix", "Alt+0", "\x1b" "0", Ext(129)},
      {"esc-prefix", "Alt+-", "\x1b-", Ext(130)},
      {"esc-prefix", "Alt+=", "\x1b=", Ext(131)},
      {"esc-prefix", "Alt+;", "\x1b;", Ext(39)},
      {"esc-prefix", "Alt+Backspace", "\x1b\x7f", Ext(14)},
      {"esc-prefix", "Alt+Enter", "\x1b\r", Ext(28)},
      {"esc-prefix", "Alt+Tab", "\x1b\t", Ext(165)},
      // Control keys
      {"ascii", "Backspace (DEL)", "\x7f", {8, 14}},
      {"ascii", "Backspace (BS)", "\x08", {8, 14}},
      {"ascii", "Enter", "\r", {13, 28}},
      {"ascii", "Tab", "\t", {9, 15}},
      {"ascii", "Ctrl+A", "\x01", {1, 30}},
      {"ascii", "Ctrl+Z", "\x1a", {26, 44}},
      {"ascii", "space", " ", {' ', 57}},
      {"ascii", "a", "a", {'a', 30}},
      {"ascii", "Q", "Q", {'Q', 16}},
      {"ascii", "7", "7", {'7', 8}},
      {"ascii", "?", "?", {'?', 53}},
  };
  return cases;
}

TEST(TerminalKeys, EveryTerminalFamilyDecodesToBiosCodes) {
  for (const KeyCase& c : TerminalFamilyCases()) ExpectOneKey(c);
}

TEST(TerminalKeys, AltLettersGiveTheirScanCodes) {
  // Scan codes of A..Z on the PC keyboard.
  const uint8_t kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    // Both cases of a letter are one physical key, so they must share a scan code.
    for (char base : {'a', 'A'}) {
      std::string bytes = {'\x1b', static_cast<char>(base + i)};
      // Only the capital meets this: lower-case o begins no sequence and takes the ordinary path
      // below.
      if (bytes[1] == 'O') {
        // ESC O also begins SS3 sequences: it is Alt+O once nothing follows.
        EXPECT_EQ(DecodeKey(bytes, true).status, KeyDecodeStatus::kIncomplete);
        EXPECT_EQ(DecodeKey(bytes, false).key, Ext(kScan[i]));
      } else {
        // The helper also decodes with more bytes possible, so these letters must be settled at
        // once, without waiting.
        ExpectOneKey({"esc-prefix", "Alt+letter", bytes, Ext(kScan[i])});
      }
      // Typed without Alt, the letter keeps its key's scan code.
      KeyDecode plain = DecodeKey(bytes.substr(1), false);
      // The character keeps its case although the scan code does not depend on it: a and A both
      // give 30.
      EXPECT_EQ(plain.key.character, static_cast<uint8_t>(base + i));
      EXPECT_EQ(plain.key.scanCode, kScan[i]);
    }
  }
}

// One ESC byte may be the key itself or the start of a sequence, and only the flag decides. While
// more may come it is incomplete; once the wait is over it is the Esc key, character 27 with scan
// code 1.
TEST(TerminalKeys, LoneEscWaitsOnlyWhileMoreMayFollow) {
  KeyDecode waiting = DecodeKey("\x1b", true);
  EXPECT_EQ(waiting.status, KeyDecodeStatus::kIncomplete);
  KeyDecode esc = DecodeKey("\x1b", false);
  ASSERT_EQ(esc.status, KeyDecodeStatus::kKey);
  EXPECT_EQ(esc.key, (BiosKey{27, 1}));
  EXPECT_EQ(esc.length, 1);
}

// Two outcomes are kept apart when the wait runs out. A bare introducer turns back into an Alt key
// of length 2, while a sequence that has already gone further is ignored in full: ESC [1;3 reports
// length 5, so none of its digits reach the program as typed text.
TEST(TerminalKeys, PrefixesOfSequencesResolveWhenNothingMoreComes) {
  struct Case {
    const char* bytes;
    BiosKey key;  // what the bytes are when nothing follows
    int length;
  };
  const Case cases[] = {
      {"\x1b[", Ext(26), 2},  // Alt+[
      {"\x1bO", Ext(24), 2},  // Alt+O
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.bytes));
    EXPECT_EQ(DecodeKey(c.bytes, true).status, KeyDecodeStatus::kIncomplete);
    KeyDecode d = DecodeKey(c.bytes, false);
    ASSERT_EQ(d.status, KeyDecodeStatus::kKey);
    EXPECT_EQ(d.key, c.key);
    EXPECT_EQ(d.length, c.length);
  }
  // An unfinished parameter sequence is dropped whole, not typed as text.
  for (const char* bytes : {"\x1b[1;3", "\x1b[15", "\x1b[[", "\x1bO1;"}) {
    SCOPED_TRACE(Describe(bytes));
    EXPECT_EQ(DecodeKey(bytes, true).status, KeyDecodeStatus::kIncomplete);
    KeyDecode d = DecodeKey(bytes, false);
    EXPECT_EQ(d.status, KeyDecodeStatus::kIgnored);
    // The length has to cover every byte given, since it tells the caller how much to discard.
    EXPECT_EQ(d.length, static_cast<int>(std::string(bytes).size()));
  }
}

// Feeds `chunks` as successive reads; after each, decodes with more bytes
// possibly following. At the end, the wait runs out.
std::vector<BiosKey> FeedReads(const std::vector<std::string>& chunks,
                               const std::vector<KeySequence>& extra = {}) {
  // Carries undecoded bytes from one read to the next; DrainKeys takes off the front what it has
  // dealt with.
  std::string pending;
  std::vector<BiosKey> keys;
  for (const std::string& chunk : chunks) {
    pending += chunk;
    DrainKeys(pending, true, extra, keys);
  }
  // With nothing more to come, each remaining byte has to become a key or be dropped, so the
  // buffer must end up empty.
  DrainKeys(pending, false, extra, keys);
  EXPECT_TRUE(pending.empty());
  return keys;
}

TEST(TerminalKeys, SequencesSplitAcrossReadsAreJoined) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<BiosKey> keys;
  };
  // ESC ESC alone must end as two Esc keys, but ESC ESC [B as a single Alt+Down, so the bytes
  // after the second ESC matter. For the split Hebrew letter, 0xd7 0xa4 is U+05E4, which is 0x14
  // past alef and so becomes 0x80 + 0x14 = 0x94, on the P key with scan code 25. The NUL case
  // passes a length because the literal would otherwise end at its first byte.
  const Case cases[] = {
      {"ESC then [A", {"\x1b", "[A"}, {Ext(72)}},
      {"ESC [ then A", {"\x1b[", "A"}, {Ext(72)}},
      {"Alt+F1 in three pieces", {"\x1b[1", ";3", "P"}, {Ext(104)}},
      {"Linux F3 split", {"\x1b[", "[", "C"}, {Ext(61)}},
      {"ESC then O then P", {"\x1b", "O", "P"}, {Ext(59)}},
      {"lone Esc at the end", {"a", "\x1b"}, {{'a', 30}, {27, 1}}},
      {"two Esc presses in one read", {"\x1b\x1b"}, {{27, 1}, {27, 1}}},
      {"two Esc presses in two reads", {"\x1b", "\x1b"}, {{27, 1}, {27, 1}}},
      {"Esc then an arrow read together is Alt+arrow (rxvt form)",
       {"\x1b\x1b[B"}, {Ext(160)}},
      {"keys back to back", {"\x1b[15~\x1b[A\x1bOPx"}, {Ext(63), Ext(72), Ext(59), {'x', 45}}},
      {"Esc then a letter in one read is Alt+letter", {"\x1bp"}, {Ext(25)}},
      {"Hebrew letter split inside its UTF-8", {"\xd7", "\xa4"}, {{0x94, 25}}},
      {"Alt+Hebrew split", {"\x1b\xd7", "\xa4"}, {Ext(25)}},
      {"unknown sequence skipped, text after it kept",
       {"\x1b[200~ab\x1b[201~"}, {{'a', 30}, {'b', 48}}},
      {"mouse report skipped", {"\x1b[<0;10;5M", "\r"}, {{13, 28}}},
      {"focus report skipped", {"\x1b[I"}, {}},
      {"NUL dropped", {std::string("\0z", 2)}, {{'z', 44}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BiosKey> keys = FeedReads(c.reads);
    // Fatal, because the loop below indexes both lists by the size of one.
    ASSERT_EQ(keys.size(), c.keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].character, c.keys[i].character) << "key " << i;
      EXPECT_EQ(keys[i].scanCode, c.keys[i].scanCode) << "key " << i;
    }
  }
}

// The result counts the keys added by that call, not the size of the list. With a limit of 2, a
// and b are taken and four bytes stay pending; the next call, without a limit, adds c and Up,
// which makes four keys in all. Bytes beyond the limit must not be lost or decoded early.
TEST(TerminalKeys, DrainKeysStopsAtTheLimitAndKeepsTheRest) {
  std::string pending = "abc\x1b[A";
  std::vector<BiosKey> keys;
  EXPECT_EQ(DrainKeys(pending, true, {}, keys, 2), 2);
  EXPECT_EQ(pending, "c\x1b[A");
  EXPECT_EQ(DrainKeys(pending, true, {}, keys), 2);
  EXPECT_TRUE(pending.empty());
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[3], Ext(72));
}

TEST(TerminalKeys, HebrewLettersArriveAsTheirCodePageBytes) {
  // UTF-8 of alef .. tav, and the Latin key each sits on (Israeli layout).
  const char kLatin[] = "tcdsvuzjyhlfkonibxg;p.mera,";
  // The 27 code points include the final letter forms. They run without a gap from U+05D0 to
  // U+05EA and map in order to the bytes 0x80 to 0x9A.
  for (int i = 0; i < 27; ++i) {
    const char32_t cp = 0x05D0 + i;
    // Two-byte UTF-8 built by hand: the upper bits go after 0xC0 and the low six after 0x80. For
    // pe, 0x5E4 gives 0xC0 | 0x17 = 0xD7 and 0x80 | 0x24 = 0xA4.
    std::string utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    SCOPED_TRACE(i);
    KeyDecode d = DecodeKey(utf8, false);
    ASSERT_EQ(d.status, KeyDecodeStatus::kKey);
    EXPECT_EQ(d.length, 2);
    EXPECT_EQ(d.key.character, 0x80 + i);
    EXPECT_EQ(LatinKeyOfHebrew(static_cast<uint8_t>(0x80 + i)), kLatin[i]);
    // With Alt, the Latin key's Alt code.
    KeyDecode alt = DecodeKey("\x1b" + utf8, false);
    ASSERT_EQ(alt.status, KeyDecodeStatus::kKey);
    // The ESC prefix is counted with the letter's two bytes, so no stray Esc is left behind.
    EXPECT_EQ(alt.length, 3);
    EXPECT_EQ(alt.key.character, 0);
    const char latin = LatinKeyOfHebrew(static_cast<uint8_t>(0x80 + i));
    // The expected key is derived from the Latin letter on the same key, so Alt works the same in
    // both layouts: pe leads to p, and so to Ext(25).
    EXPECT_EQ(alt.key, AltFormOf({static_cast<uint8_t>(latin), ScanCodeOfAscii(static_cast<uint8_t>(latin))}));
  }
  // The keys the program relies on.
  EXPECT_EQ(DecodeKey("\x1b\xd7\xa4", false).key, Ext(25));   // Alt+pe = Alt+P
  EXPECT_EQ(DecodeKey("\x1b\xd7\xa9", false).key, Ext(30));   // Alt+shin = Alt+A
  EXPECT_EQ(DecodeKey("\x1b\xd7\xaa", false).key, Ext(51));   // Alt+tav = Alt+,
  EXPECT_EQ(DecodeKey("\xd7\x9b", false).key, (BiosKey{0x8B, 33}));  // kaf on the F key
  EXPECT_EQ(DecodeKey("\xd7\x9c", false).key, (BiosKey{0x8C, 37}));  // lamed on the K key
}

TEST(TerminalKeys, OtherCharactersMapToCodePageBytesOrAreDropped) {
  struct Case {
    const char* utf8;
    KeyDecodeStatus status;
    int length;
    uint8_t character;
  };
  // The length matters as much as the status, because it decides where decoding resumes. After
  // 0xd7 a letter a is not a continuation byte, so only one byte is dropped and the a can still be
  // typed. The pair 0xc1 0x81 would work out to 0x41, but an overlong form must not pass as A, and
  // both bytes go.
  const Case cases[] = {
      {"\xc2\xa3", KeyDecodeStatus::kKey, 2, 0x9C},          // pound sign
      {"\xc3\xb1", KeyDecodeStatus::kKey, 2, 0xA4},          // n with tilde
      {"\xe2\x96\x91", KeyDecodeStatus::kKey, 3, 0xB0},      // light shade
      {"\xc2\xb0", KeyDecodeStatus::kKey, 2, 0xF8},          // degree sign
      {"\xc3\xa9", KeyDecodeStatus::kIgnored, 2, 0},         // e acute: not in CP862
      {"\xe2\x82\xac", KeyDecodeStatus::kIgnored, 3, 0},     // euro sign
      {"\xf0\x9f\x98\x80", KeyDecodeStatus::kIgnored, 4, 0}, // emoji
      {"\x80", KeyDecodeStatus::kIgnored, 1, 0},             // stray continuation byte
      {"\xd7" "a", KeyDecodeStatus::kIgnored, 1, 0},         // broken sequence: the 'a' stays
      {"\xc1\x81", KeyDecodeStatus::kIgnored, 2, 0},         // overlong form of 'A'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.utf8));
    KeyDecode d = DecodeKey(c.utf8, false);
    EXPECT_EQ(d.status, c.status);
    EXPECT_EQ(d.length, c.length);
    // For an ignored character only status and length are compared; its key is not looked at.
    if (c.status == KeyDecodeStatus::kKey) {
      EXPECT_EQ(d.key.character, c.character);
    }
  }
  // Alt with a character that is not in the code page is dropped whole.
  KeyDecode alt = DecodeKey("\x1b\xc3\xa9", false);
  EXPECT_EQ(alt.status, KeyDecodeStatus::kIgnored);
  // ESC and both bytes of the character go together, so a rejected character does not turn into a
  // plain Esc.
  EXPECT_EQ(alt.length, 3);
}

TEST(TerminalKeys, TerminfoSequencesComeFirstAndAreWaitedFor) {
  // A terminal whose entry names sequences of its own.
  const std::vector<KeySequence> extra = {
      {"\x1b[Y", Ext(104)},     // its Alt+F1
      {"\x1bXYZ", Ext(61)},     // its F3
  };
  EXPECT_EQ(DecodeKey("\x1b[Y", false, extra).key, Ext(104));
  // ESC X alone would be Alt+X, but it is also the beginning of an extra sequence, so it has to
  // wait while more may come.
  EXPECT_EQ(DecodeKey("\x1bX", true, extra).status, KeyDecodeStatus::kIncomplete);
  KeyDecode f3 = DecodeKey("\x1bXYZq", true, extra);
  EXPECT_EQ(f3.key, Ext(61));
  // Only the four bytes of the sequence are used; the q after it belongs to the next key.
  EXPECT_EQ(f3.length, 4);
  // Without more bytes, ESC X is Alt+X.
  EXPECT_EQ(DecodeKey("\x1bX", false, extra).key, Ext(45));
  // The same sequence split between two reads must still give one key, not Alt+X followed by typed
  // letters.
  std::vector<BiosKey> keys = FeedReads({"\x1bX", "YZ"}, extra);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], Ext(61));
}

TEST(TerminalKeys, TerminfoEntriesBecomeKeySequences) {
  // What tmux-256color names, plus capabilities that must be skipped.
  static const std::pair<const char*, const char*> kEntry[] = {
      {"kf1", "\x1bOP"},   {"kf49", "\x1b[1;3P"}, {"khome", "\x1b[1~"},
      {"kbs", "\x7f"},     {"kcuu1", "\x1bOA"},   {"kf2", "Q"},  // not an escape sequence
      {"kf50", "\x1b[1;3Q"},
  };
  // Stands in for the terminal database: a capability the entry does not have gives a null
  // pointer, which TerminfoKeySequences has to accept.
  auto lookup = [](const char* name) -> const char* {
    for (const auto& [cap, value] : kEntry)
      if (std::string(cap) == name) return value;
    return nullptr;
  };
  std::vector<KeySequence> seqs = TerminfoKeySequences(lookup);
  // The pointer returned leads into seqs, so it stays valid only while that vector is unchanged.
  auto find = [&](const std::string& bytes) -> const KeySequence* {
    for (const KeySequence& s : seqs)
      if (s.bytes == bytes) return &s;
    return nullptr;
  };
  ASSERT_NE(find("\x1b[1;3P"), nullptr);
  // In this entry kf49 and kf50 stand for Alt+F1 and Alt+F2, so they must give 104 and 105.
  EXPECT_EQ(find("\x1b[1;3P")->key, Ext(104));
  EXPECT_EQ(find("\x1b[1;3Q")->key, Ext(105));
  EXPECT_EQ(find("\x1bOP")->key, Ext(59));
  EXPECT_EQ(find("\x1b[1~")->key, Ext(71));
  EXPECT_EQ(find("\x1bOA")->key, Ext(72));
  EXPECT_EQ(find("\x7f"), nullptr);
  EXPECT_EQ(find("Q"), nullptr);
  // Seven capabilities less the two whose values do not start with ESC, kbs and kf2.
  EXPECT_EQ(seqs.size(), 5u);
}

TEST(TerminalKeys, OverlongSequencesAreDroppedNotWaitedForever) {
  // 42 bytes that form a valid beginning but never end. Even with more bytes possible the decoder
  // must give up, or every later key would be held back behind them.
  std::string junk = "\x1b[" + std::string(40, '1');
  KeyDecode d = DecodeKey(junk, true);
  EXPECT_EQ(d.status, KeyDecodeStatus::kIgnored);
  EXPECT_EQ(d.length, static_cast<int>(junk.size()));
}

}  // namespace
