// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts and the headless delivery rule.
#include <gtest/gtest.h>

#include "support/headless_fixture.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/headless/key_script.h"
#include "platform/keyboard.h"

namespace {

// Flattens the groups, so the result keeps the order of the keys but not which of them enter
// together.
std::vector<ScriptKey> AllKeys(const KeyScript& s) {
  std::vector<ScriptKey> out;
  for (const ScriptStep& st : s.steps)
    for (const ScriptKey& k : st.keys) out.push_back(k);
  return out;
}

}  // namespace

// Names match in any letter case. Keys without a character of their own give character 0 and put
// their code in the scan field, while a 0x token sets the character and leaves the scan code 0, so
// 0x0 is a valid key with both at zero.
TEST(KeyScriptTest, TokensGiveTheirCodes) {
  struct Case {
    const char* token;
    uint8_t character, scan;
  } cases[] = {
      {"Enter", 13, 0x1C}, {"esc", 27, 1},    {"BKSP", 8, 0x0E},  {"Tab", 9, 0x0F},
      {"Space", 32, 0x39}, {"Up", 0, 72},     {"Down", 0, 80},    {"Left", 0, 75},
      {"Right", 0, 77},    {"PgUp", 0, 73},   {"PgDn", 0, 81},    {"Home", 0, 71},
      {"End", 0, 79},      {"Ins", 0, 82},    {"Del", 0, 83},     {"F1", 0, 59},
      {"f10", 0, 68},      {"Alt+F1", 0, 104}, {"alt+p", 0, 25},  {"Alt+F10", 0, 113},
      {"Shift+F1", 0, 84}, {"Ctrl+F10", 0, 103}, {"Alt+A", 0, 30}, {"Alt+1", 0, 120},
      {"0x41", 0x41, 0},   {"0xff", 0xFF, 0},  {"0x0", 0, 0},
  };
  for (const Case& c : cases) {
    KeyScript s;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(c.token, s, error)) << c.token << ": " << error;
    auto keys = AllKeys(s);
    // Stops the test here unless there is exactly one key, because keys[0] is read next.
    ASSERT_EQ(keys.size(), 1u) << c.token;
    EXPECT_EQ(keys[0].character, c.character) << c.token;
    EXPECT_EQ(keys[0].scanCode, c.scan) << c.token;
  }
}

TEST(KeyScriptTest, TextGroupsCommentsAndDumps) {
  KeyScript s;
  std::string error;
  // The same s goes into both parses, so the step count checked after the second one also proves
  // that nothing is left over from this failed one.
  ASSERT_TRUE(ParseKeyScript("# a comment \"x\"\n"
                             "\"a \\\"b\\\\\" # trailing\n"
                             "{ Esc \"שׁ\" F1 }dump\n"
                             "\"םולש\"",
                             s, error) == false);
  // שׁ (with a point) is not in the code page: the error names the line.
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;

  ASSERT_TRUE(ParseKeyScript("# a comment \"x\"\n"
                             "\"a \\\"b\\\\\" # trailing\n"
                             "{ Esc \"ש\" F1 }dump\n"
                             "\"םולש\"",
                             s, error))
      << error;
  // Outside braces each character is a step of its own: a, blank, quote, b and backslash make 5.
  // The whole group is one step, the dump another, and the four Hebrew letters 4 more, 11 in all.
  ASSERT_EQ(s.steps.size(), 5u + 1 + 1 + 4);
  EXPECT_EQ(s.steps[0].keys[0].character, 'a');
  EXPECT_EQ(s.steps[1].keys[0].character, ' ');
  EXPECT_EQ(s.steps[2].keys[0].character, '"');
  EXPECT_EQ(s.steps[3].keys[0].character, 'b');
  EXPECT_EQ(s.steps[4].keys[0].character, '\\');
  const ScriptStep& group = s.steps[5];
  ASSERT_EQ(group.keys.size(), 3u);
  EXPECT_EQ(group.keys[1].character, 0x99);  // ש
  EXPECT_EQ(group.keys[2].scanCode, 59);
  // Lines count from 1, and the comment line counts too.
  EXPECT_EQ(group.line, 3);
  EXPECT_EQ(s.steps[6].kind, ScriptStepKind::Dump);
  EXPECT_EQ(s.steps[7].keys[0].character, 0x8D);  // ם
}

