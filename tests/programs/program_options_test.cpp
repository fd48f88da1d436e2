// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the environment of both programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "programs/common/program_options.h"

namespace {

// Checks how command-line arguments and environment variables become one ProgramOptions value, and
// which error or usage text results. Each test goes through the fixture's Parse, which turns a
// list of strings into argc and argv and leaves the outcome in the shared options and error
// members. The variables listed here are process-wide state, so the fixture clears them around
// each test. A new variable that affects parsing belongs in this list, or a value from the
// caller's shell could change the results.
const char* kVariables[] = {"ZORVIK_DIR",     "ZORVIK_DATE",    "ZORVIK_PRINTER",
                            "ZORVIK_DRIVE_A", "ZORVIK_DRIVE_B", "ZORVIK_MONO"};

class ProgramOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kVariables) unsetenv(v);
  }
  // Clearing again here keeps a value set with setenv from reaching later tests in the same
  // process, even after a failed ASSERT has ended the test early.
  void TearDown() override {
    for (const char* v : kVariables) unsetenv(v);
  }
  // The program name serves both as argv[0] and as the name given to the parser. The fixture does
  // not reset options or error between calls within one test.
  bool Parse(std::vector<std::string> args, const char* program = "zorvik") {
    args.insert(args.begin(), program);
    // The pointers refer to the strings in args, so args must not grow or be reordered once this
    // is filled. They are valid only until Parse returns.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), program, options,
                               error);
  }
  ProgramOptions options;
  std::string error;
};

}  // namespace

TEST_F(ProgramOptionsTest, EveryOptionInBothForms) {
  ASSERT_TRUE(Parse({"-C", "/b", "--date", "2024-02-29", "--printer", "|lpr", "--drive-a=/a",
                     "--drive-b", "/bb", "--mono", "--keys", "-", "--screen=s.txt", "--attrs",
                     "--dump-delays"}))
      << error;
  EXPECT_EQ(options.dir, "/b");
  EXPECT_EQ(options.year, 2024);
  EXPECT_EQ(options.month, 2);
  EXPECT_EQ(options.day, 29);
  EXPECT_EQ(options.printer, "|lpr");
  EXPECT_EQ(options.driveA, "/a");
  EXPECT_EQ(options.driveB, "/bb");
  EXPECT_TRUE(options.mono);
  EXPECT_EQ(options.keys, "-");
  EXPECT_EQ(options.screen, "s.txt");
  EXPECT_TRUE(options.attrs);
  EXPECT_TRUE(options.dumpDelays);
  ASSERT_TRUE(Parse({"--dir=/x", "-C/y"}));
  EXPECT_EQ(options.dir, "/y");  // the last one counts
}

TEST_F(ProgramOptionsTest, CommandLineWinsOverEnvironment) {
  setenv("ZORVIK_DIR", "/env", 1);
  setenv("ZORVIK_DATE", "2020-01-31", 1);
  setenv("ZORVIK_PRINTER", "off", 1);
  setenv("ZORVIK_MONO", "1", 1);
  ASSERT_TRUE(Parse({})) << error;
  EXPECT_EQ(options.dir, "/env");
  EXPECT_EQ(options.day, 31);
  EXPECT_EQ(options.printer, "off");
  EXPECT_TRUE(options.mono);
  // The variables set above are still in place, so each value given here has a competing one to
  // beat.
  ASSERT_TRUE(Parse({"--dir", "/cmd", "--date", "2021-05-06", "--printer", "p.txt"})) << error;
  EXPECT_EQ(options.dir, "/cmd");
  EXPECT_EQ(options.year, 2021);
  EXPECT_EQ(options.printer, "p.txt");
  // The earlier parses left mono true, so this also shows that "0" overwrites an old value.
  setenv("ZORVIK_MONO", "0", 1);
  ASSERT_TRUE(Parse({}));
  EXPECT_FALSE(options.mono);
}

TEST_F(ProgramOptionsTest, BadOptionsGiveOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* program;
    // A fragment looked for anywhere in the error, not the whole message.
    const char* expected;
  } cases[] = {
      {{"--bogus"}, "zorvik", "unknown option --bogus"},
      {{"extra"}, "zorvik", "unexpected argument extra"},
      {{"--dir"}, "zorvik", "--dir needs a value"},
      {{"--date", "2023-02-29"}, "zorvik", "not a date"},
      {{"--date", "15.03.2024"}, "zorvik", "not a date"},
      {{"--date", "1979-12-31"}, "zorvik", "not a date"},
      {{"--printer", "|"}, "zorvik", "names no command"},
      {{"--mono=yes"}, "zorvik", "--mono takes no value"},
      {{"--screen", "out"}, "zorvik", "needs --keys"},
      {{"--attrs"}, "zorvik", "needs --keys"},
      {{"--keytest"}, "start", "unknown option --keytest"},
      {{"--keytest", "--keys", "-"}, "zorvik", "cannot run with --keys"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Parse(c.args, c.program)) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  // Set after the loop so that the bad value cannot disturb the cases above.
  setenv("ZORVIK_MONO", "maybe", 1);
  EXPECT_FALSE(Parse({}));
  EXPECT_NE(error.find("ZORVIK_MONO"), std::string::npos);
}

TEST_F(ProgramOptionsTest, HelpListsEveryOption) {
  std::string help = UsageText("zorvik");
  for (const char* option : {"-C DIR", "--dir", "--date", "--printer", "--drive-a", "--drive-b",
                             "--mono", "--keys", "--screen", "--attrs", "--dump-delays",
                             "--keytest", "--help", "--version", "ZORVIK_DIR", "ZORVIK_DATE",
                             "ZORVIK_PRINTER", "ZORVIK_DRIVE_A", "ZORVIK_DRIVE_B", "ZORVIK_MONO"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_EQ(UsageText("start").find("--keytest"), std::string::npos);
}
