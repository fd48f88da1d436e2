// SPDX-License-Identifier: GPL-3.0-or-later
// The built programs run headless: exit statuses, screen files, settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/headless_fixture.h"
#include "zorvik_version.h"

namespace {

// Runs the built programs through the shell in a temporary directory made for each test. Run
// leaves their output in out.txt and err.txt there, overwritten by each call, and Read and Put
// take names relative to that directory.
class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-run-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    dir = base;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Runs a shell command line in the test directory; returns the exit status.
  int Run(const std::string& command) {
    // The variables are removed so that settings of the person running the tests cannot change the
    // results. The redirections follow the whole command, and with /dev/null as input a program
    // cannot wait for the keyboard.
    std::string line = "cd '" + dir + "' && env -u ZORVIK_DIR -u ZORVIK_DATE -u ZORVIK_PRINTER "
                       "-u ZORVIK_DRIVE_A -u ZORVIK_DRIVE_B -u ZORVIK_MONO " +
                       command + " >out.txt 2>err.txt </dev/null";
    int status = std::system(line.c_str());
    // -1 stands for a shell that did not exit normally; no expected status can equal it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const std::string& name) { return headless_test::ReadWholeFile(dir + "/" + name); }
  void Put(const std::string& name, const std::string& text) {
    headless_test::WriteWholeFile(dir + "/" + name, text);
  }
  std::string dir;
};

const std::string kZorvik = ZORVIK_BIN;

// Counts characters by leaving out continuation bytes, those of the form 10xxxxxx; a box-drawing
// character of three bytes counts once.
size_t Utf8Length(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Counts line ends, so a last line without one is not included.
size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

TEST_F(ProgramRunTest, ScriptThatRunsOutEndsWithStatus3AndAppendsTheFinalScreen) {
  Put("k", "dump dump\n");
  EXPECT_EQ(Run(kZorvik + " --keys k --screen s.txt --attrs"), 3);
  std::string s = Read("s.txt");
  ASSERT_EQ(Lines(s), 3u * 50);  // two dumps and the final screen
  // Each dump: 25 lines of 80 characters (UTF-8), then 25 of 160 hex digits.
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = s.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(s.substr(at, end - at));
  ASSERT_EQ(lines.size(), 150u);
  for (size_t i = 0; i < lines.size(); ++i) {
    if ((i / 25) % 2 == 0) {
      EXPECT_EQ(Utf8Length(lines[i]), 80u) << "line " << i;
    } else {
      EXPECT_EQ(lines[i].size(), 160u) << "line " << i;
      EXPECT_EQ(lines[i].find_first_not_of("0123456789abcdef"), std::string::npos) << "line " << i;
    }
  }
}

TEST_F(ProgramRunTest, ProgramsOwnExitAndBadScripts) {
  // A first start: the introduction, the report of the missing START.EXE,
  // then the main menu, left with Esc and a yes.
  Put("esc", "Space Esc Esc \"F\"");
  EXPECT_EQ(Run(kZorvik + " --keys esc --screen s.txt"), 0);
  EXPECT_EQ(Lines(Read("s.txt")), 25u);
  Put("bad", "Esc\n  \"open");
  EXPECT_EQ(Run(kZorvik + " --keys bad"), 2);
  EXPECT_NE(Read("err.txt").find("line 2"), std::string::npos) << Read("err.txt");
  EXPECT_EQ(Run(kZorvik + " --keys missing.keys"), 2);
  EXPECT_EQ(Run(kZorvik + " --no-such-option"), 2);
  EXPECT_EQ(Lines(Read("err.txt")), 1u);
  // The pipe needs its own sh -c, since Run's </dev/null would otherwise apply to the program and
  // replace the piped script.
  EXPECT_EQ(Run("sh -c 'cat esc | " + kZorvik + " --keys -'"), 0);
}

TEST_F(ProgramRunTest, HelpAndVersion) {
  EXPECT_EQ(Run(kZorvik + " --version"), 0);
  EXPECT_EQ(Read("out.txt"), "ZORVIK " ZORVIK_VERSION "\n");
  EXPECT_EQ(Run(kZorvik + " --help"), 0);
  EXPECT_NE(Read("out.txt").find("--dump-delays"), std::string::npos);
}

TEST_F(ProgramRunTest, StartHandsItsSettingsToTheProgramItRuns) {
  std::filesystem::create_directory(dir + "/books");
  // A stand-in ZORVIK.EXE that records what it was given.
  Put("books/ZORVIK.EXE",
      "#!/bin/sh\n{ pwd; echo \"$#|$ZORVIK_DIR|$ZORVIK_DATE|$ZORVIK_PRINTER|$ZORVIK_DRIVE_A|"
      "$ZORVIK_MONO\"; } > seen.txt\n");
  chmod((dir + "/books/ZORVIK.EXE").c_str(), 0755);
  Put("k", "");
  std::string start = START_BIN;
  Run(start + " -C books --date 2024-01-02 --printer p.prn --drive-a fa --mono --keys k");
  // Both paths are resolved first because the temporary directory may itself be reached through a
  // symbolic link.
  std::string books = std::filesystem::canonical(dir + "/books").string();
  std::string top = std::filesystem::canonical(dir).string();
  // The 0 shows that the options arrive as environment variables and not as arguments. The
  // relative printer and drive paths are resolved against the directory start was called from, not
  // against books.
  EXPECT_EQ(Read("books/seen.txt"), books + "\n0|" + books + "|2024-01-02|" + top + "/p.prn|" +
                                        top + "/fa|1\n");
}
