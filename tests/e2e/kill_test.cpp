// SPDX-License-Identifier: GPL-3.0-or-later
// The real program killed (SIGKILL) at random moments while it saves
// transactions, backs up and restores, then started again: every time, the
// books hold the first transactions of those typed, in order and whole,
// the balance moved by exactly them, the stored month sums and category
// sums equal to a recount, OBJTINDEX.DAT in step, a diskette holding no
// backup or a whole one, and no journal or temporary copy left.
// ZORVIK_KILL_ROUNDS sets the number of kills (12 by default).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/store/records.h"
#include "support/books_generator.h"
#include "support/headless_fixture.h"

namespace {

constexpr int kTyped = 12;  // transactions typed in a run

int books_builder_count(const std::string& dir) {
  return static_cast<int>(ReadFileOrEmpty(dir + "/MOVE.DAT").size() / kMoveRecordSize);
}

// The transactions a run types, in order: (category, amount).
std::vector<std::pair<int, double>> Typed() {
  std::vector<std::pair<int, double>> out;
  for (int i = 1; i <= kTyped; ++i) out.push_back({5, -i});
  for (int i = 1; i <= 6; ++i) out.push_back({6, -(100 + i)});
  return out;
}

// MOVE.DAT of `dir` holds the books' transactions and then the first of
// those typed, whole and in order; REMAINDER.DAT has moved by exactly them.
void ExpectTypedPrefix(const GeneratedBooks& books, const std::string& dir, const std::string& label) {
  const std::string bytes = ReadFileOrEmpty(dir + "/MOVE.DAT");
  ASSERT_EQ(bytes.size() % kMoveRecordSize, 0u) << label << "MOVE.DAT torn";
  const size_t count = bytes.size() / kMoveRecordSize;
  ASSERT_GE(count, books.moves.size()) << label << "transactions lost";
  const std::vector<std::pair<int, double>> typed = Typed();
  ASSERT_LE(count - books.moves.size(), typed.size()) << label << "transactions appeared";
  Real48 balance = books.balance.balance;
  for (size_t i = 0; i < count; ++i) {
    const MoveRecord r = DecodeMoveRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + i * kMoveRecordSize);
    if (i < books.moves.size()) {
      EXPECT_EQ(r, books.moves[i]) << label << "transaction " << i << " changed";
      continue;
    }
    const auto& [category, amount] = typed[i - books.moves.size()];
    EXPECT_EQ(r.category, category) << label << "transaction " << i;
    EXPECT_EQ(ToDouble(r.amount), amount) << label << "transaction " << i;
    balance = ToReal48(ToDouble(balance) + ToDouble(r.amount));
  }
  const std::string remainder = ReadFileOrEmpty(dir + "/REMAINDER.DAT");
  ASSERT_EQ(remainder.size(), size_t{kRemainderRecordSize}) << label;
  EXPECT_EQ(ToDouble(DecodeRemainderRecord(reinterpret_cast<const uint8_t*>(remainder.data())).balance),
            ToDouble(balance))
      << label << "balance does not match the " << count - books.moves.size() << " saves";
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorvik-kill-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    dir_ = dir;
    books_ = dir_ + "/books";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Starts the program on the books with a key script; returns its pid.
  pid_t Start(const std::string& keys) {
    headless_test::WriteWholeFile(dir_ + "/keys.txt", keys);
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string a = books_ + "/A", b = books_ + "/B";
      const std::string keyFile = dir_ + "/keys.txt";
      if (chdir(books_.c_str()) != 0) _exit(120);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      execl(ZORVIK_BIN, ZORVIK_BIN, "--keys", keyFile.c_str(), "--printer", "off", "--date", "2024-03-15",
            "--drive-a", a.c_str(), "--drive-b", b.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    return pid;
  }
  int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  // The keys of a run: twelve new transactions of 1, 2, ... 12 in category
  // 5, a backup, six more, and a restore (which brings back the twelve).
  static std::string Script() {
    std::string keys = "Space F1 ";
    for (int i = 1; i <= kTyped; ++i) keys += "\"t" + std::to_string(i) + "\" Enter \"5\" Enter \"" + std::to_string(i) + "\" Enter ";
    keys += "Esc F10 F2 \"x\" Esc F1 ";
    for (int i = 1; i <= 6; ++i) keys += "\"u\" Enter \"6\" Enter \"" + std::to_string(100 + i) + "\" Enter ";
    keys += "Esc F10 F5 \"f\" \"x\" \"F\" Esc Esc \"F\"";
    return keys;
  }

  std::string books_;
  std::string dir_;
};

TEST_F(KillTest, KilledAtRandomWhileSavingBackingUpAndRestoringLosesNothing) {
  int rounds = 12;
  if (const char* r = std::getenv("ZORVIK_KILL_ROUNDS")) rounds = std::max(1, std::atoi(r));
  BooksSpec plan;
  plan.seed = 3;
  plan.baseYear = 2023;
  plan.baseMonth = 10;
  plan.transactions = 40;
  const GeneratedBooks books = GenerateBooks(plan);

  // How long a whole run takes, to spread the kills over it.
  auto layOut = [&] {
    std::filesystem::remove_all(books_);
    std::filesystem::create_directories(books_ + "/A");
    std::filesystem::create_directories(books_ + "/B");
    ASSERT_TRUE(WriteBooks(books, books_));
    headless_test::WriteWholeFile(books_ + "/START.EXE", "START");
  };
  layOut();
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(Wait(Start(Script())), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_EQ(books_builder_count(books_), static_cast<int>(books.moves.size()) + kTyped);

  std::mt19937 random(20261217);
  int killed = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    layOut();
    const pid_t pid = Start(Script());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (whole.count() + 1)));
    kill(pid, SIGKILL);
    if (Wait(pid) == -SIGKILL) ++killed;
    // Started again, it puts right whatever the kill left.
    ASSERT_EQ(Wait(Start("Space Esc Esc Esc \"F\" Esc Esc Esc \"F\" Esc Esc Esc \"F\"")), 0);
    for (const std::string& fault : CheckBooks(books_, 2024, 3)) ADD_FAILURE() << fault;
    ExpectTypedPrefix(books, books_, "");
    if (std::filesystem::exists(books_ + "/A/MOVE.DAT")) ExpectTypedPrefix(books, books_ + "/A", "diskette ");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(books_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find("ZORVIK.JNL"), std::string::npos) << "a journal left";
      EXPECT_EQ(name.find(".$$"), std::string::npos) << "a temporary copy left: " << name;
    }
    if (HasFailure()) break;
  }
  std::printf("[ kill     ] %d rounds, %d killed before their end, a whole run %lld us, nothing lost\n", rounds,
              killed, static_cast<long long>(whole.count()));
}

}  // namespace
