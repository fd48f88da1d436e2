// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/summaries/year_table.h"

#include <algorithm>
#include <vector>

#include "app/summaries/report_lines.h"
#include "app/summaries/summary_cells.h"
#include "app/summaries/table_pages.h"
#include "core/amounts/calendar.h"
#include "core/amounts/text_helpers.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "screen/print_session.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

constexpr std::string_view kTopLine =
    texts::year_table::kTopLine;
constexpr std::string_view kBottomLine =
    "  └──────────┴─────────┴──────────┴──────────┴──────────┴───────┘       "_cp;
constexpr std::string_view kBar = "│"_cp;

// Table of the expense and income summary by years (for the category ...).
constexpr std::string_view kAllTitle = texts::year_table::kAllTitle;
constexpr std::string_view kCategoryTitleStart = texts::year_table::kCategoryTitleStart;
constexpr std::string_view kCategoryTitleEnd = texts::year_table::kCategoryTitleEnd;

// A hardcopy of the page under a page header, without the separator and
// legend lines; the screen is put back afterwards.
void PrintYearTableScreen(uint8_t /*category*/) {
  // This frameless window over the whole screen lets the lines below be deleted; closing it brings
  // the page back, also when WaitForPrinter fails.
  ManageWindow(kOpenWindow, kNoFrame, 1, 1, 80, 25);
  GotoXY(1, 22);
  DelLine();
  // The first deletion moved the legend up into row 22, so the same row is deleted again.
  DelLine();
  if (WaitForPrinter()) {
    PrintPageHeader(1);
    PrintWholeScreen();
    ReportPrinterResult();
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}

}  // namespace

// The cells run from left to right on the screen, so the year comes last, as the rightmost column.
std::string YearTableRow(int year, const MonthFigures& f) {
  std::string row(kBar);
  row += TableUtilisationCell(f.expense, f.income);
  row += kBar;
  row += TableIndexCell(f.indexChange);
  row += kBar;
  row += TableBalanceCell(f.expense, f.income);
  row += kBar;
  row += TableAmountCell(f.income);
  row += kBar;
  row += TableAmountCell(f.expense);
  row += kBar;
  // Six characters and a blank fill the seven columns that kBottomLine draws under the year.
  row += PadLeft(std::to_string(year), 6) + " ";
  row += kBar;
  // kBottomLine ends in seven blanks too, which keeps the bars over its corners when both are
  // lined up at the right.
  row += std::string(7, ' ');
  return row;
}

std::string YearTableTitle(uint8_t category) {
  if (category == 0) return std::string(kAllTitle);
  std::string title(kCategoryTitleStart);
  title += CategoryNameText(category);
  title += kCategoryTitleEnd;
  return title;
}

int YearTableFloor() { return SummaryCalendarMonth(0).year; }

// Month 240 is twenty years after month 0, so this is the floor plus 20. Paging from the floor,
// the first page returns floor + 16 and PgDn works; the second returns floor + 32 and PgDn stops.
int YearTableCeiling() { return SummaryCalendarMonth(kLastMonthNumber).year; }

int BuildYearTablePage(int first, uint8_t category, CategorySumsReader& sums) {
  SetTablePageFrame(kTopLine, kBottomLine);
  // PgUp can ask for a year before the floor: from a page starting at floor + 3 it asks for floor
  // - 13, and the page starts at the floor instead.
  int y = std::max(first, YearTableFloor());
  // The page is filled to 16 rows even past the ceiling, so the result is the starting year plus
  // 16, which the PgUp step in PageThroughTable relies on.
  for (int line = 2; line < 2 + kTablePageRows; ++line, ++y)
    SetReportLine(line, YearTableRow(y, YearTableFigures(y, category, sums, ProgramLinking())));
  return y;
}

void YearTable(uint16_t firstYear, uint8_t category) {
  const PagedTable table{YearTableTitle(category), 5, BuildYearTablePage, YearTableCeiling(), PrintYearTableScreen};
  PageThroughTable(table, firstYear, category);
}
