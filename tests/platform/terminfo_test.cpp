// SPDX-License-Identifier: GPL-3.0-or-later
// The terminfo reader of the terminal front end: the compiled format, the
// search of the database, the %-parameters; and, where ncurses's libtinfo
// is at hand, the same answers as it gives on every entry of the system's
// database and on entries made with tic.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/terminal_terminfo.h"
#include "platform/terminal/terminfo_entry.h"
#include "platform/terminal/terminfo_params.h"

#ifdef ZORVIK_HAVE_TINFO
#include <curses.h>
#include <term.h>
#undef bell
#undef lines
#undef columns
#endif

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Helpers: a scratch folder, environment variables set for one test, and
// compiled entries built byte by byte.

class ScratchDir {
 public:
  // mkdtemp writes the chosen name over the X's in pattern's own buffer, so path_ is taken from
  // pattern afterwards. If it fails path_ stays empty, which a test can check and which tells the
  // destructor there is nothing to remove.
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "zorvik-terminfo-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // One object owns the folder: a copy going out of scope would delete it while the other still
  // used it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Sets a variable, or unsets it when the value is null, and puts the earlier state back on
// destruction. Several of them in one scope unwind in reverse order, so nested settings of the
// same variable restore correctly.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied before the change, since the pointer from getenv may not outlive a setenv or unsetenv
    // of the same name.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_;
  // nullopt means the variable was not set at all, which is restored by unsetenv; an empty value
  // is restored as empty.
  std::optional<std::string> old_;
};

