// SPDX-License-Identifier: GPL-3.0-or-later
// The locks between programs on one books directory, taken by real
// processes: a second program finds the books open, a dead one never blocks,
// readers and the writer's operations exclude each other, a diskette folder
// that is someone's books is busy, and every write of every store operation
// happens under the operation lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/store/balance.h"
#include "core/store/books_lock.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "platform/dir_lock.h"
#include "platform/files.h"
#include "store/store_fixture.h"

namespace {

// Runs `body` in a child process and returns its exit status (-1 when it
// did not exit).
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child that holds what `take` takes until it is killed; returns its
// pid once it holds it (0 when it could not).
pid_t HoldingChild(const std::function<bool()>& take) {
  int ready[2];
  if (pipe(ready) != 0) return 0;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    const char held = take() ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char held = 0;
  const bool ok = pid > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
  close(ready[0]);
  if (!ok && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 0;
  }
  return pid;
}

void KillChild(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// What a second program finds: the books lock as it takes it (a child made
// by fork shares the parent's open locks, so it takes them afresh, as a
// program started on its own does).
constexpr int kLocked = 10, kOpenElsewhere = 11;

int BooksLockInChild() {
  return InChild([] {
    DirLock books;
    return LockDirectory(books, 'C', LockMode::Exclusive, false) == LockOutcome::Busy ? kOpenElsewhere
                                                                                        : kLocked;
  });
}

// Whether a read-only tool could take its snapshot now (without waiting).
bool SnapshotInChild() {
  return InChild([] {
    DirLock snapshot;
    return LockOperations(snapshot, 'C', LockMode::Shared, false) == LockOutcome::Taken ? 1 : 0;
  }) == 1;
}

class BooksLockTest : public StoreTest {
 protected:
  void TearDown() override {
    SetFileStepObserver(nullptr);
    UnlockBooks();
    UnlockDrive('A');
    StoreTest::TearDown();
  }
};

TEST_F(BooksLockTest, ASecondProgramFindsTheBooksOpenUntilTheFirstEnds) {
  ASSERT_EQ(LockBooks(), BooksLockOutcome::Locked);
  EXPECT_EQ(BooksLockInChild(), kOpenElsewhere);
  UnlockBooks();
  EXPECT_EQ(BooksLockInChild(), kLocked);
  EXPECT_TRUE(std::filesystem::is_empty(BooksDir() + "/A"));
}

TEST_F(BooksLockTest, AProgramThatDiedNeverBlocks) {
  const pid_t holder = HoldingChild([] { return LockBooks() == BooksLockOutcome::Locked; });
  ASSERT_NE(holder, 0);
  EXPECT_EQ(LockBooks(), BooksLockOutcome::OpenElsewhere);
  KillChild(holder);  // killed outright: nothing of it runs any more
  EXPECT_EQ(LockBooks(), BooksLockOutcome::Locked);
}

TEST_F(BooksLockTest, AProgramStartedByTheHolderDoesNotInheritTheLock) {
  ASSERT_EQ(LockBooks(), BooksLockOutcome::Locked);
  BeginBooksChange();
  // A printer command, say, still running after the program has ended.
  const pid_t child = fork();
  if (child == 0) {
    execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  EndBooksChange();
  UnlockBooks();
  EXPECT_EQ(BooksLockInChild(), kLocked);
  EXPECT_TRUE(SnapshotInChild());
  KillChild(child);
}

TEST_F(BooksLockTest, ReadersAreShutOutOnlyWhileAnOperationWrites) {
  ASSERT_EQ(LockBooks(), BooksLockOutcome::Locked);
  EXPECT_TRUE(SnapshotInChild());
  BeginBooksChange();
  BeginBooksChange();  // an operation inside another (a restore's refresh)
  EXPECT_FALSE(SnapshotInChild());
  EndBooksChange();
  EXPECT_FALSE(SnapshotInChild());  // the outer one still writes
  EndBooksChange();
  EXPECT_FALSE(InBooksChange());
  EXPECT_TRUE(SnapshotInChild());
  // Two readers read side by side.
  ASSERT_TRUE(BeginBooksSnapshot(false));
  EXPECT_TRUE(SnapshotInChild());
  EndBooksSnapshot();
}

TEST_F(BooksLockTest, TheWriterWaitsUntilAReaderHasRead) {
  ASSERT_EQ(LockBooks(), BooksLockOutcome::Locked);
  const std::string marker = BooksDir() + "/A/read";
  const pid_t reader = HoldingChild([&] {
    if (!BeginBooksSnapshot(true)) return false;
    if (fork() == 0) {  // the reading, which ends after a while
      usleep(200 * 1000);
      std::FILE* f = std::fopen(marker.c_str(), "w");
      if (f) std::fclose(f);
      kill(getppid(), SIGKILL);  // the reader ends: its snapshot goes with it
      _exit(0);
    }
    return true;
  });
  ASSERT_NE(reader, 0);
  BeginBooksChange();
  EXPECT_TRUE(std::filesystem::exists(marker));  // taken only after the reader let go
  EndBooksChange();
  waitpid(reader, nullptr, 0);
}

TEST_F(BooksLockTest, ALockFileThatIsALinkOrAFifoIsNeverFollowedNorWaitedOn) {
  const std::string outside = BooksDir() + "/A/elsewhere";
  ASSERT_EQ(symlink(outside.c_str(), (BooksDir() + "/ZORVIK.LCK").c_str()), 0);
  DirLock lock;
  int code = 0;
  EXPECT_EQ(LockOperations(lock, 'C', LockMode::Shared, true, &code), LockOutcome::Unavailable);
  EXPECT_EQ(code, 5);
  EXPECT_FALSE(std::filesystem::exists(outside));
  std::filesystem::remove(BooksDir() + "/ZORVIK.LCK");
  ASSERT_EQ(mkfifo((BooksDir() + "/ZORVIK.LCK").c_str(), 0644), 0);
  EXPECT_EQ(LockOperations(lock, 'C', LockMode::Exclusive, true, &code), LockOutcome::Unavailable);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(lock.fd, -1);
}

TEST_F(BooksLockTest, ADisketteFolderThatIsSomeonesBooksIsBusy) {
  const std::string folder = BooksDir() + "/A";
  const pid_t other = HoldingChild([&] {
    SetBooksDirectory(folder);
    return LockBooks() == BooksLockOutcome::Locked;
  });
  ASSERT_NE(other, 0);
  EXPECT_FALSE(LockDrive('A'));
  EXPECT_TRUE(LockDrive('B'));
  UnlockDrive('B');
  KillChild(other);
  EXPECT_TRUE(LockDrive('A'));
  // Held by a backup here, it is busy for a program that would open those
  // books, and nothing was made in the folder.
  EXPECT_EQ(InChild([&] {
              SetBooksDirectory(folder);
              return LockBooks() == BooksLockOutcome::OpenElsewhere ? 1 : 0;
            }),
            1);
  UnlockDrive('A');
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Every write to the books made by a store operation, checked as it is
// made: a reader must not be able to take its snapshot at that moment.
std::vector<std::string> gUnguarded;
void CheckGuarded(FileStep, std::string_view dosName, bool writing) {
  if (!writing || (dosName.size() >= 2 && dosName[1] == ':')) return;
  DirLock probe;
  if (LockOperations(probe, 'C', LockMode::Shared, false) == LockOutcome::Taken) {
    gUnguarded.emplace_back(dosName);
    Unlock(probe);
  }
}

TEST_F(BooksLockTest, EveryStoreOperationWritesUnderTheOperationLock) {
  UseDate(2024, 6, 10);
  MakeBooks(2024, 1, {Tx(2024, 1, 5, 1, -10.0), Tx(2024, 3, 5, 2, 30.0), Tx(2024, 6, 1, 3, -60.0)});
  ASSERT_EQ(LockBooks(), BooksLockOutcome::Locked);
  gUnguarded.clear();
  SetFileStepObserver(CheckGuarded);

  CreateCategoryFile();
  CheckTransactionFiles();
  CatchUpMonthSums();
  MoveRecord edit = Tx(2024, 6, 10, 4, -12.5);
  SaveTransaction(edit, kNewTransaction);
  edit = Tx(2024, 6, 10, 5, -7.0);
  SaveTransaction(edit, 0);  // a change to a stored month
  WriteBalance(RemainderRecord{});
  edit = Tx(2024, 6, 10, 4, 3.0);
  SaveTransaction(edit, kNewTransaction);  // moves the balance
  StoreIndexChange(2, ToReal48(1.5), false);
  SaveCategoryName(7, MakeObjectName("abc"));
  StoreMonthSums(3);
  RefreshData();

  SetFileStepObserver(nullptr);
  EXPECT_FALSE(InBooksChange());
  EXPECT_TRUE(gUnguarded.empty()) << gUnguarded.front();
  EXPECT_TRUE(SnapshotInChild());
  EXPECT_EQ(MovesInFile().size(), 5u);
}

}  // namespace
