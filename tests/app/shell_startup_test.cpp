// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: files created, the introduction, the reminders, the checks that
// stop a run before it can harm the books, and the state handed to the
// screens.
#include <filesystem>
#include <string>
#include <vector>

#include "app/categories/category_list.h"
#include "app/categories/category_report_menu.h"
#include "app/summaries/summary_menu.h"
#include "core/amounts/text_helpers.h"
#include "core/store/clean_mark.h"
#include "core/store/index_file.h"
#include "core/store/journal.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "platform/cp862.h"
#include "platform/file_seam.h"
#include "platform/files.h"
#include "screen/io_error.h"
#include "shell_fixture.h"
#include "support/screen_texts.h"

namespace {

using headless_test::SnapshotAttr;
using headless_test::SnapshotChar;
using headless_test::SnapshotText;
using shell_books::Moves;

constexpr std::string_view kIntroFirstLine = "                       ZORVIK תנכות םע חילצהל דציכ"_cp;
constexpr std::string_view kIntroLastLine = "                                .רבחמה   החלצהב      "_cp;
constexpr std::string_view kMenuTitle = "תורשפא רחב"_cp;
constexpr std::string_view kFirstItem = "    .תוסנכהו תואצוה לוהינ - F1"_cp;
constexpr std::string_view kLegendLine1 =
    "       תורשפא תריחב - ENTER    תויורשפאה ןיב רבעמ - םיצח     םירבסה - ALT+F1"_cp;
constexpr std::string_view kBackupDue = "(F10 - הקוזחת האר)   .םינותנ יוביג עצבל ךילע"_cp;
constexpr std::string_view kIndexDueStart = "ךבל תמוצל .ןכדוע םרת ךא םסרופ "_cp;
constexpr std::string_view kIndexDueEnd = " שדוח דדמ"_cp;

// In visual order the end of the sentence stands on the left, so the piece named Start holds its
// last words and the month name goes between the two.
std::string IndexDue(int month) {
  return std::string(kIndexDueStart) + std::string(MonthName(month)) + std::string(kIndexDueEnd);
}

class ShellStartupTest : public ShellTest {};

// The first Space closes the introduction, the first Esc the report about START.EXE, and the
// second Esc opens the exit question that "F" answers. A dump before each of the three steps gives
// the three screens checked below.
TEST_F(ShellStartupTest, FirstStartInAnEmptyDirectory) {
  // Introduction; START.EXE missing is reported; the menu; leave.
  EXPECT_EQ(Run("dump Space dump Esc dump Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  ASSERT_EQ(Dumps().size(), 3u);

  const ScreenSnapshot& intro = Dumps()[0];
  EXPECT_EQ(SnapshotText(intro, 7, 2, static_cast<int>(kIntroFirstLine.size())), kIntroFirstLine);
  EXPECT_EQ(SnapshotText(intro, 16, 3, static_cast<int>(kIntroLastLine.size())), kIntroLastLine);
  // Double frame from column 1 to 79, rows 5 to 18, in the colours of level 3.
  EXPECT_EQ(SnapshotChar(intro, 5, 1), static_cast<uint8_t>("╔"_cp[0]));
  EXPECT_EQ(SnapshotChar(intro, 18, 79), static_cast<uint8_t>("╝"_cp[0]));
  EXPECT_EQ(SnapshotAttr(intro, 7, 25), 0x1F);

  EXPECT_TRUE(Shows(DumpText(1), IOErrorMessage(2)));
  const std::string menu = DumpText(2);
  EXPECT_TRUE(Shows(menu, kMenuTitle));
  EXPECT_EQ(SnapshotText(Dumps()[2], 7, 26, 30), kFirstItem);
  EXPECT_EQ(SnapshotText(Dumps()[2], 22, 2, 76), kLegendLine1);
  EXPECT_FALSE(AnyDumpShows(kBackupDue));

  const std::string index = ReadFileBytes("INDEX.DAT");
  // 241 records of 23 bytes make 5,543: record 0 for the base month and 240 months after it.
  ASSERT_EQ(index.size(), 5543u);
  const IndexRecord base = books_builder::IndexRecordOf(index, 0);
  EXPECT_EQ(base.year, PackBaseYear(2024, 15));
  EXPECT_EQ(base.month, 3);
  EXPECT_EQ(ReadFileBytes("OBJECT.LST"), books_builder::CategoryFileBytes());
  for (std::string_view name : {"MOVE.DAT", "OBJTINDEX.DAT", "REMAINDER.DAT", "OBJECTSUM.DAT"})
    EXPECT_FALSE(FileExistsHere(name)) << name;
}

// The disk fills up at any point of the very first start (the write that
// fills it landing in part); once space is freed, the next start leaves the
// books a clean first start makes, says nothing of damage, and no run that
// failed puts back the mark of books left whole.
TEST_F(ShellStartupTest, AFirstStartCutShortByAFullDiskHealsOnceSpaceIsFreed) {
  // One script has to serve runs that stop at an unknown number of messages. In each round Esc
  // closes a message or opens the exit question, and "F" leaves when the question is up. The dumps
  // between them catch whatever is shown, and a run that ends early leaves the other rounds
  // unused.
  const std::string keys = [] {
    std::string k = "dump Space";
    for (int i = 0; i < 12; ++i) k += " dump Esc dump \"F\"";
    return k;
  }();
  // Everything but START.EXE goes, the journal and the mark included, so each budget meets a true
  // first start. The launcher stays because its absence would be reported as an I/O error, which
  // the healed run must not show.
  const auto clear = [this] {
    for (const auto& entry : std::filesystem::directory_iterator(BooksDir()))
      if (entry.is_regular_file() && entry.path().filename() != "START.EXE") std::filesystem::remove(entry.path());
  };
  // A missing file counts as empty, so a run that never got as far as creating it compares as
  // unequal to the reference.
  const auto bytesOf = [this](std::string_view name) {
    return FileExistsHere(name) ? ReadFileBytes(name) : std::string();
  };
  DumpDelays(true);
  Today(2024, 3, 15);
  // This run has no limit on space. The two files it leaves are the reference for every budget
  // below.
  Run(keys);
  const std::string index = ReadFileBytes("INDEX.DAT");
  const std::string categories = ReadFileBytes("OBJECT.LST");
  ASSERT_EQ(index.size(), 5543u);
  // Budgets that end the space in the journal, in INDEX.DAT (4,096 of its
  // bytes written), in OBJECT.LST's journal and file, and at the mark.
  const int64_t journal = static_cast<int64_t>(
      EncodeJournal({WriteEntry("INDEX.DAT", 0, index.data(), index.size(), true)}).size());
  // In order: no space at all, one byte short of the whole journal, the journal but nothing of
  // INDEX.DAT, the journal and 4,096 bytes of it, and one byte short of its 5,543.
  std::vector<int64_t> budgets = {0, journal - 1, journal, journal + 4096, journal + 5542};
  // A sweep in steps of 487 bytes (0, 487, 974, ...) adds stopping points that the chosen budgets
  // do not name, up to three journals and 8 KiB.
  for (int64_t b = 0; b < 3 * journal + 8 * 1024; b += 487) budgets.push_back(b);
  for (const int64_t budget : budgets) {
    SCOPED_TRACE("space for " + std::to_string(budget) + " bytes");
    clear();
    InjectDiskSpace(budget);
    Run(keys);
    // The limit is lifted before anything is checked, because the second run must find the space
    // freed.
    InjectDiskSpace(-1);
    // This has to be read before the second run: the checks after that run expect no I/O error in
    // any dump, so they count on the dumps being those of the latest run.
    const bool failed = AnyDumpShows(IOErrorMessage(101));
    const bool whole = bytesOf("INDEX.DAT") == index && bytesOf("OBJECT.LST") == categories;
    // Either sign is enough: a write reported as failed, or files that differ from the reference.
    // When neither holds, the mark may be there or not, and nothing is asked of it.
    if (failed || !whole) {
      EXPECT_FALSE(FileExistsHere(kCleanMarkFile)) << "the mark put back after a failed change";
    }
    Run(keys);
    EXPECT_FALSE(AnyDumpShows(screen_texts::kIndexFileDamaged));
    for (size_t i = 0; i < Dumps().size(); ++i) EXPECT_FALSE(ShowsAnIOError(DumpText(i))) << DumpText(i);
    // Comparing inside EXPECT_TRUE makes a failure print the file's size instead of thousands of
    // binary bytes.
    EXPECT_TRUE(bytesOf("INDEX.DAT") == index) << bytesOf("INDEX.DAT").size() << " bytes of INDEX.DAT";
    EXPECT_TRUE(bytesOf("OBJECT.LST") == categories) << bytesOf("OBJECT.LST").size() << " bytes of OBJECT.LST";
    // A finished recovery leaves no journal behind and puts the mark back, the opposite of what a
    // failed run may leave.
    EXPECT_FALSE(FileExistsHere(kJournalFile));
    EXPECT_TRUE(FileExistsHere(kCleanMarkFile));
    EXPECT_EQ(MonthLastRecord(0), 0);
    // The first budget that fails ends the test, so its trace is not buried under those of later
    // budgets.
    if (HasFailure()) return;
  }
}

// An INDEX.DAT that ends early (left so by another program) is reported,
// and the books are never marked whole while it is so, whether or not a
// mark was there.
TEST_F(ShellStartupTest, BooksWithAShortIndexFileAreNeverMarkedWhole) {
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "marked" : "not marked");
    // The second pass starts from whole files again, since the first one left INDEX.DAT cut short.
    Today(2024, 3, 10);
    WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2024, 1));
    PutMoves(Moves(31, 2024, 3, 1));
    DumpDelays(true);
    Run("Space Esc \"F\"");
    // The whole books must earn the mark first; otherwise its absence at the end would prove
    // nothing about the short file.
    ASSERT_TRUE(FileExistsHere(kCleanMarkFile));
    // 4,096 bytes are 178 records of 23 bytes and 2 bytes of the next, so the file ends inside a
    // record.
    WriteFileBytes("INDEX.DAT", ReadFileBytes("INDEX.DAT").substr(0, 4096));
    if (!marked) std::remove(PathOf(kCleanMarkFile).c_str());
    std::string keys;
    for (int i = 0; i < 8; ++i) keys += " dump Esc dump \"F\"";
    Run(keys);
    bool reported = AnyDumpShows(screen_texts::kIndexFileDamaged);
    // Either the message about a damaged index file or any I/O error text counts as a report.
    for (size_t i = 0; i < Dumps().size(); ++i) reported = reported || ShowsAnIOError(DumpText(i));
    EXPECT_TRUE(reported);
    // In the marked pass the old mark has to be taken away; in the other pass no new one may
    // appear.
    EXPECT_FALSE(FileExistsHere(kCleanMarkFile));
  }
}

