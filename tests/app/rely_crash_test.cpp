// SPDX-License-Identifier: GPL-3.0-or-later
// The crash harness: every operation that writes, stopped by a crash at
// every disk call it makes (create, write, truncate, sync, directory sync,
// rename, remove, close), with what was not synced lost, with everything
// kept, and with the write in progress torn (support/crash_recorder.h).
// Each image a crash can leave is started again, in-process through the
// real file layer, and must then hold:
//   - the books' primary data (MOVE.DAT, OBJECT.LST, INDEX.DAT's months and
//     index values, REMAINDER.DAT) all as before the operation or all as
//     after it, and so the diskette's backup (the system diskette's and
//     AUTOEXEC.BAT's files each as before or after);
//   - every stored month total and category sum equal to a recount of
//     MOVE.DAT, OBJTINDEX.DAT in step (so the balance is what the saves
//     made it: it is part of the primary data);
//   - no journal and no temporary copy left behind;
// The books start out marked as left whole (clean_mark.h), so the images
// taken before the mark goes are started again the way such books are:
// trusting the stored sums.
//   - after the operation returned, a crash loses nothing of it.
// ZORVIK_CRASH_SPLITS=n adds a torn variant at every n-th byte of each write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/maintenance/backup_restore.h"
#include "app/maintenance/system_diskette.h"
#include "app/shell/zorvik.h"
#include "app/transactions/transaction_screen.h"
#include "core/amounts/today.h"
#include "core/store/balance.h"
#include "core/store/category_names.h"
#include "core/store/clean_mark.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/insert_transactions.h"
#include "core/store/month_sums.h"
#include "core/store/plan_files.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/transactions.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"
#include "support/books_builder.h"
#include "support/books_generator.h"
#include "support/crash_recorder.h"
#include "support/headless_fixture.h"

