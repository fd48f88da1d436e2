// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of HELP.DOC (written in help/help_pages.txt), by name. Each
// screen opens its own page with Alt+F1.
#pragma once

#include <cstdint>

enum HelpPage : uint16_t {
  kHelpAboutProgram = 0,     // the program as a whole
  kHelpSavingAndBackup = 1,  // saving, index linking and backups
  kHelpMainMenu = 2,         // app/shell/main_menu.cpp
  kHelpTransactions = 3,     // app/transactions/transaction_screen.cpp
  kHelpSummaryMenu = 4,      // app/summaries/summary_menu.cpp
  kHelpCategoryReports = 5,  // app/categories/category_report_menu.cpp
  kHelpMonthlyIndex = 6,     // app/index/index_list.cpp
  kHelpCategoryList = 7,     // app/categories/category_list.cpp
  kHelpBalanceUpdate = 8,    // app/shell/update_balance.cpp
  kHelpMaintenance = 9,      // app/maintenance/maintenance_menu.cpp
};