struct IntroductionCase {
  int transactions;
  bool shown;
};

class ShellIntroductionTest : public ShellTest,
                              public ::testing::WithParamInterface<IntroductionCase> {};

TEST_P(ShellIntroductionTest, ShownToUsersWithThirtyTransactionsOrFewer) {
  Today(2024, 3, 10);
  WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2024, 1));
  PutMoves(Moves(GetParam().transactions, 2024, 3, 2));
  // Space closes the introduction, or moves the bar in the menu.
  EXPECT_EQ(Run("dump Space Esc \"F\""), 0);
  // The single dump is the first screen of the run, so it shows either the introduction or the
  // menu, and the two checks must give opposite answers.
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_EQ(Shows(DumpText(0), kIntroFirstLine), GetParam().shown);
  EXPECT_EQ(Shows(DumpText(0), kMenuTitle), !GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Boundary, ShellIntroductionTest,
                         ::testing::Values(IntroductionCase{0, true}, IntroductionCase{30, true},
                                           IntroductionCase{31, false}));

struct BackupCase {
  int transactions;
  int daysSinceBackup;
  bool reminded;
};

class ShellBackupReminderTest : public ShellTest,
                                public ::testing::WithParamInterface<BackupCase> {};

TEST_P(ShellBackupReminderTest, DueMoreThan31DaysAfterTheLauncherDate) {
  SetDate(2024, 3, 10);
  // The day may go below 1 and is carried back into earlier months: 31 days before 10 March 2024
  // is day -21, which becomes 8 February, as that February has 29 days.
  const std::tm stamp = shell_books::DaysBefore(2024, 3, 10, GetParam().daysSinceBackup);
  PutLauncher(stamp.tm_year + 1900, stamp.tm_mon + 1, stamp.tm_mday);
  WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2023, 6));
  PutMoves(Moves(GetParam().transactions, 2024, 3, 2));
  // The script has no dump key; the screens searched below are those taken during the program's
  // delays.
  DumpDelays(true);
  EXPECT_EQ(Run("Space Esc \"F\""), 0);
  EXPECT_EQ(AnyDumpShows(kBackupDue), GetParam().reminded);
}

