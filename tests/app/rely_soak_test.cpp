// SPDX-License-Identifier: GPL-3.0-or-later
// Random keys through the whole program: 10,000 keys a seed, weighted
// towards the keys the screens use, over generated books, for several
// seeds (with their own dates and displays). The program runs headless in a child process; when it ends before
// the keys do, it is started again on the same books. After each run and
// at the end:
//   - the run ended with status 0 or 3 (keys ran out), with no sanitizer
//     report or other message on stderr;
//   - every data file is a whole number of records, OBJTINDEX.DAT is in
//     step with MOVE.DAT, INDEX.DAT has its 241 records;
//   - the stored sums of every past month are a recount of MOVE.DAT.
//
// Longer by hand: ZORVIK_SOAK_SEEDS=20 ZORVIK_SOAK_KEYS=100000 app_tests
// --gtest_filter='RelySoak*' (the seeds run from ZORVIK_SOAK_FIRST_SEED, 1).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

#include "app/shell/zorvik.h"
#include "core/amounts/today.h"
#include "platform/front_end.h"
#include "platform/headless/headless.h"
#include "platform/printer.h"
#include "support/books_generator.h"
#include "support/headless_fixture.h"
#include "support/random_keys.h"

namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Today's date of a seed: mid-month, a leap day, the last day of a year.
struct Date {
  int year, month, day;
};
constexpr Date kDates[] = {{2024, 3, 15}, {2024, 2, 29}, {2023, 12, 31}};
Date TodayOf(uint32_t seed) { return kDates[(seed / 3) % 3]; }

class RelySoakTest : public HeadlessTest {
 protected:
  // The books live in memory when the system has a tmpfs: the program
  // syncs every file it writes.
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    savedTmp_ = tmp ? tmp : "";
    hadTmp_ = tmp != nullptr;
    if (access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    HeadlessTest::SetUp();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    if (hadTmp_) setenv("TMPDIR", savedTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
  }

  // Books of the seed: three kinds in turn (a new user, a household with
  // every past month stored, one whose months the start-up stores); every
  // fourth seed's books are in the last month of their tables.
  void WriteSeedBooks(uint32_t seed) {
    const Date today = TodayOf(seed);
    SetDate(today.year, today.month, today.day);
    SetMono(seed % 5 == 4);
    BooksSpec plan;
    plan.seed = seed;
    plan.todayYear = today.year;
    plan.todayMonth = today.month;
    plan.todayDay = today.day;
    plan.baseYear = 2022;
    plan.baseMonth = 1 + static_cast<int>(seed % 12);
    switch (seed % 3) {
      case 0: plan.transactions = 12; break;
      case 1: plan.transactions = 400; break;
      default:
        plan.transactions = 150;
        plan.storedMonths = 3;
        plan.balance = false;
        break;
    }
    if (seed % 4 == 3) {
      plan.baseYear = today.year - 20;  // today is month 240
      plan.baseMonth = today.month;
      plan.transactions += 300;
    }
    ASSERT_TRUE(WriteBooks(GenerateBooks(plan), BooksDir()));
    WriteFileBytes("START.EXE", "START");
    WriteFileBytes("ZORVIK.EXE", "ZORVIK");
    const std::string help = ReadFileOrEmpty(std::string(ZORVIK_BUILD_DIR) + "/help/HELP.DOC");
    if (!help.empty()) WriteFileBytes("HELP.DOC", help);
  }

  // Runs the keys through the program in a child process; returns its wait
  // status and what it wrote on stderr.
  int RunChild(const std::vector<ScriptKey>& keys, const Date& today, std::string& errors) {
    const std::string errorFile = BooksDir() + "/soak-stderr.txt";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 2);
      StopHeadless();
      HeadlessOptions options;  // not in-process: keys run out -> status 3
      std::string error;
      if (!StartHeadless(ScriptOfKeys(keys, 0), options, error)) _exit(90);
      for (int run = 1;; ++run) {
        const size_t before = HeadlessStepsLeft();
        WriteWholeRuns(run);
        const int code = RunZorvik();
        for (const std::string& fault : CheckBooks(BooksDir(), today.year, today.month))
          std::fprintf(stderr, "after a run: %s\n", fault.c_str());
        if (code != 0) std::fprintf(stderr, "the program ended with status %d\n", code);
        if (HeadlessStepsLeft() == before || code != 0) PlatformExit(code);
        ReadToday();
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    errors = ReadFileOrEmpty(errorFile);
    std::remove(errorFile.c_str());
    return status;
  }

  // The number of runs the child has started, kept in a file.
  void WriteWholeRuns(int runs) const { headless_test::WriteWholeFile(BooksDir() + "/soak-runs.txt", std::to_string(runs)); }
  int Runs() const { return std::atoi(ReadFileOrEmpty(BooksDir() + "/soak-runs.txt").c_str()); }

  std::string savedTmp_;
  bool hadTmp_ = false;
};

TEST_F(RelySoakTest, RandomKeysThroughTheWholeProgram) {
  const int seeds = EnvInt("ZORVIK_SOAK_SEEDS", 3);
  const int keysPerSeed = EnvInt("ZORVIK_SOAK_KEYS", 10000);
  const int firstSeed = EnvInt("ZORVIK_SOAK_FIRST_SEED", 1);
  for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const char* name : {"MOVE.DAT", "OBJTINDEX.DAT", "INDEX.DAT", "OBJECT.LST", "OBJECTSUM.DAT",
                             "REMAINDER.DAT", "AUTOEXEC.BAT", "LPT1.PRN"})
      std::remove(PathOf(name).c_str());
    for (const char* name : {"MOVE.DAT", "OBJECT.LST", "INDEX.DAT", "REMAINDER.DAT", "START.EXE", "ZORVIK.EXE",
                             "HELP.DOC", "AUTOEXEC.BAT"})
      std::remove(PathOf(std::string("A:") + name).c_str());
    WriteSeedBooks(static_cast<uint32_t>(seed));
    const std::vector<ScriptKey> keys = RandomKeys(static_cast<uint32_t>(seed), keysPerSeed);

    const auto start = std::chrono::steady_clock::now();
    std::string errors;
    const Date today = TodayOf(static_cast<uint32_t>(seed));
    const int status = RunChild(keys, today, errors);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ soak     ] seed %d: %d keys in %.2f s, %d runs, %zu transactions, %zu printed bytes, status %d\n",
                seed, keysPerSeed, seconds, Runs(), ReadFileBytes("MOVE.DAT").size() / kMoveRecordSize,
                ReadFileBytes("LPT1.PRN").size(), WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));

    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << "\n" << errors;
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)
        << "status " << WEXITSTATUS(status) << "\n" << errors;
    EXPECT_EQ(errors, "");
    for (const std::string& fault : CheckBooks(BooksDir(), today.year, today.month)) ADD_FAILURE() << fault;
  }
}

}  // namespace
