// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/startup_reminders.h"

#include <string>

#include "app/shell/file_date.h"
#include "app/shell/introduction.h"
#include "core/amounts/calendar.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/month_tables.h"
#include "core/store/transactions.h"
#include "screen/frame.h"
#include "screen/message_box.h"
#include "texts/app_texts.h"

namespace {

// Checks at start-up whether a backup or last month's index is overdue and shows a timed message
// for each. The two checks are independent, so both messages can appear in one start.
constexpr std::string_view kBackupDue = texts::startup_reminders::kBackupDue;
constexpr std::string_view kIndexDueStart = texts::startup_reminders::kIndexDueStart;
constexpr std::string_view kIndexDueEnd = texts::startup_reminders::kIndexDueEnd;

void Remind(std::string_view text) { MessageBox(10, kSingleFrame, 5, 0, text); }

}  // namespace

void StartupReminders() {
  const int32_t count = CountTransactions();

  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  const bool stamped = GetFileDate(kLauncherFile, year, month, day);
  // Without the stamped test, a failed read would have its zero date counted as a very old backup.
  if (stamped && count > kIntroductionTransactions &&
      DaysBetween(day, month, year, TodayDay(), TodayMonth(), TodayYear()) > kBackupDays)
    Remind(kBackupDue);

  if (TodayDay() > 15 && count > kIntroductionTransactions) {
    // Last month's entry; in the base month itself, 0 - 1 gives -1, which is raised to 0 to stay
    // inside the table.
    int m = TodayMonthNumber() - 1;
    if (m < 0) m = 0;
    if (IsZero(IndexByMonth(m))) {
      // January wraps to 12, so the text names December.
      const int published = TodayMonth() == 1 ? 12 : TodayMonth() - 1;
      std::string text(kIndexDueStart);
      text += MonthName(published);
      text += kIndexDueEnd;
      Remind(text);
    }
  }
}