// Low byte first, whatever the host's order: 256 becomes 00 01. Negative markers come out in two's
// complement, so -1 is FF FF and -2 is FE FF.
void PutShort(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void PutInt(std::string& out, int32_t v) {
  // Shifted as unsigned so that negative numbers give their two's complement bytes; 0x1000000
  // becomes 00 00 00 01.
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// A compiled entry: names, flags, numbers and strings by index (a string
// of nullopt is absent, "\xff" alone marks a cancelled one).
struct EntryPlan {
  // Aliases are separated by '|'. The closing NUL is not part of this field: Compile adds it and
  // counts it in the header.
  std::string names = "test|a terminal of the tests";
  std::vector<int> flags;
  // The position is the capability's index; -1 stands for an absent number.
  std::vector<int32_t> numbers;
  std::vector<std::optional<std::string>> strings;
  bool wideNumbers = false;
  std::string extended;  // appended after the string table
};

// Lays out a header of six shorts, then names, flags, an optional pad byte, numbers, string
// offsets and the string table. The strings are gathered first because the header needs the size
// of the table before the table itself is written.
std::string Compile(const EntryPlan& plan) {
  std::string table;
  std::vector<int> offsets;
  for (const auto& s : plan.strings) {
    if (!s) {
      offsets.push_back(-1);
    } else if (*s == "\xff") {
      offsets.push_back(-2);
    } else {
      // Offsets count from the start of the table, not of the file. The strings "\a" and "X" get 0
      // and 2, as "\a" takes two bytes with its NUL.
      offsets.push_back(static_cast<int>(table.size()));
      table += *s;
      table += '\0';
    }
  }
  std::string out;
  // The magic number tells the reader how wide the numbers are: 01036 for 32 bits, 0432 for 16. It
  // must agree with the branch that writes them below.
  PutShort(out, plan.wideNumbers ? 01036 : 0432);
  PutShort(out, static_cast<int>(plan.names.size() + 1));
  PutShort(out, static_cast<int>(plan.flags.size()));
  PutShort(out, static_cast<int>(plan.numbers.size()));
  PutShort(out, static_cast<int>(offsets.size()));
  PutShort(out, static_cast<int>(table.size()));
  out += plan.names;
  out += '\0';
  for (int f : plan.flags) out += static_cast<char>(f);
  // Numbers start at an even offset. The header is 12 bytes, so names and flags alone decide: 4
  // bytes of names and 7 flags end at 23, and one pad byte brings the numbers to 24.
  if (out.size() % 2 != 0) out += '\0';
  for (int32_t n : plan.numbers) {
    if (plan.wideNumbers) {
      PutInt(out, n);
    } else {
      PutShort(out, n);
    }
  }
  // Offsets stay 16 bits wide in both formats; wideNumbers affects the numbers alone.
  for (int o : offsets) PutShort(out, o);
  out += table;
  out += plan.extended;
  return out;
}

// A plan with the given strings set at their standard places.
EntryPlan PlanWith(std::initializer_list<std::pair<const char*, std::string>> strings) {
  EntryPlan plan;
  for (const auto& [name, value] : strings) {
    const int i = TerminfoStringIndex(name);
    EXPECT_GE(i, 0) << name;
    // EXPECT_GE records the failure but does not stop, and a negative index cast to size_t would
    // ask for an enormous resize.
    if (i < 0) continue;
    // Places skipped by the resize are nullopt, so they compile as absent strings. The list may
    // come in any order, since the vector only grows.
    if (plan.strings.size() <= static_cast<size_t>(i)) plan.strings.resize(static_cast<size_t>(i) + 1);
    plan.strings[static_cast<size_t>(i)] = value;
  }
  return plan;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  // Creates the letter folder, and those above it, that a database path such as z/zterm needs.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// Gives a null result a printable value, so an absent capability can be compared and shown in a
// failure message; building a std::string from null is undefined.
std::string Str(const char* s) { return s == nullptr ? std::string("(none)") : std::string(s); }

// ---------------------------------------------------------------------------
// Parameters

TEST(TerminfoParams, ExpandsTheStackLanguage) {
  // %i adds one to the first two parameters, so {4, 9} gives 5;10. In the ESC Y case 1 + 32 is '!'
  // and 2 + 32 is '"'. Operands keep their order: %{10}%p1%- with 3 is 10 - 3 = 7. The colon in
  // %:-3d makes '-' a flag instead of a subtraction. A zero passed to %c comes out as 0x80,
  // because a NUL would end a C string.
  const struct {
    const char* capability;
    std::initializer_list<int> params;
    const char* expanded;
  } cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", {4, 9}, "\x1b[5;10H"},
      {"\x1b[%p1%d;%p2%dH", {4, 9}, "\x1b[4;9H"},
      {"%p1%d", {-3}, "-3"},
      {"%p1%02d|%p1%3d|%p1%.3d", {5}, "05|  5|005"},
      {"%p1%x %p1%X %p1%o %p1%#x", {255}, "ff FF 377 0xff"},
      {"%p1%:-3d|%p1%:+d", {5}, "5  |+5"},
      {"100%%", {}, "100%"},
      {"%p1%c%p2%c", {65, 0}, "A\x80"},
      {"\x1bY%p1%' '%+%c%p2%' '%+%c", {1, 2}, "\x1bY!\""},
      {"%{10}%p1%-%d %p1%{3}%-%d", {3}, "7 0"},
      {"%p1%p2%*%d %p1%p2%/%d %p1%p2%m%d", {17, 5}, "85 3 2"},
      {"%p1%p2%/%d %p1%p2%m%d", {17, 0}, "0 0"},
      {"%p1%p2%&%d %p1%p2%|%d %p1%p2%^%d %p1%~%d %p1%!%d %p2%!%d", {12, 10}, "8 14 6 -13 0 0"},
      {"%p1%p2%=%d%p1%p2%>%d%p1%p2%<%d", {3, 2}, "010"},
      {"%p1%p2%A%d%p1%p2%O%d", {3, 0}, "01"},
      {"%p1%Pa%ga%ga%+%d %p2%PZ%gZ%d", {3, 8}, "6 8"},
      {"%p1%l%d", {12345}, "5"},
      {"%p3%d%p9%d", {1, 2}, "00"},
      {"\x1b[H$<5>", {}, "\x1b[H$<5>"},
      {"a%zb%", {}, "ab"},
      {"%{-7}%d", {}, "-7"},
  };
  // These rows also fix the lenient cases: division and remainder by zero give 0, parameters not
  // supplied read as 0, an unknown %z and a lone final % vanish, and a delay such as $<5> passes
  // through untouched.
  for (const auto& c : cases)
    EXPECT_EQ(ExpandTerminfoParams(c.capability, c.params), c.expanded) << c.capability;
}

TEST(TerminfoParams, ConditionalsAndElseIfChains) {
  // xterm-256color's setaf.
  const char* setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  // 1 is below 8, so the first branch writes 3 and the colour.
  EXPECT_EQ(ExpandTerminfoParams(setaf, {1}), "\x1b[31m");
  // 9 fails the first test and passes the second, which writes 9 and then 9 - 8 = 1.
  EXPECT_EQ(ExpandTerminfoParams(setaf, {9}), "\x1b[91m");
  EXPECT_EQ(ExpandTerminfoParams(setaf, {200}), "\x1b[38;5;200m");
  // Nested, and a then-part without an else.
  const char* nested = "%?%p1%t%?%p2%tA%eB%;%eC%;|%?%p2%tD%;";
  EXPECT_EQ(ExpandTerminfoParams(nested, {1, 1}), "A|D");
  // The inner else gives B, and the outer %e that follows must then be skipped up to its own %;,
  // or C would appear as well.
  EXPECT_EQ(ExpandTerminfoParams(nested, {1, 0}), "B|");
  // Skipping the outer then-part has to step over the whole inner conditional: stopping at the
  // first %e would give B instead of C.
  EXPECT_EQ(ExpandTerminfoParams(nested, {0, 1}), "C|D");
  // An unended conditional ends with the string.
  EXPECT_EQ(ExpandTerminfoParams("x%?%p1%ty", {0}), "x");
}

TEST(TerminfoParams, AFieldBeyondAnyTerminalIsMadePlain) {
  // Found by fuzzing: printf asked for 1111111111 digits ran for half a
  // minute and hung the terminal's start.
  EXPECT_EQ(ExpandTerminfoParams("%p1%222.1111111111s|", {5}), "5|");
  // One field over the bound drops the whole specification, not just that field: %3.10001d loses
  // its valid width of 3 and %#10001x loses its '#'. The twenty-digit fields also exceed a 64-bit
  // integer, so reading them must not overflow. The last row stays within the bound and keeps its
  // padding.
  const struct {
    const char* capability;
    const char* expanded;
  } cases[] = {
      {"%p1%10001dX", "255X"},
      {"%p1%3.10001dX", "255X"},
      {"%p1%10001.3dX", "255X"},
      {"%p1%:-10001.2dX", "255X"},
      {"%p1%#10001x", "ff"},
      {"%p1%010001d", "255"},
      {"%p1%99999999999999999999d", "255"},
      {"%p1%.99999999999999999999d", "255"},
      {"%p1%#10x|%p1%.5d", "      0xff|00255"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpandTerminfoParams(c.capability, {255}), c.expanded) << c.capability;
    EXPECT_EQ(ExpandTerminfoParams(c.capability, {255}), Str(tiparm(c.capability, 255))) << c.capability;
  }
  // Up to the bound a field is honoured, cut at 63 bytes a conversion.
  EXPECT_EQ(ExpandTerminfoParams("%p1%:-10000dX", {255}), "255" + std::string(60, ' ') + "X");
  // A precision of 10000 pads with leading zeros, so the 63 bytes kept are all zeros and the
  // digits 255 fall beyond the cut.
  EXPECT_EQ(ExpandTerminfoParams("%p1%.10000d", {255}), std::string(63, '0'));
}

// ---------------------------------------------------------------------------
// The compiled format

TEST(TerminfoEntry, ReadsFlagsNumbersAndStrings) {
  EntryPlan plan = PlanWith({{"cup", "\x1b[%i%p1%d;%p2%dH"}, {"bel", "\a"}, {"kf1", "\x1bOP"}});
  plan.names = "odd";  // 4 bytes with the NUL, and 7 flags: the numbers need a pad byte
  // The last 1 is at place 6, which is gn. hc comes next at place 7, past the seven flags stored,
  // and must read as false.
  plan.flags = {0, 1, 0, 0, 0, 0, 1};
  plan.numbers.assign(14, -1);
  // 256 has a zero low byte, so a reader that took one byte or swapped the two would not get it
  // right. Place 13 is colors.
  plan.numbers[13] = 256;
  // Indexing is within bounds because kf1 has a higher place than clear, and PlanWith has already
  // grown the vector that far.
  plan.strings[static_cast<size_t>(TerminfoStringIndex("clear"))] = std::string("\xff");
  TerminfoEntry e;
  ASSERT_TRUE(ParseTerminfoEntry(Compile(plan), e));
  EXPECT_EQ(Str(TerminfoString(e, "cup")), "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(Str(TerminfoString(e, "bel")), "\a");
  EXPECT_EQ(Str(TerminfoString(e, "kf1")), "\x1bOP");
  EXPECT_EQ(TerminfoString(e, "clear"), nullptr);  // cancelled
  EXPECT_EQ(TerminfoString(e, "ed"), nullptr);     // absent
  EXPECT_EQ(TerminfoString(e, "setaf"), nullptr);  // beyond the strings the entry has
  EXPECT_EQ(TerminfoString(e, "no-such"), nullptr);
  EXPECT_EQ(TerminfoNumber(e, "colors"), 256);
  EXPECT_TRUE(TerminfoFlag(e, "gn"));
  EXPECT_FALSE(TerminfoFlag(e, "hc"));

  // The same with 32-bit numbers and extended capabilities after the table.
  plan.wideNumbers = true;
  // The low 16 bits are zero, so reading this as a short would give 0. The 14 numbers now fill 56
  // bytes instead of 28, and finding kf1 again shows that the later sections moved with them.
  plan.numbers[13] = 0x1000000;
  // The length is passed explicitly because the literal holds NUL bytes, at which the plain
  // constructor would stop.
  plan.extended = std::string("\x01\x00\x00\x00\x00\x00\x02\x00\x08\x00XT\0\0\0\0\0\0", 18);
  ASSERT_TRUE(ParseTerminfoEntry(Compile(plan), e));
  EXPECT_EQ(TerminfoNumber(e, "colors"), 0x1000000);
  EXPECT_EQ(Str(TerminfoString(e, "kf1")), "\x1bOP");
}

TEST(TerminfoEntry, RefusesWhatIsNoEntry) {
  const std::string good = Compile(PlanWith({{"cup", "\x1b[%i%p1%d;%p2%dH"}}));
  TerminfoEntry e;
  ASSERT_TRUE(ParseTerminfoEntry(good, e));
  // Every shortening that cuts into a section.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(ParseTerminfoEntry(std::string_view(good).substr(0, n), e)) << n;
  std::string badMagic = good;
  // The low byte of 0432 is 0x1A, so this magic is off by one.
  badMagic[0] = 0x1B;
  EXPECT_FALSE(ParseTerminfoEntry(badMagic, e));
  std::string negative = good;
  // Bytes 6 and 7 hold the number count, low byte first; with the high byte 0xFF the count of 0
  // turns into -256.
  negative[7] = static_cast<char>(0xFF);  // a negative number count
  EXPECT_FALSE(ParseTerminfoEntry(negative, e));
  EXPECT_FALSE(ParseTerminfoEntry("", e));

  // A string pointing past the table is absent; the last string needs no NUL.
  EntryPlan plan = PlanWith({{"bel", "\a"}, {"cup", "X"}});
  std::string bytes = Compile(plan);
  // 12 bytes of header, 28 of names, the NUL, one pad byte, then 2 for the offset at place 0,
  // which comes before bel: 44. The plan has no flags or numbers to add.
  const size_t belOffset = 12 + plan.names.size() + 1 + (((plan.names.size() + 1) % 2) != 0 ? 1 : 0) + 2;
  // bel's offset goes from 0 to 80, far past a table of a few bytes. Only that string is lost; the
  // entry still parses.
  bytes[belOffset] = 0x50;
  bytes.pop_back();  // cup's NUL
  // Byte 10 is the low byte of the table size. It has to drop from 4 to 3 along with the removed
  // NUL, or the entry would be refused as cut short.
  bytes[10] = static_cast<char>(bytes[10] - 1);  // the table is a byte shorter
  ASSERT_TRUE(ParseTerminfoEntry(bytes, e));
  EXPECT_EQ(TerminfoString(e, "bel"), nullptr);
  EXPECT_EQ(Str(TerminfoString(e, "cup")), "X");
}

// ---------------------------------------------------------------------------
// The database

TEST(TerminfoEntry, SearchesTheDirectoriesInOrder) {
  ScratchDir home, mine, listed;
  ASSERT_FALSE(home.path().empty());
  EnvVar h("HOME", home.path().c_str());
  EnvVar t("TERMINFO", mine.path().c_str());
  // The empty item between the colons stands for the system's default directories. mine is named
  // again at the end, yet the expected list has it once, at its first place from TERMINFO.
  const std::string dirs = listed.path() + "::" + mine.path();
  EnvVar d("TERMINFO_DIRS", dirs.c_str());
  const std::vector<std::string> expected = {mine.path(), home.path() + "/.terminfo", listed.path(),
                                             "/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  EXPECT_EQ(TerminfoDirectories(), expected);

  // The first directory holding a good entry wins; a bad one is passed over.
  ASSERT_TRUE(WriteFile(listed.path() + "/z/zterm", Compile(PlanWith({{"bel", "listed"}}))));
  // The files are written from the lowest priority up, so each new good entry must hide the one
  // loaded just before.
  TerminfoEntry e;
  ASSERT_TRUE(LoadTerminfoEntry("zterm", e));
  EXPECT_EQ(Str(TerminfoString(e, "bel")), "listed");
  ASSERT_TRUE(WriteFile(home.path() + "/.terminfo/7a/zterm", Compile(PlanWith({{"bel", "home"}}))));
  ASSERT_TRUE(LoadTerminfoEntry("zterm", e));
  EXPECT_EQ(Str(TerminfoString(e, "bel")), "home");  // the hex form of the first letter
  // This is in the first directory searched, so the load below passes only if a file that does not
  // parse lets the search go on.
  ASSERT_TRUE(WriteFile(mine.path() + "/z/zterm", "not an entry"));
  ASSERT_TRUE(LoadTerminfoEntry("zterm", e));
  EXPECT_EQ(Str(TerminfoString(e, "bel")), "home");
  ASSERT_TRUE(WriteFile(mine.path() + "/z/zterm", Compile(PlanWith({{"bel", "mine"}}))));
  ASSERT_TRUE(LoadTerminfoEntry("zterm", e));
  EXPECT_EQ(Str(TerminfoString(e, "bel")), "mine");

  // Besides a name that no directory has, these are empty, dot or slash names, which must not be
  // turned into a path outside the entry's own letter folder.
  for (const char* bad : {"", ".", "..", "z/zterm", "../z/zterm", "no-such-terminal"})
    EXPECT_FALSE(LoadTerminfoEntry(bad, e)) << bad;
}

TEST(TerminfoEntry, TheFrontEndsCapsComeFromTheEntry) {
  ScratchDir dir;
  EnvVar t("TERMINFO", dir.path().c_str());
  EnvVar home("HOME", dir.path().c_str());
  // With no list set, only the scratch folder and the default directories are searched.
  EnvVar dirs("TERMINFO_DIRS", nullptr);
  // The trailing $<2> is a delay. The cursor strings checked below do not have it, so loading the
  // caps strips what ExpandTerminfoParams leaves in.
  EntryPlan plan = PlanWith({{"cup", "\x1b[%i%p1%d;%p2%dH$<2>"},
                             {"sgr0", "\x1b[0m"},
                             {"setaf", "\x1b[3%p1%dm"},
                             {"setab", "\x1b[4%p1%dm"},
                             {"kf1", "\x1bOP"},
                             {"kf49", "\x1b[1;3P"}});
  plan.numbers.assign(14, -1);
  plan.numbers[13] = 8;
  ASSERT_TRUE(WriteFile(dir.path() + "/m/mine", Compile(plan)));
  TerminalCaps caps;
  std::vector<KeySequence> keys;
  {
    // TERM is set for this block alone, so each block below chooses its own terminal type.
    EnvVar term("TERM", "mine");
    ASSERT_EQ(LoadTerminfo(caps, keys), TerminfoResult::kLoaded);
  }
  EXPECT_EQ(caps.colours, 8);
  EXPECT_EQ(caps.cursorAt[0], "\x1b[1;1H");
  // Positions are stored row by row, 80 columns each: row 24, column 79 is index 1999, and %i
  // turns it into 25;80.
  EXPECT_EQ(caps.cursorAt[24 * 80 + 79], "\x1b[25;80H");
  EXPECT_EQ(caps.normal, "\x1b[0m");
  EXPECT_EQ(caps.foreground[3], "\x1b[33m");
  EXPECT_EQ(caps.background[7], "\x1b[47m");
  // The plan has no bel, so this is the fallback.
  EXPECT_EQ(caps.bell, "\a");
  EXPECT_EQ(caps.clear, "\x1b[1;1H");  // no clear, no ed: the cursor home at least
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].bytes, "\x1bOP");
  EXPECT_EQ(keys[1].bytes, "\x1b[1;3P");

  {
    EnvVar term("TERM", "no-such-terminal");
    EXPECT_EQ(LoadTerminfo(caps, keys), TerminfoResult::kUnknown);
    EXPECT_EQ(caps.colours, 8);
    // The two keys of the earlier load must not survive a failed one.
    EXPECT_TRUE(keys.empty());
  }
  {
    EnvVar term("TERM", nullptr);
    EXPECT_EQ(LoadTerminfo(caps, keys), TerminfoResult::kUnknown);
  }
  // This entry is found and parses but has nothing except a bell, hence kUnsuitable and not
  // kUnknown.
  ASSERT_TRUE(WriteFile(dir.path() + "/d/dumbish", Compile(PlanWith({{"bel", "\a"}}))));
  {
    EnvVar term("TERM", "dumbish");
    EXPECT_EQ(LoadTerminfo(caps, keys), TerminfoResult::kUnsuitable);
  }
  // The rest of the plan is the one that loaded above, so the gn flag alone causes the refusal,
  // and it is reported as kUnknown.
  plan.flags = {0, 0, 0, 0, 0, 0, 1};  // generic
  ASSERT_TRUE(WriteFile(dir.path() + "/g/generic", Compile(plan)));
  {
    EnvVar term("TERM", "generic");
    EXPECT_EQ(LoadTerminfo(caps, keys), TerminfoResult::kUnknown);
  }
}

#ifdef ZORVIK_HAVE_TINFO

// ---------------------------------------------------------------------------
// The same answers as ncurses

TEST(TerminfoAgainstNcurses, TheNamesStandWhereNcursesPutsThem) {
  // Walks one of ncurses's null-terminated name arrays, whose order is that of the compiled
  // format. A name ncurses lacks gives -1 and so fails against a valid index.
  auto placeIn = [](const char* const* names, std::string_view name) {
    for (int i = 0; names[i] != nullptr; ++i)
      if (name == names[i]) return i;
    return -1;
  };
  for (std::string_view name : TerminfoKnownStrings())
    EXPECT_EQ(TerminfoStringIndex(name), placeIn(strnames, name)) << name;
  EXPECT_EQ(TerminfoNumberIndex("colors"), placeIn(numnames, "colors"));
  EXPECT_EQ(TerminfoFlagIndex("gn"), placeIn(boolnames, "gn"));
  EXPECT_EQ(TerminfoFlagIndex("hc"), placeIn(boolnames, "hc"));
}

// Compares the reader with ncurses on the terminal type `name`, both
// searching with TERMINFO set to `dir`. Returns whether ncurses took it.
bool CompareWithNcurses(const std::string& dir, const std::string& name) {
  EnvVar t("TERMINFO", dir.c_str());
  // setupterm gets a descriptor that is not a terminal, so the result does not depend on where the
  // tests run.
  const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  int status = 0;
  // With a status pointer given, setupterm returns an error; with null it would print a message
  // and exit the whole test program.
  const bool theirs = setupterm(name.c_str(), fd, &status) == OK;
  TerminfoEntry e;
  // ncurses refuses generic and hardcopy types in setupterm, whereas LoadTerminfoEntry still loads
  // them, so the flags are tested here to make the two answers comparable.
  const bool ours =
      LoadTerminfoEntry(name, e) && !TerminfoFlag(e, "gn") && !TerminfoFlag(e, "hc");
  EXPECT_EQ(ours, theirs) << dir << " " << name;
  if (theirs && ours) {
    for (std::string_view capName : TerminfoKnownStrings()) {
      // tigetstr needs a NUL-terminated string, which a string_view does not promise.
      const std::string capString(capName);
      const char* s = tigetstr(capString.c_str());
      // tigetstr returns -1 for a name that is not a string capability and null for an absent or
      // cancelled one; both count as absent here.
      if (s == reinterpret_cast<char*>(-1)) s = nullptr;
      EXPECT_EQ(Str(TerminfoString(e, capName)), Str(s)) << name << " " << capName;
    }
    const int colours = tigetnum("colors");
    // tigetnum has two negative answers, -1 and -2, which are folded into the reader's single -1.
    EXPECT_EQ(TerminfoNumber(e, "colors"), colours < 0 ? -1 : colours) << name;
    const char* cup = TerminfoString(e, "cup");
    // All 2000 positions of a 25 by 80 screen are compared. Str copies tiparm's result at once,
    // because the next call reuses its buffer.
    for (int r = 0; cup != nullptr && r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        EXPECT_EQ(ExpandTerminfoParams(cup, {r, c}), Str(tiparm(cup, r, c))) << name << " cup " << r << "," << c;
    for (const char* capName : {"setaf", "setab"}) {
      const char* cap = TerminfoString(e, capName);
      for (int i = 0; cap != nullptr && i < 256; ++i)
        EXPECT_EQ(ExpandTerminfoParams(cap, {i}), Str(tiparm(cap, i))) << name << " " << capName << " " << i;
    }
  }
  // ncurses keeps the entry it read even when it refuses it (a hardcopy
  // type): freed either way.
  if (cur_term != nullptr) del_curterm(cur_term);
  close(fd);
  return theirs;
}

TEST(TerminfoAgainstNcurses, EveryEntryOfTheSystemsDatabase) {
  int compared = 0;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& file : fs::recursive_directory_iterator(dir, ec)) {
      // Entries live in letter or hex subfolders, so a file directly in the database folder is not
      // taken for one.
      if (!file.is_regular_file() || file.path().parent_path() == fs::path(dir)) continue;
      // The result is ignored because a database may rightly hold generic or hardcopy types that
      // ncurses refuses; a disagreement is already recorded inside the call.
      CompareWithNcurses(dir, file.path().filename().string());
      ++compared;
    }
  }
  if (compared == 0) GTEST_SKIP() << "no terminfo database here";
}

// Entries made by tic from sources of our own: what real entries rarely
// have (32-bit numbers, extended capabilities, odd parameters, a generic
// type).
TEST(TerminfoAgainstNcurses, EntriesMadeByTic) {
  if (std::system("command -v tic >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tic";
  ScratchDir dir;
  const std::string source = dir.path() + "/entries.src";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before tic reads it. Each \\E reaches tic as \E.
  std::ofstream(source) << "zv-wide|numbers beyond 16 bits,\n"
                           "  colors#0x1000000, pairs#0x10000, cols#80, lines#25,\n"
                           "  cup=\\E[%i%p1%d;%p2%dH, sgr0=\\E[m, bel=^G,\n"
                           "  setaf=\\E[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m,\n"
                           "  setab=\\E[%?%p1%{8}%<%t4%p1%d%e48;5;%p1%d%;m,\n"
                           "  kf1=\\EOP, kf49=\\E[1;3P, kf58=\\E[21;3~, kcbt=\\E[Z,\n"
                           "  XT, Tc, Ms=\\E]52;%p1%s;%p2%s\\007, kDC3=\\E[3;3~, Smol#3,\n"
                           "zv-chars|cursor as characters,\n"
                           "  cup=\\EY%p1%' '%+%c%p2%' '%+%c, clear=\\EH\\EJ, bel=^G,\n"
                           "  setaf=%p1%{2}%*%{1}%+%Pa%ga%c%gA%d, setab=%p1%:-3d|%p1%#o,\n"
                           "zv-raw|characters from zero,\n"
                           "  cup=%p1%c%p2%c, bel=^G,\n"
                           "zv-gen|generic,\n"
                           "  gn, cup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[J,\n"
                           "zv-hc|hardcopy,\n"
                           "  hc, cup=\\E[%i%p1%d;%p2%dH,\n"
                           "zv-cancel|cancelled strings,\n"
                           "  bel@, cup=\\E[%i%p1%d;%p2%dH, use=zv-wide,\n";
  // -x keeps the capabilities outside the standard set, such as XT and Smol, so the entries gain
  // an extended section; -o puts the result in the scratch folder instead of the user's database.
  const std::string tic = "tic -x -o '" + dir.path() + "' '" + source + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(tic.c_str()), 0);
  EXPECT_TRUE(CompareWithNcurses(dir.path(), "zv-wide"));
  EXPECT_TRUE(CompareWithNcurses(dir.path(), "zv-chars"));
  EXPECT_TRUE(CompareWithNcurses(dir.path(), "zv-raw"));
  // bel@ comes before use=zv-wide, so it cancels the bell that would be inherited while the
  // colours still are.
  EXPECT_TRUE(CompareWithNcurses(dir.path(), "zv-cancel"));
  // For the last three names both sides must refuse: generic, hardcopy, and one that was never
  // compiled.
  EXPECT_FALSE(CompareWithNcurses(dir.path(), "zv-gen"));
  EXPECT_FALSE(CompareWithNcurses(dir.path(), "zv-hc"));
  EXPECT_FALSE(CompareWithNcurses(dir.path(), "zv-none"));
}

#endif  // ZORVIK_HAVE_TINFO

}  // namespace