namespace {

const std::vector<std::string> kFolders = {"", "A", "B"};

// A start-up, then out of every screen and out of the program.
constexpr const char* kStartAndLeave =
    "Space Esc Esc Esc \"F\" Esc Esc Esc \"F\" Esc Esc Esc \"F\" Esc Esc Esc \"F\"";

struct CrashOperation {
  const char* name;
  BooksSpec books;
  bool backupOnA = false;      // an older backup on the diskette
  std::function<void(FolderImage&)> setup;  // changes the books before the run
  std::string keys;
  std::function<void()> run;
  bool loadTables = true;      // the tables loaded as a start-up leaves them
  bool perFile = false;        // diskette files each as before or after
};

// Totals figures over every operation, for the report at the end.
struct Totals {
  int operations = 0;
  CrashCounts counts;
  int images = 0;
};
Totals gTotals;

// The primary data of a folder ("" or "A/") in a form to compare: the four
// files, INDEX.DAT reduced to its months and index values (its sums are
// derived; record 0's year with or without the packed creation day).
std::string PrimaryOf(const FolderImage& files, const std::string& prefix) {
  std::string out;
  for (const char* name : {"MOVE.DAT", "OBJECT.LST", "INDEX.DAT", "REMAINDER.DAT"}) {
    const auto f = files.find(prefix + name);
    out += std::string(name) + (f == files.end() ? ": none\n" : ":\n");
    if (f == files.end()) continue;
    if (std::string(name) != "INDEX.DAT") {
      out += f->second + "\n";
      continue;
    }
    for (size_t at = 0; at + kIndexRecordSize <= f->second.size(); at += kIndexRecordSize) {
      IndexRecord r = DecodeIndexRecord(reinterpret_cast<const uint8_t*>(f->second.data()) + at);
      if (at == 0) r.year = static_cast<uint16_t>(BaseYearOf(r.year));
      out += std::to_string(r.year) + "-" + std::to_string(r.month) + " " + std::to_string(ToDouble(r.indexChange)) + ";";
    }
    out += "\n";
  }
  return out;
}

class RelyCrashTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetState();
  }

  void ResetState() {
    ResetFiles();
    ResetWindowStack();
    ReadToday();
    SetIndexLinked(true);
    ResetTransactionScreenState();
    ClearCategoryNames();
    LastKey = ' ';
  }

  void Prepare(const CrashOperation& op) {
    FolderImage files;
    WriteFolders(BooksDir(), kFolders, files);
    const GeneratedBooks books = GenerateBooks(op.books);
    ASSERT_TRUE(WriteBooks(books, BooksDir()));
    if (op.backupOnA) {
      BooksSpec older = op.books;
      older.seed += 100;
      older.transactions = op.books.transactions / 2;
      ASSERT_TRUE(WriteBooks(GenerateBooks(older), BooksDir() + "/A"));
      std::remove((BooksDir() + "/A/OBJTINDEX.DAT").c_str());
      std::remove((BooksDir() + "/A/OBJECTSUM.DAT").c_str());
    }
    files = ReadFolders(BooksDir(), kFolders);
    files["START.EXE"] = "START";
    files["ZORVIK.EXE"] = "ZORVIK";
    files["HELP.DOC"] = "HELP\r\n";
    // Books left whole by the last run: a crash must take that mark away
    // before it can leave anything half done.
    files[std::string(kCleanMarkFile)] = "";
    if (op.setup) op.setup(files);
    ASSERT_TRUE(WriteFolders(BooksDir(), kFolders, files));
    ResetState();
    if (op.loadTables) {
      Keys("");
      LoadCategoryNames();
      LoadIndexFile();
      CatchUpMonthSums();
    }
  }

  // Starts the program on the folders as they are.
  void StartAgain(const std::string& where) {
    ResetState();
    Keys(kStartAndLeave);
    const int status = RunZorvik();
    EXPECT_EQ(status, 0) << where;
  }

  void Check(const std::string& where, const CrashOperation& op, const FolderImage& before, const FolderImage& after) {
    const FolderImage now = ReadFolders(BooksDir(), kFolders);
    const std::string primary = PrimaryOf(now, "");
    EXPECT_TRUE(primary == PrimaryOf(before, "") || primary == PrimaryOf(after, ""))
        << where << ": the books are neither as before nor as after";
    if (op.perFile) {
      for (const auto& [name, bytes] : now) {
        if (name.rfind("A/", 0) != 0) continue;
        const auto b = before.find(name), a = after.find(name);
        EXPECT_TRUE((b != before.end() && b->second == bytes) || (a != after.end() && a->second == bytes))
            << where << ": " << name << " neither as before nor as after";
      }
    } else {
      const std::string diskette = PrimaryOf(now, "A/");
      EXPECT_TRUE(diskette == PrimaryOf(before, "A/") || diskette == PrimaryOf(after, "A/"))
          << where << ": the diskette is neither as before nor as after";
    }
    const auto a = after.find("AUTOEXEC.BAT"), n = now.find("AUTOEXEC.BAT"), b = before.find("AUTOEXEC.BAT");
    EXPECT_TRUE((n == now.end() && (a == after.end() || b == before.end())) ||
                (n != now.end() && ((a != after.end() && a->second == n->second) ||
                                    (b != before.end() && b->second == n->second))))
        << where << ": AUTOEXEC.BAT";
    for (const std::string& fault : CheckBooks(BooksDir(), TodayYear(), TodayMonth()))
      ADD_FAILURE() << where << ": " << fault;
    for (const auto& [name, bytes] : now) {
      EXPECT_EQ(name.find("ZORVIK.JNL"), std::string::npos) << where << ": a journal left";
      EXPECT_EQ(name.find(".$$"), std::string::npos) << where << ": a temporary copy left: " << name;
    }
  }

  void Exercise(const CrashOperation& op) {
    SCOPED_TRACE(op.name);
    Prepare(op);
    const FolderImage before = ReadFolders(BooksDir(), kFolders);
    Keys(op.keys);
    TakeCleanMark();  // as the run the operation belongs to began
    StartCrashRecorder(BooksDir(), kFolders);
    op.run();
    RecordCrashPointNow("after the operation returned");
    CrashCounts counts;
    std::vector<CrashImage> images = StopCrashRecorder(counts);
    const FolderImage after = ReadFolders(BooksDir(), kFolders);
    ASSERT_GT(counts.points, 1) << "no disk call";
    // Once the operation returned, a crash loses nothing of it.
    const FolderImage durableAfter = [&] {
      // The last image taken: the lost variant of the final point is the
      // durable state.
      for (auto it = images.rbegin(); it != images.rend(); ++it)
        if (it->where == "after the operation returned, lost") return it->files;
      return FolderImage{};
    }();
    if (!durableAfter.empty()) {
      EXPECT_EQ(PrimaryOf(durableAfter, ""), PrimaryOf(after, "")) << "not durable when the operation returned";
      EXPECT_EQ(PrimaryOf(durableAfter, "A/"), PrimaryOf(after, "A/")) << "not durable when the operation returned";
    }
    for (const CrashImage& image : images) {
      ASSERT_TRUE(WriteFolders(BooksDir(), kFolders, image.files));
      StartAgain(image.where);
      Check(image.where, op, before, after);
      if (HasFailure()) return;  // the first failing crash point is enough to look into
    }
    ++gTotals.operations;
    gTotals.counts.points += counts.points;
    gTotals.counts.variants += counts.variants;
    gTotals.counts.torn += counts.torn;
    gTotals.images += static_cast<int>(images.size());
    std::printf("[ crash    ] %-28s %4d crash points, %5d images (%4d torn writes), %4d distinct started again\n",
                op.name, counts.points, counts.variants, counts.torn, static_cast<int>(images.size()));
  }

  static BooksSpec Books(int transactions = 60) {
    BooksSpec plan;
    plan.seed = 7;
    plan.baseYear = 2023;
    plan.baseMonth = 9;
    plan.transactions = transactions;
    return plan;
  }
};