// 31 days is not yet due and 32 is. With 30 transactions even 100 days bring no reminder. 400 days
// reach back to 4 February 2023, so the count has to work across a change of year.
INSTANTIATE_TEST_SUITE_P(Days, ShellBackupReminderTest,
                         ::testing::Values(BackupCase{31, 31, false}, BackupCase{31, 32, true},
                                           BackupCase{30, 100, false}, BackupCase{200, 400, true}));

// A plain TEST_F can share the parameterized fixture as long as it never calls GetParam(). Its 40
// transactions are enough for a reminder, so the missing launcher is what keeps it away.
TEST_F(ShellBackupReminderTest, MissingLauncherIsReportedAndRemindsOfNothing) {
  SetDate(2024, 3, 10);
  WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2023, 6));
  PutMoves(Moves(40, 2024, 3, 2));
  DumpDelays(true);
  EXPECT_EQ(Run("dump Esc Esc \"F\""), 0);
  ASSERT_FALSE(Dumps().empty());
  EXPECT_TRUE(Shows(DumpText(0), IOErrorMessage(2)));
  EXPECT_FALSE(AnyDumpShows(kBackupDue));
}

struct IndexReminderCase {
  int year, month, day;
  std::map<int, double> entered;  // index values of INDEX.DAT (base month 2023-06)
  int namedMonth;                 // 0: no reminder
};

