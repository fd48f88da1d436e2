#include "app/shell/zorvik.h"

#include <algorithm>

#include "app/shell/introduction.h"
#include "app/shell/main_menu.h"
#include "app/shell/program_state.h"
#include "app/shell/startup_checks.h"
#include "app/shell/startup_reminders.h"
#include "core/amounts/today.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "core/store/transactions.h"
#include "platform/console.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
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

}  // namespace

int RunZorvik() {
  // The screen kit starts with no window saved; the data files are known
  // by their fixed names in the books directory.
  ResetWindowStack();
  ClearStoreTables();
  ReadToday();

  if (FileMissing(kIndexFile)) CreateIndexFile();
  // Today's month must have its place in the month tables before anything
  // is counted or written; otherwise the program stops here and leaves
  // every file as it found it.
  if (!TodayFitsMonthTable()) return 1;
  if (FileMissing(kCategoryFile)) CreateCategoryFile();
  RepairTransactionFiles();

  LoadCategoryNames();
  LoadIndexFile();
  // The screens start afresh; the summary range runs from the base month
  // just loaded to today's month.
  ResetProgramState(ProgramStateReset::StartUp);
  CatchUpMonthSums();
  const int32_t transactionCount = CountTransactions();

  SetTextScreen();
  if (transactionCount <= kIntroductionTransactions) ShowIntroduction();
  StartupReminders();
  MainMenu();
  return 0;
}