MoveRecord Entry(int category, double amount) {
  MoveRecord r = NewEditRecord();
  r.category = static_cast<uint8_t>(category);
  r.amount = ToReal48(amount);
  r.descriptionLength = 3;
  r.description[0] = 'a';
  r.description[1] = 'b';
  r.description[2] = 'c';
  return r;
}

TEST_F(RelyCrashTest, EveryWritingOperationSurvivesACrashAtEveryDiskCall) {
  BooksSpec unstored = Books();
  unstored.storedMonths = 0;
  BooksSpec noBalance = Books();
  noBalance.balance = false;
  BooksSpec empty = unstored;  // no transaction yet: nothing stored either
  empty.balance = false;
  const std::vector<CrashOperation> ops = {
      {"save new", Books(), false, nullptr, "", [] {
         MoveRecord r = Entry(5, -12.5);
         SaveTransaction(r, kNewTransaction);
       }},
      {"first save", empty, false,
       [](FolderImage& f) {
         f.erase("MOVE.DAT");
         f.erase("OBJTINDEX.DAT");
         f.erase("OBJECTSUM.DAT");
       },
       "",
       [] {
         MoveRecord r = Entry(2, 40.0);
         SaveTransaction(r, kNewTransaction);
       }},
      {"save change (past month)", Books(), false, nullptr, "", [] {
         MoveRecord r = Entry(9, -77.25);
         SaveTransaction(r, 50);  // saved after the balance was entered
       }},
      {"store month sums", Books(), false,
       [](FolderImage& f) {
         // Month 4 not stored yet.
         std::string& index = f["INDEX.DAT"];
         std::fill(index.begin() + 4 * kIndexRecordSize + 9, index.begin() + 5 * kIndexRecordSize, '\0');
         std::string& sums = f["OBJECTSUM.DAT"];
         std::fill(sums.begin() + 4 * kObjectSumRecordSize, sums.begin() + 5 * kObjectSumRecordSize, '\0');
       },
       "",
       [] {
         LoadCategoryNames();
         LoadIndexFile();
         StoreMonthSums(4);
       },
       false},
      {"start-up catch-up", unstored, false, nullptr, kStartAndLeave, [] { RunZorvik(); }, false},
      {"start-up entering", Books(), false,
       [](FolderImage& f) {
         // A postdated check of a past month, one of today's month not due
         // yet, and an order on the 31st from December on: four enter.
         DeferredRecord check;
         check.year = 2024;
         check.month = 1;
         check.day = 10;
         SetDescription(check, "check");
         check.category = 3;
         check.amount = ToReal48(-250.0);
         DeferredRecord later = check;
         later.month = 3;
         later.day = 28;
         f["DEFER.DAT"] = books_builder::DeferredFileBytes({check, later});
         StandingOrder rent;
         rent.number = 1;
         rent.day = 31;
         rent.every = 1;
         rent.firstYear = 2023;
         rent.firstMonth = 12;
         SetDescription(rent, "rent");
         rent.category = 4;
         rent.amount = ToReal48(-3100.0);
         f["STANDING.DAT"] = books_builder::StandingFileBytes({rent});
       },
       kStartAndLeave,
       [] {
         RunZorvik();
         std::vector<MoveRecord> none;
         EXPECT_EQ(ReadTransactions(0, 0, none), 60 + 4);
       },
       false},
      {"insert at date", Books(), false, nullptr, "", [] {
         // Lines of two past months, one before the balance's entry.
         std::vector<MoveRecord> tenth;
         ReadTransactions(10, 1, tenth);
         const MoveRecord month = tenth.at(0);
         MoveRecord a = Entry(5, -12.5);
         a.year = month.year;
         a.month = month.month;
         a.day = 28;
         MoveRecord b = Entry(6, 30.0);
         b.year = CalendarYear(TodayMonthNumber() - 1);
         b.month = CalendarMonth(TodayMonthNumber() - 1);
         b.day = 1;
         EXPECT_EQ(InsertTransactionsAtDate({a, b}).status, InsertStatus::Done);
       }},
      {"take back an insert", Books(), false, nullptr, "", [] {
         RemainderRecord r;
         ReadBalance(r);
         EXPECT_EQ(RemoveTransactionsAt({3, 40}, &r).status, InsertStatus::Done);
       }},
      {"data refresh", Books(), false, nullptr, "", [] { RefreshData(); }},
      {"balance entry", Books(), false, nullptr, "", [] {
         RemainderRecord r;
         r.balance = ToReal48(1234.5);
         r.recordCount = 60;
         WriteBalance(r);
       }},
      {"first balance entry", noBalance, false, nullptr, "", [] {
         RemainderRecord r;
         r.balance = ToReal48(99.0);
         r.recordCount = 60;
         WriteBalance(r);
       }},
      {"index value", Books(), false, nullptr, "", [] { StoreIndexChange(2, ToReal48(1.75), false); }},
      {"category rename", Books(), false, nullptr, "", [] { SaveCategoryName(7, MakeObjectName("crash")); }},
      {"backup", Books(), true, nullptr, "\"x\"", [] { BackupData(); }},
      {"backup onto a full diskette", Books(), true, nullptr, "\"x\"", [] {
         // Room only with what the old backup gives back: file by file.
         InjectDiskFree('A', 2000);
         BackupData();
       }},
      {"backup without a balance", noBalance, true, nullptr, "\"x\"", [] { BackupData(); }},
      {"restore", Books(), true, nullptr, "\"F\" \"x\" \"F\"", [] { RestoreData(); }},
      {"system diskette", Books(), false, nullptr, "\"x\"", [] { MakeSystemDiskette(); }, true, true},
      {"date setup", Books(), false, nullptr, "\"k\"", [] { DateEntrySetup(); }},
      {"first start", Books(), false,
       [](FolderImage& f) {
         for (const char* name : {"MOVE.DAT", "OBJECT.LST", "INDEX.DAT", "OBJECTSUM.DAT", "OBJTINDEX.DAT",
                                  "REMAINDER.DAT"})
           f.erase(name);
       },
       kStartAndLeave, [] { RunZorvik(); }, false},
  };
  for (const CrashOperation& op : ops) {
    Exercise(op);
    if (HasFailure()) break;
  }
  if (HasFailure()) return;
  std::printf("[ crash    ] %d operations: %d crash points, %d images (%d torn writes), %d distinct images started "
              "again, nothing lost\n",
              gTotals.operations, gTotals.counts.points, gTotals.counts.variants, gTotals.counts.torn, gTotals.images);
}

}  // namespace