class ShellIndexReminderTest : public ShellTest,
                               public ::testing::WithParamInterface<IndexReminderCase> {};

TEST_P(ShellIndexReminderTest, LastMonthsIndexAfterThe15th) {
  const IndexReminderCase& c = GetParam();
  Today(c.year, c.month, c.day);
  WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2023, 6, c.entered));
  PutMoves(Moves(31, c.year, c.month, 1));
  DumpDelays(true);
  // There is no Space here: with 31 transactions the introduction does not appear, and the first
  // Esc already belongs to the menu.
  EXPECT_EQ(Run("Esc \"F\""), 0);
  // Checking all twelve names also catches a reminder for the wrong month; a namedMonth of 0
  // matches none of them.
  for (int month = 1; month <= 12; ++month)
    EXPECT_EQ(AnyDumpShows(IndexDue(month)), month == c.namedMonth) << "month " << month;
}

// With June 2023 as month 0, November is 5, December 6 and February 2024 is 8. So the value at 8
// silences the reminder in March, while in January the one at 5 does not and the one at 6 does. A
// negative change counts as entered.
INSTANTIATE_TEST_SUITE_P(
    Days, ShellIndexReminderTest,
    ::testing::Values(IndexReminderCase{2024, 3, 15, {}, 0},       // not after the 15th
                      IndexReminderCase{2024, 3, 16, {}, 2},       // February is due
                      IndexReminderCase{2024, 3, 16, {{8, 0.4}}, 0},  // entered already
                      IndexReminderCase{2024, 1, 16, {}, 12},      // January names December
                      IndexReminderCase{2024, 1, 31, {{5, -0.2}}, 12},  // November does not count
                      IndexReminderCase{2024, 1, 31, {{6, -0.2}}, 0}));

// The date is past the 15th and no index is entered, so the count of 30 alone holds the reminder
// back. Space closes the introduction.
TEST_F(ShellIndexReminderTest, NotForThirtyTransactions) {
  Today(2024, 3, 20);
  WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2023, 6));
  PutMoves(Moves(30, 2024, 3, 1));
  DumpDelays(true);
  EXPECT_EQ(Run("Space Esc \"F\""), 0);
  EXPECT_FALSE(AnyDumpShows(IndexDue(2)));
}

// The month table must hold today's month; otherwise the run stops at once
// with a message, exit status 1, and every file as it was: here even a torn
// MOVE.DAT without OBJTINDEX.DAT and a missing OBJECT.LST stay as they are.
struct DateCase {
  const char* name;
  std::string index;
  int year, month, day;
  std::string_view message;
};

class ShellDateCheckTest : public ShellTest, public ::testing::WithParamInterface<DateCase> {};

// Byte 2 of the file is the month of record 0. The string is taken by value, so the change is made
// in a copy.
std::string WithBaseMonth(std::string index, uint8_t month) {
  index[2] = static_cast<char>(month);
  return index;
}

