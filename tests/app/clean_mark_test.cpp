// SPDX-License-Identifier: GPL-3.0-or-later
// The mark of books left whole (ZORVIK.OK): a start that finds it trusts
// the stored sums; the first change of a run takes it away, durably, before
// anything of the books is touched; a run puts it back only when nothing it
// changed failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/startup_checks.h"
#include "app/shell/zorvik.h"
#include "core/amounts/today.h"
#include "app/transactions/transaction_screen.h"
#include "core/store/category_names.h"
#include "core/store/clean_mark.h"
#include "core/store/index_file.h"
#include "core/store/journal.h"
#include "core/store/month_tables.h"
#include "core/store/month_sums.h"
#include "core/store/records.h"
#include "core/store/transactions.h"
#include "maint_fixture.h"
#include "platform/cp862.h"
#include "platform/file_seam.h"
#include "support/fault_plan.h"
#include "support/books_generator.h"

namespace {

using maint_test::CurrentBooks;

constexpr const char* kStartAndLeave =
    "dump Space Esc Esc Esc \"F\" Esc Esc Esc \"F\" Esc Esc Esc \"F\" Esc Esc Esc \"F\"";

// The disk calls of a run: what and on which name ("" for a descriptor).
std::vector<std::string> gDiskCalls;
void NoteDiskCall(const DiskEvent& e) {
  if (e.done || e.op == DiskOp::Close) return;  // closing changes nothing (its sync is seen)
  const char* names[] = {"create", "write", "truncate", "sync", "sync-dir", "rename", "remove", "close"};
  std::string call = names[static_cast<int>(e.op)];
  const std::string_view path = e.path;
  if (!path.empty()) call += " " + std::string(path.substr(path.rfind('/') + 1));
  gDiskCalls.push_back(call);
}

class CleanMarkTest : public MaintTest {
 protected:
  void TearDown() override {
    SetDiskObserver(nullptr);
    MaintTest::TearDown();
  }

  std::string MarkName() const { return std::string(kCleanMarkFile); }

  // A start in-process (its disk calls noted in gDiskCalls when asked); the
  // first screen it showed.
  std::string StartAgain(bool noteDiskCalls = false, const std::function<void()>& arm = nullptr) {
    ResetFiles();
    if (arm) arm();  // faults armed for the run
    gDiskCalls.clear();
    if (noteDiskCalls) SetDiskObserver(NoteDiskCall);
    ResetWindowStack();
    ReadToday();
    ClearCategoryNames();
    LastKey = ' ';
    Keys(kStartAndLeave);
    EXPECT_EQ(RunZorvik(), 0);
    return Dumps().empty() ? std::string()
                           : std::string(reinterpret_cast<const char*>(Dumps()[0].chars), sizeof Dumps()[0].chars);
  }

  // January's stored expense total, as INDEX.DAT holds it.
  double StoredJanuaryExpense() const {
    return ToDouble(books_builder::IndexRecordOf(ReadFileBytes("INDEX.DAT"), 0).expenseTotal);
  }

  // January's stored expense total made wrong behind the program's back.
  void SpoilJanuary() {
    std::string index = ReadFileBytes("INDEX.DAT");
    IndexRecord r = books_builder::IndexRecordOf(index, 0);
    r.expenseTotal = ToReal48(-1234.0);
    EncodeIndexRecord(r, reinterpret_cast<uint8_t*>(index.data()));
    WriteFileBytes("INDEX.DAT", index);
  }

  // A run of the program, by its store calls: the tables loaded, the mark
  // taken, `op`, the mark put back.
  void InRun(const std::function<void()>& op) {
    ResetFiles();
    ReadToday();
    ClearCategoryNames();
    LoadCategoryNames();
    LoadIndexFile();
    TakeCleanMark();
    op();
    PutCleanMarkBack();
  }

  // The transaction at `position` saved with another amount and category.
  static void Change(int32_t position, double amount, int category) {
    std::vector<MoveRecord> old;
    ReadTransactions(position, 1, old);
    ASSERT_EQ(old.size(), 1u);
    MoveRecord r = old[0];
    r.amount = ToReal48(amount);
    r.category = static_cast<uint8_t>(category);
    SaveTransaction(r, position);
  }

