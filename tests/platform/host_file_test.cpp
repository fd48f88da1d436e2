// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a tool's output file: a regular file (or the one a link leads to)
// is replaced whole and keeps its mode; devices, pipes, descriptors and
// links are written through and stay what they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host_file.h"

namespace {

namespace fs = std::filesystem;

// Each test makes one kind of output path in a fresh temporary directory, hands it to
// WriteHostFile, and then looks at the file system to see what was replaced and what was kept.
// SetUp and TearDown own the directory, and Put and Read prepare and inspect contents. Others
// reports names that should not be there, which is how a leftover temporary file shows up. Success
// is judged by the returned bool, and refusals also by the text left in the error string.
class HostFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the real name over the X characters in place.
    char pattern[] = "/tmp/zorvik-host-file-XXXXXX";
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with dir_ unset.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The temporary stream closes at the end of its statement, so the bytes are on file before
  // chmod. The explicit chmod makes the mode independent of the umask.
  static void Put(const std::string& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }
  // A file that cannot be opened reads as an empty string, so comparing with the expected text
  // still fails.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The names in the directory other than `keep` (nothing left behind).
  std::string Others(std::initializer_list<std::string> keep) const {
    std::string names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      bool kept = false;
      for (const std::string& k : keep) kept = kept || k == name;
      if (!kept) names += name + " ";
    }
    return names;
  }

  std::string dir_;
};

TEST_F(HostFileTest, ARegularFileIsReplacedWholeKeepingItsMode) {
  struct Case {
    mode_t mode;
  } cases[] = {{0640}, {0600}, {0664}, {0444}};
  // Mode 0444 gives the owner no write permission on the file, yet the write must succeed: a
  // rename needs write permission only on the directory.
  for (const Case& c : cases) {
    const std::string path = Path("out.csv");
    // Longer than the new content, so writing over it without truncating would leave a visible
    // tail.
    Put(path, "an older and longer content\n", c.mode);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::string error;
    ASSERT_TRUE(WriteHostFile(path, "new\n", error)) << error;
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(Read(path), "new\n");
    EXPECT_EQ(after.st_mode & 07777, c.mode) << std::oct << c.mode;
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old";
    EXPECT_EQ(Others({"out.csv"}), "");
    // Removed so that the next round creates the file anew; without root, Put could not reopen one
    // left at 0444.
    fs::remove(path);
  }
}

TEST_F(HostFileTest, ANewFileTakesTheUsualModeAndAForeignTemporaryNameIsLeftAlone) {
  const std::string path = Path("chart.png");
  Put(path + ".tmp", "somebody's own file", 0600);
  // The umask is fixed so the expected mode is known: 0666 without 022 is 0644.
  const mode_t mask = umask(022);
  std::string error;
  const bool ok = WriteHostFile(path, "picture", error);
  // Restored before the assertion, whose early return would leave the changed umask to later tests
  // in this process.
  umask(mask);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(Read(path), "picture");
  EXPECT_EQ(Read(path + ".tmp"), "somebody's own file");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(Others({"chart.png", "chart.png.tmp"}), "");
}

TEST_F(HostFileTest, ALinkStaysAndItsTargetIsReplacedBesideIt) {
  fs::create_directory(Path("elsewhere"));
  const std::string target = Path("elsewhere/report.pdf");
  Put(target, "old", 0640);
  const std::string link = Path("report.pdf");
  // A relative link text is resolved from the link's own directory, not from the working
  // directory.
  fs::create_symlink("elsewhere/report.pdf", link);
  std::string error;
  ASSERT_TRUE(WriteHostFile(link, "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "elsewhere/report.pdf");
  EXPECT_EQ(Read(target), "new");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Others({"report.pdf", "elsewhere"}), "");
  EXPECT_EQ(fs::directory_iterator(Path("elsewhere"))->path().filename(), "report.pdf");
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("elsewhere")), fs::directory_iterator()), 1);

  // A link that leads nowhere yet: written through, so its target appears.
  const std::string dangling = Path("later.csv");
  fs::create_symlink("elsewhere/later.csv", dangling);
  ASSERT_TRUE(WriteHostFile(dangling, "first", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(Read(Path("elsewhere/later.csv")), "first");
}

TEST_F(HostFileTest, APipeIsWrittenThroughAndStaysAPipe) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  // Opening a FIFO for writing waits for a reader, so another process has to read it; the child
  // copies what it gets into channel.
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    close(channel[0]);
    const int fd = open(fifo.c_str(), O_RDONLY);
    char buffer[64];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) (void)!write(channel[1], buffer, static_cast<size_t>(n));
    // _exit keeps the child from running the parent's test code and exit handlers.
    _exit(0);
  }
  // The read loop below sees the end only when every write end is closed, this copy included.
  close(channel[1]);
  std::string error;
  EXPECT_TRUE(WriteHostFile(fifo, "through the pipe", error)) << error;
  std::string got;
  char buffer[64];
  ssize_t n;
  while ((n = read(channel[0], buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(reader, &status, 0);
  EXPECT_EQ(got, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Others({"pipe"}), "");

  // A descriptor of the process by name.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_TRUE(WriteHostFile("/dev/fd/" + std::to_string(p[1]), "by descriptor", error)) << error;
  close(p[1]);
  got.clear();
  while ((n = read(p[0], buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
  close(p[0]);
  EXPECT_EQ(got, "by descriptor");
}

TEST_F(HostFileTest, ADeviceIsWrittenThroughAndStaysADevice) {
  struct stat before, after;
  ASSERT_EQ(stat("/dev/null", &before), 0);
  std::string error;
  EXPECT_TRUE(WriteHostFile("/dev/null", "nothing", error)) << error;
  ASSERT_EQ(lstat("/dev/null", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_FALSE(fs::exists("/dev/null.tmp"));

  // A node of its own, where the system lets the test make one.
  const std::string node = Path("null");
  // The root check comes first, so mknod is not tried otherwise. A skip returns from the test, but
  // the checks on /dev/null have already run.
  if (geteuid() != 0 || mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device node can be made here (not root, or not allowed)";
  EXPECT_TRUE(WriteHostFile(node, "nothing", error)) << error;
  ASSERT_EQ(lstat(node.c_str(), &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, makedev(1, 3));
  EXPECT_EQ(Others({"null"}), "");
}

TEST_F(HostFileTest, ADirectoryOrAMissingFolderIsRefusedWithTheReason) {
  fs::create_directory(Path("folder"));
  std::string error;
  EXPECT_FALSE(WriteHostFile(Path("folder"), "x", error));
  EXPECT_EQ(error, "is a directory");
  EXPECT_FALSE(WriteHostFile(Path("missing/out.csv"), "x", error));
  // The same string held the first reason, so an exact match also shows that the text is replaced,
  // not appended to.
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_EQ(Others({"folder"}), "");
}

}  // namespace