TEST_P(ShellDateCheckTest, StopsWithStatus1AndTouchesNothing) {
  const DateCase& c = GetParam();
  Today(c.year, c.month, c.day);
  WriteFileBytes("INDEX.DAT", c.index);
  // The four extra bytes are bait: a start that went on to its repairs would cut them off, and the
  // comparison of MOVE.DAT below would fail.
  const std::string moves = books_builder::MoveFileBytes(Moves(3, 2024, 1, 5)) + "torn";
  WriteFileBytes("MOVE.DAT", moves);

  EXPECT_EQ(Run("dump Space"), 1);
  EXPECT_FALSE(KeysRanOut());
  // One dump and no shortage of keys mean that the message was the first screen and that the run
  // ended after it.
  ASSERT_EQ(Dumps().size(), 1u);
  EXPECT_TRUE(Shows(DumpText(0), c.message)) << DumpText(0);
  EXPECT_EQ(ReadFileBytes("INDEX.DAT"), c.index);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), moves);
  EXPECT_FALSE(FileExistsHere("OBJTINDEX.DAT"));
  EXPECT_FALSE(FileExistsHere("OBJECT.LST"));
  EXPECT_FALSE(FileExistsHere("OBJECTSUM.DAT"));
}

// A base of March 2024 puts 29 February just before the table. From January 2004 to February 2024
// is 20 * 12 + 1 = 241 months, one past the last. The other two are a file of ten bytes and a base
// month of 13.
INSTANTIATE_TEST_SUITE_P(
    Dates, ShellDateCheckTest,
    ::testing::Values(
        DateCase{"BeforeBaseMonth", books_builder::IndexFileBytes(2024, 3), 2024, 2, 29,
                 screen_texts::kTodayBeforeBaseMonth},
        DateCase{"Month241", books_builder::IndexFileBytes(2004, 1), 2024, 2, 1, screen_texts::kTodayPastLastMonth},
        DateCase{"ShortIndexFile", "0123456789", 2024, 3, 10, screen_texts::kIndexFileDamaged},
        DateCase{"BaseMonth13", WithBaseMonth(books_builder::IndexFileBytes(2023, 1), 13), 2024, 3, 10,
                 screen_texts::kIndexFileDamaged}),
    [](const ::testing::TestParamInfo<DateCase>& tested) { return std::string(tested.param.name); });

TEST_F(ShellDateCheckTest, TheLastMonthOfTheTablesStillRuns) {
  Today(2024, 1, 5);  // month 240 after January 2004
  WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2004, 1));
  EXPECT_EQ(Run("Space Esc \"F\""), 0);
  EXPECT_FALSE(KeysRanOut());
  // The category list is created after the date check, so its presence shows that start-up went
  // on.
  EXPECT_TRUE(FileExistsHere("OBJECT.LST"));
}

TEST_F(ShellStartupTest, AnIndexFileThatCannotBeOpenedIsNeverReplaced) {
  Today(2024, 3, 10);
  // The base of June 2023 and the change of 0.7 differ from what a new file made in March 2024
  // would hold, so a replacement would show.
  const std::string index = books_builder::IndexFileBytes(2023, 6, {{3, 0.7}});
  WriteFileBytes("INDEX.DAT", index);
  // The first look at INDEX.DAT is refused.
  SetFileStepObserver([](FileStep kind, std::string_view name, bool) {
    if (kind == FileStep::Open && name == "INDEX.DAT") {
      // The observer removes itself before it sets the fault, so one opening is refused and later
      // ones are left alone.
      SetFileStepObserver(nullptr);
      InjectFileFault(FileStep::Open, 1, 5);
    }
  });
  // The exit code is not checked, as the test is about what INDEX.DAT holds afterwards.
  Run("Space Esc \"F\"");
  const std::string after = ReadFileBytes("INDEX.DAT");
  EXPECT_EQ(BaseYearOf(books_builder::IndexRecordOf(after, 0).year), 2023);
  EXPECT_EQ(books_builder::IndexRecordOf(after, 0).month, 6);
  // 0.7 has no exact binary form, so the stored Real48 is compared with the same conversion and
  // not with a double.
  EXPECT_EQ(books_builder::IndexRecordOf(after, 3).indexChange, ToReal48(0.7));
}

struct RepairCase {
  const char* name;
  std::string extraMoveBytes;
  bool withCategoryIndex;
  std::string_view message;
  int february = 0;          // transactions in February (a month counted) before March's
  int changedCategory = -1;  // the byte of OBJTINDEX.DAT that differs (-1: none)
  int march = 31;            // transactions in March, today's month (not counted)
};

