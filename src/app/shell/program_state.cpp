// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/program_state.h"

#include "app/categories/category_list.h"
#include "app/categories/category_report_menu.h"
#include "app/categories/category_table.h"
#include "app/categories/category_transactions.h"
#include "app/shell/store_report_window.h"
#include "app/summaries/report_lines.h"
#include "app/summaries/summary_menu.h"
#include "app/transactions/transaction_screen.h"
#include "core/store/index_linking.h"
#include "core/store/records.h"
#include "screen/last_key.h"

// Resets the screens' shared state in three widening steps, returning early once the given
// occasion is covered. A new reset belongs above the first return if a data refresh needs it, and
// below the second if only start-up does.
void ResetProgramState(ProgramStateReset occasion) {
  CurrentCategory = 0;
  CategoryScanPosition = -1;
  CategoryPageEnd = 0;
  for (int32_t& row : CategoryPageRows) row = -1;
  CategoryTableFirst = 1;
  ResetSummaryRange();
  if (occasion == ProgramStateReset::DerivedDataRebuilt) return;

  ResetTransactionScreenState();
  if (occasion == ProgramStateReset::BooksReplaced) return;

  LastKey = ' ';
  InstallStoreReporter(ShowStoreReport);
  SetIndexLinked(true);
  ClearReportLines();
  // The bound is inclusive: entry 0 is cleared as well, so both arrays hold at least
  // kCategoryCount + 1 totals.
  for (int c = 0; c <= kCategoryCount; ++c) {
    CategoryExpenseTotals[c] = Real48{};
    CategoryIncomeTotals[c] = Real48{};
  }
}
