// SPDX-License-Identifier: GPL-3.0-or-later
// The books are private: the zorvik command and the programs it starts
// make every folder and file of the books the owner's alone, from the
// moment each is made, whatever the umask; what was there keeps its mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/headless_fixture.h"

namespace {

class PrivateBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path().string() + "/zorvik-private-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    base_ = base;
    books_ = base_ + "/books";
  }
  void TearDown() override { std::filesystem::remove_all(base_); }

  // The zorvik command, headless, under the usual umask 022.
  int Command(const std::string& keys) const {
    EXPECT_TRUE(headless_test::WriteWholeFile(base_ + "/keys.txt", keys));
    const std::string line = "umask 022 && env -u ZORVIK_DIR -u ZORVIK_DATE -u ZORVIK_PRINTER "
                             "-u ZORVIK_DRIVE_A -u ZORVIK_DRIVE_B -u ZORVIK_MONO '" ZORVIK_BUILD_DIR
                             "/zorvik-command' -C '" + books_ + "' --keys '" + base_ +
                             "/keys.txt' --screen /dev/null --date 2024-03-15 >/dev/null 2>&1 </dev/null";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static int ModeOf(const std::string& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
  }

  // Every entry of a folder (not below it) with its mode.
  static std::map<std::string, int> Modes(const std::string& dir) {
    std::map<std::string, int> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      out[entry.path().filename().string()] = ModeOf(entry.path().string());
    return out;
  }

  // Folders 0700, programs 0700, every other file 0600, except the names
  // given with the mode they are to keep.
  static void ExpectPrivate(const std::string& dir, const std::map<std::string, int>& kept = {}) {
    for (const auto& [name, mode] : Modes(dir)) {
      const std::string path = dir + "/" + name;
      int expected = std::filesystem::is_directory(path) ? 0700 : 0600;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".EXE") expected = 0700;
      if (const auto k = kept.find(name); k != kept.end()) expected = k->second;
      EXPECT_EQ(mode, expected) << path << " has mode " << std::oct << mode;
    }
  }

  std::string base_;
  std::string books_;
};

TEST_F(PrivateBooks, FirstStartSaveAndBackupMakeEverythingTheOwnersAlone) {
  // The first start lays out the folder: the programs, the help file, the
  // drive folders, the data files and the mark of books left whole.
  ASSERT_EQ(Command(R"(Space Esc "F")"), 0);
  EXPECT_EQ(ModeOf(books_), 0700);
  ASSERT_TRUE(std::filesystem::exists(books_ + "/OBJECT.LST"));
  ASSERT_TRUE(std::filesystem::exists(books_ + "/ZORVIK.OK"));
  ExpectPrivate(books_);

  // Files already there keep theirs: one opened to all by its owner, and a
  // launcher replaced by a newer build.
  ASSERT_EQ(chmod((books_ + "/OBJECT.LST").c_str(), 0644), 0);
  ASSERT_TRUE(headless_test::WriteWholeFile(books_ + "/START.EXE", "an older launcher"));
  ASSERT_EQ(chmod((books_ + "/START.EXE").c_str(), 0750), 0);

  // A save: the transaction files are made.
  ASSERT_EQ(Command(R"(Space F1 "abc" Enter "5" Enter "12" Enter Esc Esc "F")"), 0);
  ASSERT_GT(std::filesystem::file_size(books_ + "/MOVE.DAT"), 0u);
  EXPECT_NE(headless_test::ReadWholeFile(books_ + "/START.EXE"), "an older launcher");
  ExpectPrivate(books_, {{"OBJECT.LST", 0644}, {"START.EXE", 0750}});

  // A backup to drive A: a file there that it replaces keeps its mode (as
  // far as the umask lets a new file have it), the others are made private.
  ASSERT_TRUE(headless_test::WriteWholeFile(books_ + "/A/MOVE.DAT", "an older backup"));
  ASSERT_EQ(chmod((books_ + "/A/MOVE.DAT").c_str(), 0640), 0);
  ASSERT_EQ(Command(R"(Space F10 F2 "x" Esc Esc "F")"), 0);
  EXPECT_EQ(headless_test::ReadWholeFile(books_ + "/A/MOVE.DAT"),
            headless_test::ReadWholeFile(books_ + "/MOVE.DAT"));
  ASSERT_TRUE(std::filesystem::exists(books_ + "/A/OBJECT.LST"));
  ExpectPrivate(books_ + "/A", {{"MOVE.DAT", 0640}});
  ExpectPrivate(books_, {{"OBJECT.LST", 0644}, {"START.EXE", 0750}});
}

}  // namespace