class ShellRepairTest : public ShellTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(ShellRepairTest, RepairedTransactionFilesAreAnnounced) {
  const RepairCase& c = GetParam();
  Today(2024, 3, 10);
  WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2024, 1));
  // February's records go in before March's, which keeps the file in date order.
  auto moves = Moves(c.february, 2024, 2, 1);
  for (const MoveRecord& r : Moves(c.march, 2024, 3, 1)) moves.push_back(r);
  WriteFileBytes("MOVE.DAT", books_builder::MoveFileBytes(moves) + c.extraMoveBytes);
  std::string categories = books_builder::CategoryIndexBytes(moves);
  // Flipping one bit makes the byte differ from the right one whatever its value. It is done after
  // the index is built, so MOVE.DAT stays correct and the two files disagree.
  if (c.changedCategory >= 0) categories[static_cast<size_t>(c.changedCategory)] ^= 0x01;
  if (c.withCategoryIndex) WriteFileBytes("OBJTINDEX.DAT", categories);

  // The repair message must be the first screen, and Space closes it. Every case has at least 31
  // transactions, so no introduction comes in between.
  EXPECT_EQ(Run("dump Space Esc \"F\""), 0);
  ASSERT_FALSE(Dumps().empty());
  EXPECT_TRUE(Shows(DumpText(0), c.message)) << DumpText(0);
  // The expected bytes come from the records alone, so extra bytes at the end must be gone and a
  // changed or missing category index must be rebuilt.
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), books_builder::MoveFileBytes(moves));
  EXPECT_EQ(ReadFileBytes("OBJTINDEX.DAT"), books_builder::CategoryIndexBytes(moves));
  // February's sums counted all the same.
  EXPECT_DOUBLE_EQ(ToDouble(books_builder::IndexRecordOf(ReadFileBytes("INDEX.DAT"), 1).expenseTotal),
                   -10.0 * c.february);
}

// The last numbers are February's count, the changed byte and March's count. Byte 1,500 falls
// among February's 2,500 records. Byte 2,900 is past the 100 of February, in March, and in the
// third block (2,048 to 3,071). Left out, they mean no February, no changed byte and 31 in March.
INSTANTIATE_TEST_SUITE_P(
    Files, ShellRepairTest,
    ::testing::Values(RepairCase{"TornTail", "torn!", true, screen_texts::kTornTailCut},
                      RepairCase{"CategoryIndexMissing", "", false, screen_texts::kCategoryIndexRebuilt},
                      // One category byte out of step, found by the count of the months (in
                      // MOVE.DAT's second block of 1,024) or in the blocks after the last
                      // month counted.
                      RepairCase{"CategoryByteInACountedMonth", "", true, screen_texts::kCategoryIndexRebuilt, 2500,
                                 1500},
                      RepairCase{"CategoryByteAfterTheMonthsCounted", "", true, screen_texts::kCategoryIndexRebuilt,
                                 100, 2900, 3000},
                      RepairCase{"FirstCategoryByte", "", true, screen_texts::kCategoryIndexRebuilt, 0, 0}),
    [](const ::testing::TestParamInfo<RepairCase>& tested) { return std::string(tested.param.name); });

TEST_F(ShellStartupTest, SetsTheScreensStateAndStoresPastMonths) {
  Today(2024, 3, 10);
  WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(2023, 6));
  auto moves = Moves(20, 2024, 2, 3);               // 200 spent in February (month 8)
  for (const MoveRecord& r : Moves(15, 2024, 3, 1)) moves.push_back(r);
  PutMoves(moves);
  // These are globals that outlive a run. They start from values that differ from the expected
  // ones, so the checks pass only if start-up sets them.
  CurrentCategory = 9;
  CategoryTableFirst = 41;
  SummaryFrom = 4;
  SummaryTo = 5;
  SetIndexLinked(false);

  EXPECT_EQ(Run("Esc \"F\""), 0);
  EXPECT_EQ(CurrentCategory, 0);
  EXPECT_EQ(CategoryTableFirst, 1);
  EXPECT_EQ(SummaryFrom, 0);
  // March 2024 is month 9 counted from June 2023, so the summary runs from the base month to
  // today's.
  EXPECT_EQ(SummaryTo, 9);
  EXPECT_EQ(IndexLinked(), 1);
  // February's 20 expenses of 10 give -200. March's 15 would make it -350 if they were counted in
  // the wrong month.
  EXPECT_DOUBLE_EQ(ToDouble(books_builder::IndexRecordOf(ReadFileBytes("INDEX.DAT"), 8).expenseTotal), -200);
  // The table in memory must agree with the record just read from the file.
  EXPECT_DOUBLE_EQ(ToDouble(ExpenseByMonth(8)), -200);
}

}  // namespace
