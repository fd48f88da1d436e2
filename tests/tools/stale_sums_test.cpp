// SPDX-License-Identifier: GPL-3.0-or-later
// The read-only tools never show a stale stored sum: whatever was done to
// the books folder since the program last ran (a file copied back, a
// backup copied over the books, a folder synced file by file, an amount
// changed by another program, no mark at all), zorvik-chart's month and
// category figures and zorvik-export's are those of MOVE.DAT, the figures
// the program stores when it next starts; the stored sums are read as
// they are only while the mark of books left whole vouches for the files.
// The tools write nothing in the books folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/amounts/real48.h"
#include "core/amounts/today.h"
#include "core/store/clean_mark.h"
#include "core/store/index_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/books_generator.h"
#include "support/headless_fixture.h"
#include "tools/common/csv.h"
#include "tools_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStartAndLeave = "Space Esc Esc Esc \"F\" Esc Esc Esc \"F\"";
// The charts compared: every kind that shows month or category sums.
constexpr const char* kCharts[] = {"months",     "years",           "categories",       "category 3",
                                   "category 7", "months --linked", "categories --both"};
// A past month whose amounts the cases change (today is 2024-03-15).
constexpr int kYear = 2023;
constexpr int kMonth = 11;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Each regular file of the folder with its identity (inode, size, times in
// ns); the tools' own output files and the lock file aside.
std::map<std::string, std::string> Identities(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name == "tool-out.txt" || name == "tool-err.txt" || name == "ZORVIK.LCK") continue;
    struct stat st;
    if (lstat(e.path().c_str(), &st) != 0) continue;
    out[name] = std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
  }
  return out;
}

// Copies every file of `from` into `to` (made when missing) keeping the
// times, as a backup folder or a sync keeps them.
void CopyFolder(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  ASSERT_EQ(std::system(("cp -p " + Quoted(from) + "/* " + Quoted(to) + "/").c_str()), 0);
}

void CopyFile(const std::string& from, const std::string& to, bool keepTimes) {
  ASSERT_EQ(std::system(((keepTimes ? "cp -p " : "cp ") + Quoted(from) + " " + Quoted(to)).c_str()), 0);
}