  void Save(double amount) {
    MoveRecord r = NewEditRecord();
    r.category = 5;
    r.amount = ToReal48(amount);
    r.descriptionLength = 1;
    r.description[0] = 'x';
    SaveTransaction(r, kNewTransaction);
  }
};

TEST_F(CleanMarkTest, StartChecksInFullOnlyBooksNotLeftWhole) {
  struct Case {
    const char* name;
    bool mark;
    bool journal;    // a torn journal: a change cut short before it began
    bool recounted;  // January put right, and said so
  };
  const Case cases[] = {
      {"left whole, INDEX.DAT changed since by another program: counted again", true, false, true},
      {"no mark: every month counted again", false, false, true},
      {"a journal beside the mark: counted again", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((BooksDir() + "/" + MarkName()).c_str());
    WriteBooks(CurrentBooks());
    StartAgain();  // every derived file made, and the mark
    ASSERT_TRUE(FileExistsHere(MarkName()));
    ASSERT_EQ(StoredJanuaryExpense(), -10.0);
    SpoilJanuary();
    if (!c.mark) std::remove((BooksDir() + "/" + MarkName()).c_str());
    if (c.journal) WriteFileBytes(std::string(kJournalFile), "torn");
    const std::string first = StartAgain();
    EXPECT_EQ(first.find(MonthSumsRecountedText()) != std::string::npos, c.recounted);
    EXPECT_EQ(StoredJanuaryExpense(), c.recounted ? -10.0 : -1234.0);
    EXPECT_TRUE(FileExistsHere(MarkName()));  // whole again when the run ends
  }
}

// A month without a transaction has both totals zero, as a month never
// stored has: a start that finds it so writes nothing, whether it trusts
// the books or checks them in full.
TEST_F(CleanMarkTest, StartOfBooksWithAnEmptyMonthWritesNothing) {
  maint_test::Books books = CurrentBooks();
  books.move = books_builder::MoveFileBytes({maint_test::Tx(2024, 1, 3, 5, -10.0), maint_test::Tx(2024, 3, 9, 7, -2.5)});
  books.remainder = books_builder::BalanceFileBytes(100.0, 2);
  WriteBooks(books);
  StartAgain();  // January and the empty February stored, and the mark made
  ASSERT_TRUE(FileExistsHere(MarkName()));
  for (const bool mark : {true, false}) {
    SCOPED_TRACE(mark ? "left whole" : "checked in full");
    if (!mark) std::remove((BooksDir() + "/" + MarkName()).c_str());
    StartAgain(true);
    SetDiskObserver(nullptr);
    const std::vector<std::string> onlyTheMark = {"create " + MarkName(), "write"};
    EXPECT_EQ(gDiskCalls, mark ? std::vector<std::string>{} : onlyTheMark);
  }
}

// Books another program wrote with the same bytes: the start checks them in
// full, finds them in step, writes nothing but the mark, and binds the mark
// to the files as they are now, so that the next start trusts them again.
TEST_F(CleanMarkTest, FullCheckThatFindsTheBooksInStepBindsTheMarkAgain) {
  WriteBooks(CurrentBooks());
  StartAgain();
  ASSERT_TRUE(FileExistsHere(MarkName()));
  StartAgain();
  ASSERT_FALSE(FullStartupCheck());
  for (const char* name : {"MOVE.DAT", "OBJECTSUM.DAT"}) {
    SCOPED_TRACE(name);
    WriteFileBytes(name, ReadFileBytes(name));
    StartAgain(true);
    EXPECT_TRUE(FullStartupCheck());
    SetDiskObserver(nullptr);
    EXPECT_EQ(gDiskCalls, (std::vector<std::string>{"create " + MarkName(), "write"}));
    StartAgain(true);
    EXPECT_FALSE(FullStartupCheck());
    EXPECT_EQ(gDiskCalls, std::vector<std::string>{});
  }
}

// A full check that could not read a file to the end does not know the
// books whole: the next start checks in full again.
TEST_F(CleanMarkTest, FullCheckThatCouldNotReadAFileIsDoneAgainAtTheNextStart) {
  for (const char* name : {"OBJTINDEX.DAT", "OBJECTSUM.DAT", "MOVE.DAT"}) {
    SCOPED_TRACE(name);
    std::remove((BooksDir() + "/" + MarkName()).c_str());
    WriteBooks(CurrentBooks());
    StartAgain();
    ASSERT_TRUE(FileExistsHere(MarkName()));
    WriteFileBytes(name, ReadFileBytes(name));  // another program wrote it: a full check
    // Every read of the file fails (the check's among them).
    StartAgain(false, [&] {
      std::vector<fault_plan::Fault> faults;
      for (int n = 1; n <= 100; ++n) faults.push_back({FileStep::Read, name, n, 162});
      fault_plan::ArmFaults(faults);
    });
    EXPECT_GE(fault_plan::FaultsFired(), 1);
    fault_plan::DisarmFaults();
    StartAgain();
    EXPECT_TRUE(FullStartupCheck());  // not trusted on what could not be read
    StartAgain();
    EXPECT_FALSE(FullStartupCheck());  // checked whole this time
  }
}

TEST_F(CleanMarkTest, FirstChangeTakesTheMarkAwayDurablyBeforeTheBooks) {
  WriteBooks(CurrentBooks());
  StartAgain();
  ASSERT_TRUE(FileExistsHere(MarkName()));
  ClearCategoryNames();
  LoadCategoryNames();
  LoadIndexFile();
  ASSERT_TRUE(TakeCleanMark());
  gDiskCalls.clear();
  SetDiskObserver(NoteDiskCall);
  Save(-3.0);
  Save(-4.0);
  SetDiskObserver(nullptr);
  ASSERT_GE(gDiskCalls.size(), 3u);
  EXPECT_EQ(gDiskCalls[0], "remove " + MarkName());
  EXPECT_EQ(gDiskCalls[1].rfind("sync-dir", 0), 0u) << gDiskCalls[1];
  EXPECT_EQ(std::count(gDiskCalls.begin(), gDiskCalls.end(), "remove " + MarkName()), 1);
  EXPECT_FALSE(FileExistsHere(MarkName()));
  PutCleanMarkBack();
  EXPECT_TRUE(FileExistsHere(MarkName()));
}

// The file steps of a save, kind and whether it writes.
std::vector<std::pair<FileStep, bool>> gSteps;
void NoteStep(FileStep kind, std::string_view, bool writing) { gSteps.emplace_back(kind, writing); }

// Which step of its kind the first that writes is (1 for the first).
int FirstWritingStep(FileStep kind) {
  int n = 0;
  for (const auto& [k, writing] : gSteps) {
    if (k != kind) continue;
    ++n;
    if (writing) return n;
  }
  return 0;
}

TEST_F(CleanMarkTest, RunWithAFailedChangeLeavesNoMark) {
  struct Case {
    const char* name;
    FileStep step;  // the step that fails (Any: none)
    bool markAfter;
  };
  const Case cases[] = {
      {"every change done", FileStep::Any, true},
      {"a write failed", FileStep::Write, false},
      {"a closing sync failed", FileStep::Close, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((BooksDir() + "/" + MarkName()).c_str());
    WriteBooks(CurrentBooks());
    StartAgain();
    ClearCategoryNames();
    LoadCategoryNames();
    LoadIndexFile();
    ASSERT_TRUE(TakeCleanMark());
    Keys("Esc Esc Esc Esc");  // past the failure's message
    if (c.step == FileStep::Any) {
      gSteps.clear();
      SetFileStepObserver(NoteStep);
    } else {
      const int n = FirstWritingStep(c.step);
      ASSERT_GT(n, 0);
      InjectFileFault(c.step, n, 101);
    }
    Save(-3.0);
    SetFileStepObserver(nullptr);
    InjectFileFault(FileStep::Any, 0, 0);
    PutCleanMarkBack();
    EXPECT_EQ(FileExistsHere(MarkName()), c.markAfter);
  }
}

// Whatever was done to the folder between two runs, a start shows figures
// equal to a recount of MOVE.DAT.
TEST_F(CleanMarkTest, EveryStartShowsFiguresEqualToARecount) {
  const std::vector<std::string> data = {"MOVE.DAT",      "OBJECT.LST",    "INDEX.DAT",
                                         "OBJECTSUM.DAT", "OBJTINDEX.DAT", "REMAINDER.DAT"};
  const auto files = [&] {
    std::vector<std::string> out;
    for (const std::string& name : data) out.push_back(ReadFileBytes(name));
    return out;
  };
  const auto put = [&](const std::vector<std::string>& bytes, const std::vector<std::string>& names) {
    for (size_t i = 0; i < data.size(); ++i)
      if (std::find(names.begin(), names.end(), data[i]) != names.end()) WriteFileBytes(data[i], bytes[i]);
  };
  struct Case {
    const char* name;
    std::function<void()> between;  // done to the books after a start that left the mark
    YearMonth last;                  // today's month at the start that is checked
  };
  const Case cases[] = {
      {"an older MOVE.DAT of the same size copied back",
       [&] {
         const std::vector<std::string> older = files();
         InRun([] { Change(0, 601.41, 5); });
         put(older, {"MOVE.DAT"});
       },
       {2024, 3}},
      {"the backup files copied back",
       [&] {
         const std::vector<std::string> backup = files();
         InRun([] { Change(1, 40.0, 9); });
         put(backup, {"MOVE.DAT", "OBJECT.LST", "INDEX.DAT", "REMAINDER.DAT"});
       },
       {2024, 3}},
      {"synced file by file from another machine, OBJECTSUM.DAT last",
       [&] {
         const std::vector<std::string> here = files();
         InRun([] { Change(0, -55.0, 8); });
         const std::vector<std::string> there = files();
         put(here, data);
         StartAgain();
         put(there, {"MOVE.DAT", "INDEX.DAT", "OBJTINDEX.DAT", "REMAINDER.DAT"});
       },
       {2024, 3}},
      {"a past month's amount changed by another program",
       [&] {
         std::string moves = ReadFileBytes("MOVE.DAT");
         MoveRecord r = DecodeMoveRecord(reinterpret_cast<const uint8_t*>(moves.data()));
         r.amount = ToReal48(-99.0);
         EncodeMoveRecord(r, reinterpret_cast<uint8_t*>(moves.data()));
         WriteFileBytes("MOVE.DAT", moves);
       },
       {2024, 3}},
      {"the clock a year ahead once",
       [&] {
         UseDate(2025, 3, 15);
         StartAgain();  // stores every month up to February 2025
         UseDate(2024, 3, 20);
         StartAgain();
         InRun([this] { Save(-250.0); });
         UseDate(2024, 4, 2);
       },
       {2024, 4}},
      {"the clock behind",
       [&] {
         UseDate(2024, 4, 10);
         StartAgain();  // March stored
         UseDate(2024, 3, 25);
         StartAgain();
         InRun([this] { Save(-333.0); });
         UseDate(2024, 4, 12);
       },
       {2024, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((BooksDir() + "/" + MarkName()).c_str());
    UseDate(2024, 3, 15);
    WriteBooks(CurrentBooks());
    StartAgain();  // every derived file made, and the mark
    ASSERT_TRUE(FileExistsHere(MarkName()));
    c.between();
    StartAgain();
    EXPECT_EQ(CheckBooks(BooksDir(), c.last.year, c.last.month), std::vector<std::string>{});
    // As the screens show them: the month table in memory.
    std::vector<MoveRecord> moves;
    ReadTransactions(0, 100, moves);
    for (int m = 0; m < TodayMonthNumber(); ++m) {
      double expense = 0.0;
      for (const MoveRecord& r : moves)
        if (MonthNumberOf(r.year, r.month) == m && IsExpense(r.amount)) expense += ToDouble(r.amount);
      EXPECT_NEAR(ToDouble(ExpenseByMonth(m)), expense, 0.005) << "month " << m;
    }
  }
}

TEST_F(CleanMarkTest, StartWarnsWhenTheClockIsBehind) {
  struct Case {
    const char* name;
    int year, month, day;  // today at the second start
    bool warned;
  };
  const Case cases[] = {
      {"the same day", 2024, 3, 15, false},
      {"a day later", 2024, 3, 16, false},
      {"before the last run", 2024, 3, 12, true},
      {"before the newest transaction", 2024, 3, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((BooksDir() + "/" + MarkName()).c_str());
    UseDate(2024, 3, 15);
    WriteBooks(CurrentBooks());
    StartAgain();
    UseDate(c.year, c.month, c.day);
    DumpDelays(true);
    StartAgain();
    bool warned = false;
    for (const auto& dump : Dumps())
      if (headless_test::SnapshotUtf8(dump).find(cp862::ToUtf8(ClockBehindText())) != std::string::npos) warned = true;
    EXPECT_EQ(warned, c.warned);
    DumpDelays(false);
  }
}

}  // namespace