// The limits are tried one step beyond: 16 characters in a group that holds 15, 0x100 after 0xFF,
// F11 after F10.
TEST(KeyScriptTest, ErrorsNameTheLineAndToken) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"Enter\n\nFoo", "line 3: unknown key \"Foo\""},
      {"\"abc", "line 1: text not closed"},
      {"Esc\n\"a\\nb\"", "line 2: bad escape"},
      {"{ Esc", "line 1: \"{\" not closed"},
      {"Esc }", "line 1: \"}\" without \"{\""},
      {"{ { Esc } }", "line 1: \"{\" inside"},
      {"{ }", "line 1: empty { } group"},
      {"{ dump }", "line 1: dump inside"},
      {"\n{ \"0123456789abcdef\" }", "line 2: more than 15 keys"},
      {"0x100", "unknown key \"0x100\""},
      {"Alt+F11", "unknown key \"Alt+F11\""},
      {"\"€\"", "line 1: character not in code page 862"},
  };
  for (const Case& c : cases) {
    KeyScript s;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, s, error)) << c.script;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.script << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

class HeadlessRunTest : public HeadlessTest {};

TEST_F(HeadlessRunTest, GroupsEnterTogetherAndDumpsComeBeforeTheNextKey) {
  Keys("\"a\" dump { \"b\" \"c\" } \"d\"");
  EXPECT_EQ(ReadKey(), 'a');
  Write("after a");
  EXPECT_EQ(KeysWaiting(), 0);
  // The text was written after a had been read, so a dump taken as soon as a was handed over would
  // miss it.
  EXPECT_EQ(ReadKey(), 'b');  // the dump is taken now, before b enters
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(headless_test::SnapshotRowUtf8(Dumps()[0], 1).substr(0, 7), "after a");
  EXPECT_EQ(KeysWaiting(), 1);  // c came with b
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'c');
  EXPECT_FALSE(KeyPressed());  // d waits for the next block
  EXPECT_EQ(ReadKey(), 'd');
  EXPECT_FALSE(KeysRanOut());
}

// F2 takes two reads, 0 and then its scan code 60. Reading the last key does not yet count as
// running out; only the next read, which finds nothing, does.
TEST_F(HeadlessRunTest, RunningOutFeedsEscAndIsRecorded) {
  Keys("F2");
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 60);
  EXPECT_FALSE(KeysRanOut());
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_TRUE(KeysRanOut());
  EXPECT_EQ(EscKeysFed(), 1);
}

TEST_F(HeadlessRunTest, DelaysRunOnTheVirtualClockAndIdleLimitFeedsEsc) {
  DumpDelays(true);
  Delay(50);
  Delay(1000);
  EXPECT_EQ(VirtualMs(), 1050u);
  EXPECT_EQ(Dumps().size(), 1u);  // only the delay of 100 ms or more
  // A loop that polls and pauses without ever reading a key is stopped.
  int rounds = 0;
  // The bound of 1000 rounds keeps a broken idle limit from hanging the test, and the last check
  // shows that the limit ended the loop, not the bound.
  while (!KeyPressed() && rounds < 1000) {
    Delay(1000);
    ++rounds;
  }
  EXPECT_TRUE(IdleTimedOut());
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_LT(rounds, 1000);
}

TEST_F(HeadlessRunTest, SnapshotFormat) {
  GotoXY(80, 25);
  SetTextAttr(0xAB);
  Write(std::string_view("\x99", 1));  // ש in the last cell (the screen scrolls)
  std::string text = FormatSnapshot(TakeSnapshot(), true);
  // 25 lines of 80 characters, then 25 lines of 160 hex digits.
  size_t lines = 0, pos = 0;
  while ((pos = text.find('\n', pos)) != std::string::npos) ++lines, ++pos;
  EXPECT_EQ(lines, 50u);
  std::string row24 = headless_test::ScreenRowUtf8(24);
  EXPECT_EQ(row24.substr(row24.size() - 2), "ש");
  // Counted back from the end, so the byte length of the character lines does not matter. An
  // attribute line is 160 digits and a line feed, 161. Row 24 is index 23, and offset 156 starts
  // column 79: 07 there, then ab for the cell written in column 80.
  size_t attrStart = text.size() - 25 * 161;
  EXPECT_EQ(text.substr(attrStart + 23 * 161 + 156, 4), "07ab");
}

TEST_F(HeadlessRunTest, APollingLoopWithoutWaitsIsStoppedToo) {
  Keys("");
  // No Delay here, so the KeyPressed calls alone must trip the idle limit; without it this loop
  // would never end.
  while (!KeyPressed()) {
  }
  EXPECT_TRUE(IdleTimedOut());
  EXPECT_EQ(ReadKey(), 27);
}