class StaleSums : public ToolsTest {
 public:
  // For the cases, which do to the folder what happened to it.
  using ToolsTest::Dir;
  using ToolsTest::Path;

 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    BooksSpec plan;  // May 2022 to 15 March 2024, every past month stored
    plan.transactions = 240;
    MakeSmallBooks(plan);
  }

  // (The cases' own steps.)
 public:
  // Another program changes the first transactions of the past month in
  // place: new amounts (and, with `category`, another category), written
  // over the records where they stand.
  void ChangeAmountsInPlace(const std::string& dir, bool category) const {
    std::FILE* f = std::fopen((dir + "/MOVE.DAT").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const std::string bytes = headless_test::ReadWholeFile(dir + "/MOVE.DAT");
    int changed = 0;
    for (size_t at = 0; at + kMoveRecordSize <= bytes.size() && changed < 2; at += kMoveRecordSize) {
      MoveRecord r = DecodeMoveRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
      if (r.year != kYear || r.month != kMonth) continue;
      r.amount = ToReal48(changed == 0 ? -1234.56 : 987.65);
      if (category) r.category = static_cast<uint8_t>(r.category == 3 ? 7 : 3);
      const MoveBytes record = EncodeMoveRecord(r);
      ASSERT_EQ(std::fseek(f, static_cast<long>(at), SEEK_SET), 0);
      ASSERT_EQ(std::fwrite(record.data(), 1, record.size(), f), record.size());
      ++changed;
    }
    std::fclose(f);
    ASSERT_EQ(changed, 2) << "no transactions in the month changed";
  }

  // The program started and left on the books in `dir`: its start-up
  // checks every stored sum against MOVE.DAT, and it leaves the mark.
  void StartProgramIn(const std::string& dir) {
    const std::string keep = dir_;
    dir_ = dir;
    int status = -1;
    const std::string screens = Program(kStartAndLeave, &status);
    dir_ = keep;
    ASSERT_EQ(status, 0) << screens;
    ASSERT_TRUE(fs::exists(dir + "/ZORVIK.OK"));
  }

 protected:
  // Every chart's figures on the books in `dir`, one text.
  std::string Charts(const std::string& dir) {
    const std::string keep = dir_;
    dir_ = dir;
    std::string all;
    for (const char* kind : kCharts) {
      const ToolRun run = Shell(Quoted(ZORVIK_CHART_BIN) + " " + kind + " --data --date " + date_);
      EXPECT_EQ(run.status, 0) << kind << ": " << run.err;
      EXPECT_EQ(run.err, "") << kind;
      all += "== " + std::string(kind) + "\n" + run.out;
    }
    dir_ = keep;
    return all;
  }

  // The charts once the program has put the books right: the folder copied
  // aside and the program started there once.
  std::string RecountedCharts() {
    const std::string aside = Dir() + "-recounted";
    CopyFolder(Dir(), aside);
    fs::remove(aside + "/ZORVIK.OK");
    StartProgramIn(aside);
    const std::string charts = Charts(aside);
    fs::remove_all(aside);
    return charts;
  }

  // zorvik-export's expense and income by category against a recount of
  // MOVE.DAT by category.
  void ExpectExportCategoriesRecounted() {
    const ToolRun run = Export("");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<CsvRecord> rows;
    std::string error;
    ASSERT_TRUE(ParseCsv(run.out, ',', rows, error)) << error;
    std::map<int, double> expense, income;
    for (size_t i = 1; i < rows.size(); ++i) {
      const std::vector<std::string>& f = rows[i].fields;
      ASSERT_GE(f.size(), 7u);
      const int category = std::atoi(f[2].c_str());
      if (!f[5].empty()) expense[category] -= std::atof(f[5].c_str());
      if (!f[6].empty()) income[category] += std::atof(f[6].c_str());
    }
    std::map<int, double> expenseRecount, incomeRecount;
    const std::vector<MoveRecord> moves = Moves();
    for (int y = 2022; y <= 2024; ++y)
      for (int m = 1; m <= 12; ++m) {
        const MonthRecount counted = RecountMonth(moves, y, m);
        for (int c = 1; c <= kCategoryCount; ++c) {
          expenseRecount[c] += ToDouble(counted.categories.entries[c - 1].expense);
          incomeRecount[c] += ToDouble(counted.categories.entries[c - 1].income);
        }
      }
    for (int c = 1; c <= kCategoryCount; ++c) {
      EXPECT_NEAR(expense[c], expenseRecount[c], 0.005) << "category " << c;
      EXPECT_NEAR(income[c], incomeRecount[c], 0.005) << "category " << c;
    }
  }
};

struct FolderCase {
  const char* what;
  // What happened to the books folder after the program last ran there.
  std::function<void(StaleSums&)> happened;
};

