// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/zorvik.h"

#include <algorithm>

#include "app/plans/plan_entering.h"
#include "app/shell/introduction.h"
#include "app/shell/main_menu.h"
#include "app/shell/program_state.h"
#include "app/shell/startup_checks.h"
#include "app/shell/startup_reminders.h"
#include "app/shell/store_report_window.h"
#include "core/amounts/today.h"
#include "core/store/books_lock.h"
#include "core/store/category_names.h"
#include "core/store/clean_mark.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "core/store/transactions.h"
#include "platform/console.h"
#include "platform/front_end.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/message_box.h"
#include "screen/window_stack.h"

namespace {

// The text screen: 80 x 25, light grey on black, cleared.
void SetTextScreen() {
  FlushKeyboard();
  TextMode(2);
  TextColor(7);
  TextBackground(0);
  ClrScr();
}

// Another program has the books open: the message stays until a key.
void ShowOpenElsewhere() {
  MessageBox(10, kSingleFrame, kWaitForKey, 1, BooksOpenElsewhereText());
  if (ReadKey() == 0) ReadKey();
}

// The run itself, with the books locked for it.
int RunLocked() {
  // The screen kit starts with no window saved; the data files are known
  // by their fixed names in the books directory.
  ResetWindowStack();
  ClearStoreTables();
  ReadToday();

  // A change cut short by a crash is completed, and files that a creation
  // cut short left empty are made afresh, before anything is read.
  BeginStartupChecks();
  RecoverInterruptedChanges();
  if (FileMissing(kIndexFile)) CreateIndexFile();
  // Today's month must have its place in the month tables before anything
  // is counted or written; otherwise the program stops here and leaves
  // every file as it found it.
  if (!TodayFitsMonthTable()) return 1;
  if (FileMissing(kCategoryFile)) CreateCategoryFile();
  RepairTransactionFiles();

  LoadCategoryNames();
  // Books whose INDEX.DAT cannot be read whole are never marked whole.
  if (LoadIndexFile() < kIndexRecordCount) NoteBooksDamaged();
  // The screens start afresh; the summary range runs from the base month
  // just loaded to today's month.
  ResetProgramState(ProgramStateReset::StartUp);
  // Deferred transactions and standing orders that fell due since the last
  // run enter the books at their dates before the month sums are caught up
  // (a comparison of OBJTINDEX.DAT left to the catch-up is made before).
  const PlanEntering entering = EnterDuePlans(StartupPlanCheck());
  CatchUpAndRepairMonthSums();
  ShowStartupRepairs();
  WarnOfClockBehind();
  const int32_t transactionCount = CountTransactions();

  SetTextScreen();
  ShowPlanEntering(entering);
  if (transactionCount <= kIntroductionTransactions) ShowIntroduction();
  StartupReminders();
  MainMenu();
  return 0;
}

// What every end of a run that holds the books gives back.
void EndRun() {
  PutCleanMarkBack();
  UnlockBooks();
}

}  // namespace

int RunZorvik() {
  // What the data store reports is shown in the program's windows.
  InstallStoreReporter(ShowStoreReport);
  // One program at a time on the books: a second one says so and leaves
  // before it reads or writes anything.
  if (LockBooks() == BooksLockOutcome::OpenElsewhere) {
    ResetWindowStack();
    ShowOpenElsewhere();
    return 1;
  }
  // Leaving from the terminal's too-small notice ends the run as here.
  SetLeaveAction(EndRun);
  const int code = RunLocked();
  SetLeaveAction(nullptr);
  EndRun();
  return code;
}
