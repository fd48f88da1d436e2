// SPDX-License-Identifier: GPL-3.0-or-later
// The zorvik command as users type it: which books folder it lays out, and
// what it refuses before laying out anything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/headless_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kCommand = std::string(ZORVIK_BUILD_DIR) + "/zorvik-command";

class ZorvikCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = fs::temp_directory_path().string() + "/zorvik-command-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    dir = base;
    fs::create_directories(dir + "/home");
    fs::create_directories(dir + "/work");
    headless_test::WriteWholeFile(dir + "/leave.keys", "Space Esc \"F\"\n");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // The command run in work/ with HOME home/, standard input not a
  // terminal; ENV is more of the environment. Returns the exit status.
  int Run(const std::string& args, const std::string& env = "") {
    const std::string line = "cd '" + dir + "/work' && env -i HOME='" + dir + "/home' PATH=/usr/bin:/bin LANG=C.UTF-8 " +
                             env + " '" + kCommand + "' " + args + " >'" + dir + "/out' 2>'" + dir + "/err' </dev/null";
    const int status = std::system(line.c_str());
    err = headless_test::ReadWholeFile(dir + "/err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A headless run that passes the introduction and leaves.
  int Leave(const std::string& more, const std::string& env = "") {
    return Run("--keys '" + dir + "/leave.keys' --date 2025-06-15 --printer off " + more, env);
  }
  bool LaidOut(const std::string& folder) const {
    return fs::exists(dir + "/" + folder + "/START.EXE") && fs::exists(dir + "/" + folder + "/INDEX.DAT");
  }

  std::string dir;
  std::string err;
};

}  // namespace

TEST_F(ZorvikCommand, RefusalsComeBeforeAnythingIsLaidOut) {
  struct Case {
    const char* args;
    int status;
    const char* message;  // the whole first line of standard error begins so
  };
  const Case cases[] = {
      // No terminal and no key script: said by the command, not the launcher.
      {"", 1, "zorvik: standard input and output must be a terminal"},
      {"--date 2025-06-15", 1, "zorvik: standard input and output must be a terminal"},
      {"--keys missing.keys", 2, "zorvik: cannot read key script missing.keys: No such file or directory"},
      {"--keys=missing.keys", 2, "zorvik: cannot read key script missing.keys: No such file or directory"},
      {"--keys ..", 2, "zorvik: cannot read key script ..: Is a directory"},
      {"-- one two", 2, "zorvik: the books folder is named twice"},
      {"one -- two", 2, "zorvik: the books folder is named twice"},
      {"--no-such-option", 2, "zorvik: unknown option --no-such-option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), c.status) << err;
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line
    EXPECT_FALSE(fs::exists(dir + "/home/zorvik"));
    EXPECT_TRUE(fs::is_empty(dir + "/work"));
  }
}

TEST_F(ZorvikCommand, AfterTwoDashesAnArgumentIsTheBooksFolder) {
  EXPECT_EQ(Leave("-- -books"), 0) << err;
  EXPECT_TRUE(LaidOut("work/-books"));
  EXPECT_EQ(Leave("-- plain"), 0) << err;
  EXPECT_TRUE(LaidOut("work/plain"));
  EXPECT_FALSE(fs::exists(dir + "/home/zorvik"));
}

TEST_F(ZorvikCommand, TheBooksFolderIsNamedThenInTheEnvironmentThenHereThenInHome) {
  // No books here: ~/zorvik.
  EXPECT_EQ(Leave(""), 0) << err;
  EXPECT_TRUE(LaidOut("home/zorvik"));
  EXPECT_TRUE(fs::is_empty(dir + "/work"));

  // Books here (made with -C .): here, also when ~/zorvik has books.
  EXPECT_EQ(Leave("-C ."), 0) << err;
  ASSERT_TRUE(LaidOut("work"));
  fs::remove_all(dir + "/home/zorvik");
  EXPECT_EQ(Leave(""), 0) << err;
  EXPECT_FALSE(fs::exists(dir + "/home/zorvik"));

  // ZORVIK_DIR before the books here; a named folder before ZORVIK_DIR.
  EXPECT_EQ(Leave("", "ZORVIK_DIR='" + dir + "/env'"), 0) << err;
  EXPECT_TRUE(LaidOut("env"));
  EXPECT_EQ(Leave("named", "ZORVIK_DIR='" + dir + "/other'"), 0) << err;
  EXPECT_TRUE(LaidOut("work/named"));
  EXPECT_FALSE(fs::exists(dir + "/other"));
  EXPECT_FALSE(fs::exists(dir + "/home/zorvik"));
}