TEST_F(StaleSums, WhateverWasDoneToTheFolderTheToolsShowTheRecount) {
  const std::string original = Dir() + "-original";
  CopyFolder(Dir(), original);
  const FolderCase cases[] = {
      {"an older MOVE.DAT of the same size copied back",
       [](StaleSums& t) {
         const std::string older = t.Dir() + "-older";
         CopyFolder(t.Dir(), older);
         t.ChangeAmountsInPlace(t.Dir(), false);
         t.StartProgramIn(t.Dir());  // stores the changed month
         CopyFile(older + "/MOVE.DAT", t.Path("MOVE.DAT"), true);
         fs::remove_all(older);
       }},
      {"the backup copied back (cp A/* .): OBJECTSUM.DAT and OBJTINDEX.DAT no longer match",
       [](StaleSums& t) {
         // The backup holds MOVE.DAT, OBJECT.LST, INDEX.DAT and REMAINDER.DAT.
         const std::string backup = t.Dir() + "-A";
         fs::create_directories(backup);
         for (const char* name : {"MOVE.DAT", "OBJECT.LST", "INDEX.DAT", "REMAINDER.DAT"})
           CopyFile(t.Path(name), backup + "/" + name, true);
         t.ChangeAmountsInPlace(t.Dir(), true);
         t.StartProgramIn(t.Dir());
         ASSERT_EQ(std::system(("cd " + Quoted(t.Dir()) + " && cp " + Quoted(backup) + "/* .").c_str()), 0);
         fs::remove_all(backup);
       }},
      {"a sync from another computer, OBJECTSUM.DAT not arrived yet",
       [](StaleSums& t) {
         const std::string other = t.Dir() + "-other";
         CopyFolder(t.Dir(), other);
         fs::remove(other + "/ZORVIK.OK");
         t.ChangeAmountsInPlace(other, true);
         t.StartProgramIn(other);
         for (const char* name : {"ZORVIK.OK", "MOVE.DAT", "INDEX.DAT", "OBJTINDEX.DAT", "OBJECT.LST", "REMAINDER.DAT"})
           CopyFile(other + "/" + name, t.Path(name), true);
         fs::remove_all(other);
       }},
      {"amounts of a past month changed in place by another program",
       [](StaleSums& t) { t.ChangeAmountsInPlace(t.Dir(), true); }},
      {"the mark missing",
       [](StaleSums& t) {
         fs::remove(t.Path("ZORVIK.OK"));
         t.ChangeAmountsInPlace(t.Dir(), true);
       }},
      {"nothing: the books as the program left them", [](StaleSums&) {}},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Dir());
    CopyFolder(original, Dir());
    StartProgramIn(Dir());
    c.happened(*this);
    if (HasFatalFailure()) return;

    const std::map<std::string, std::string> before = Identities(Dir());
    const std::string charts = Charts(Dir());
    ExpectExportCategoriesRecounted();
    EXPECT_EQ(Identities(Dir()), before) << "a tool wrote in the books folder";
    EXPECT_EQ(charts, RecountedCharts());
  }
  fs::remove_all(original);
}

// The stored sums are read as they are while the mark vouches for the
// files, and counted again from MOVE.DAT as soon as a file is not the one
// the mark names. (Sums that disagree with MOVE.DAT under a mark that
// vouches for them are planted here to tell the two apart.)
TEST_F(StaleSums, TheStoredSumsAreTrustedOnlyWhileTheMarkVouchesForTheFiles) {
  const int m = MonthNumberOf(kYear, kMonth, YearMonth{2022, 5});
  std::string index = Read("INDEX.DAT");
  IndexRecord planted = DecodeIndexRecord(reinterpret_cast<const uint8_t*>(index.data()) + m * kIndexRecordSize);
  const std::string counted = Charts(Dir());
  planted.expenseTotal = ToReal48(-4321.0);
  EncodeIndexRecord(planted, reinterpret_cast<uint8_t*>(index.data()) + m * kIndexRecordSize);
  Put("INDEX.DAT", index);

  // The mark made over the books as they are now, as a run that checked
  // them would make it.
  SetBooksDirectory(Dir());
  ASSERT_TRUE(SetDateOverride(2024, 3, 15));
  ReadToday();
  EXPECT_FALSE(TakeCleanMark());
  NoteBooksChecked();
  PutCleanMarkBack();
  ResetCleanMark();
  const bool vouches = CleanMarkVouches();
  ClearDateOverride();
  ASSERT_TRUE(fs::exists(Path("ZORVIK.OK")));
  ASSERT_TRUE(vouches);

  const ToolRun trusted = Shell(Quoted(ZORVIK_CHART_BIN) + " months --data --date " + date_);
  ASSERT_EQ(trusted.status, 0) << trusted.err;
  EXPECT_NE(trusted.out.find("\n2023-11,4321.00,"), std::string::npos) << trusted.out;

  // MOVE.DAT written again with the same bytes: no longer the file the
  // mark names.
  Put("MOVE.DAT", Read("MOVE.DAT"));
  EXPECT_EQ(Charts(Dir()), counted);
}

}  // namespace
