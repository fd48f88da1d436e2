// SPDX-License-Identifier: GPL-3.0-or-later
// The user's settings file: what it says, and where it stands among the
// other ways of naming the drives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "programs/common/user_config.h"
#include "support/headless_fixture.h"

namespace {

TEST(UserConfig, LinesOfTheFile) {
  const struct {
    const char* text;
    const char* driveA;
    const char* driveB;
    const char* warning;  // the first, "" for none
  } cases[] = {
      {"drive-a = /media/usb/zorvik\n", "/media/usb/zorvik", "", ""},
      {"  drive-a=/mnt/a  \r\ndrive-b =\t/mnt/b\n", "/mnt/a", "/mnt/b", ""},
      {"# backups\n\ndrive-a = ~/backup\n", "/home/u/backup", "", ""},
      {"drive-a = ~\n", "/home/u", "", ""},
      {"drive-a = usb\n", "/home/u/usb", "", ""},
      {"drive-a = /one\ndrive-a = /two", "/two", "", ""},  // the last line wins; no final line feed
      {"drive-a = /a b/c d\n", "/a b/c d", "", ""},       // blanks inside a path are kept
      {"drive_a = /x\n", "", "", "line 1: unknown key 'drive_a' (known: drive-a, drive-b)"},
      {"\ndrive-a /x\n", "", "", "line 2: no '=' (lines are key = value)"},
      {"drive-a =\n", "", "", "line 1: drive-a has no value"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const UserConfig config = ParseUserConfig(c.text, "/home/u");
    EXPECT_EQ(config.driveA, c.driveA);
    EXPECT_EQ(config.driveB, c.driveB);
    EXPECT_EQ(config.warnings.empty() ? "" : config.warnings[0], c.warning);
  }
  // Without a home folder only absolute paths are taken.
  EXPECT_EQ(ParseUserConfig("drive-a = /x\ndrive-b = ~/y\n", "").driveA, "/x");
  EXPECT_EQ(ParseUserConfig("drive-a = /x\ndrive-b = ~/y\n", "").warnings.size(), 1u);
}

// START hands the drive it settled on to the program it runs (a stand-in
// that writes down what it was given): the command line, then the
// environment, then the settings file, then the folder in the books.
class UserConfigRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-config-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    dir_ = std::filesystem::canonical(base).string();
    std::filesystem::create_directories(dir_ + "/books");
    std::filesystem::create_directories(dir_ + "/home/.config/zorvik");
    std::filesystem::create_directories(dir_ + "/xdg/zorvik");
    ASSERT_TRUE(headless_test::WriteWholeFile(
        dir_ + "/books/ZORVIK.EXE", "#!/bin/sh\necho \"$ZORVIK_DRIVE_A|$ZORVIK_DRIVE_B\" > seen.txt\n"));
    chmod((dir_ + "/books/ZORVIK.EXE").c_str(), 0755);
    ASSERT_TRUE(headless_test::WriteWholeFile(dir_ + "/k", ""));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Seen(const std::string& environment, const std::string& options) const {
    std::filesystem::remove(dir_ + "/books/seen.txt");
    const std::string line = "cd '" + dir_ + "' && env -u ZORVIK_DIR -u ZORVIK_DRIVE_A -u ZORVIK_DRIVE_B " +
                             "-u XDG_CONFIG_HOME HOME='" + dir_ + "/home' " + environment + " '" START_BIN +
                             "' -C books --keys k " + options + " >/dev/null 2>" + dir_ + "/err.txt </dev/null";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    std::string seen = headless_test::ReadWholeFile(dir_ + "/books/seen.txt");
    if (!seen.empty() && seen.back() == '\n') seen.pop_back();
    return seen;
  }
  std::string dir_;
};

TEST_F(UserConfigRun, TheCommandLineTheEnvironmentTheFileTheDefault) {
  const std::string books = dir_ + "/books";
  EXPECT_EQ(Seen("", ""), books + "/A|" + books + "/B");

  ASSERT_TRUE(headless_test::WriteWholeFile(dir_ + "/home/.config/zorvik/config", "drive-a = usb\n"));
  EXPECT_EQ(Seen("", ""), dir_ + "/home/usb|" + books + "/B");
  EXPECT_EQ(Seen("ZORVIK_DRIVE_A=/from/env", ""), "/from/env|" + books + "/B");
  EXPECT_EQ(Seen("ZORVIK_DRIVE_A=/from/env", "--drive-a /from/line"), "/from/line|" + books + "/B");

  // XDG_CONFIG_HOME, when set, is where the file is looked for.
  ASSERT_TRUE(headless_test::WriteWholeFile(dir_ + "/xdg/zorvik/config", "drive-b = /xdg/b\n"));
  EXPECT_EQ(Seen("XDG_CONFIG_HOME='" + dir_ + "/xdg'", ""), books + "/A|/xdg/b");

  // A line not understood is named and the rest still holds.
  ASSERT_TRUE(headless_test::WriteWholeFile(dir_ + "/home/.config/zorvik/config", "backup = yes\ndrive-a = /u\n"));
  EXPECT_EQ(Seen("", ""), "/u|" + books + "/B");
  EXPECT_EQ(headless_test::ReadWholeFile(dir_ + "/err.txt"),
            "start: " + dir_ + "/home/.config/zorvik/config line 1: unknown key 'backup' (known: drive-a, drive-b) "
            "(ignored)\n");
}

}  // namespace
