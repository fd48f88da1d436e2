// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/counted_sums.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/amounts/calendar.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "core/store/store_files.h"
#include "platform/dos_results.h"
#include "platform/files.h"

// Recounts the past months from MOVE.DAT, using the shared month tables as working state: each
// CountMonth call moves the last positions on, and totals and category sums gather in local
// vectors. Calendar, totals and sums are installed after the whole count has succeeded; on failure
// the saved last positions go back, since they alone were overwritten by then.
int CountMonthSumsInMemory() {
  if (!MonthTableValid()) return 0;
  const YearMonth base = BaseMonth();
  // Today's month stays out: if its number is 5, last is 4 and months 0 to 4 are counted. In the
  // base month itself last is -1 and nothing is counted.
  const int last = std::min(TodayMonthNumber() - 1, kLastMonthNumber);
  const int months = std::max(last + 1, 0);

  // The last positions as loaded, to put back when the count fails.
  std::array<int32_t, kIndexRecordCount> loadedLast{};
  for (int m = 0; m < kIndexRecordCount; ++m) loadedLast[m] = MonthLastRecord(m);
  auto putBack = [&loadedLast] {
    for (int m = 0; m < kIndexRecordCount; ++m) SetMonthLastRecord(m, loadedLast[m]);
  };

  // As the refresh: every count starts after the position counted for the
  // month before, from the first record on.
  for (int m = 0; m < kIndexRecordCount; ++m) SetMonthLastRecord(m, 0);
  std::vector<Real48> expenses(static_cast<size_t>(months)), incomes(static_cast<size_t>(months));
  std::vector<uint8_t> sums(static_cast<size_t>(months) * kObjectSumRecordSize, 0);
  int code = 0;
  if (DataFileExists(kMoveFile, code)) {
    MoveReader reader;
    OpenMoveReader(reader, kMoveBlock, code);
    bool whole = reader.open;
    for (int m = 0; whole && m < months; ++m) {
      const YearMonth ym = MonthOfNumber(m, base);
      whole = CountMonth(reader, ym.year, ym.month, expenses[static_cast<size_t>(m)], incomes[static_cast<size_t>(m)]);
      EncodeObjectSumRecord(CategorySumsNow(), sums.data() + static_cast<size_t>(m) * kObjectSumRecordSize);
    }
    CloseMoveReader(reader);
    // A count can stop short with no I/O code set; without this the partial figures would be
    // installed as complete.
    if (code == 0 && !whole) code = kReadError;
  }  // no MOVE.DAT: no transaction, every month zero
  SetCategorySumsNow(ObjectSumRecord{});
  if (code != 0) {
    putBack();
    return code;
  }

  for (int m = 0; m < kIndexRecordCount; ++m) {
    const YearMonth ym = MonthOfNumber(m, base);
    SetCalendarMonth(m, static_cast<uint16_t>(ym.year), static_cast<uint8_t>(ym.month));
    // Counted months keep the last positions that CountMonth left in the table, so just their
    // totals are stored here.
    if (m < months) {
      SetMonthTotals(m, expenses[static_cast<size_t>(m)], incomes[static_cast<size_t>(m)]);
    } else {
      SetMonthTotals(m, Real48{}, Real48{});
      SetMonthLastRecord(m, 0);
    }
  }
  HoldCategorySumsInMemory(std::move(sums));
  return 0;
}
