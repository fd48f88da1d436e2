#include "app/shell/startup_checks.h"

#include "core/amounts/calendar.h"
#include "core/store/index_file.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "platform/dos_results.h"
#include "platform/file_probe.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screen/file_exists.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/message_box.h"

namespace {

// Shows a message until a key is pressed, and takes the key.
void ShowUntilKey(std::string_view text) {
  MessageBox(10, kSingleFrame, kWaitForKey, 1, text);
  if (ReadKey() == 0) ReadKey();
}

}  // namespace

bool FileMissing(std::string_view name) {
  IOResult();
  return ProbeFile(name).missing;
}

bool TodayFitsMonthTable() {
  LoadIndexFileQuiet();
  // A short or unreadable file shows as a damaged month table below; a file
  // that cannot be reached at all (a drive not ready, no access) is no
  // damage: its failure is reported instead, and the program stops.
  const int code = IOResult();
  if (!MonthTableValid() && code != 0 && code != kReadError) {
    ReportIOError(code, 10, 10, 1);
    return false;
  }
  std::string_view text;
  if (!MonthTableValid()) {
    text = IndexFileDamagedText();
  } else {
    const int m = TodayMonthNumber();
    if (m < 0) text = TodayBeforeBaseMonthText();
    else if (m > kLastMonthNumber) text = TodayPastLastMonthText();
  }
  if (text.empty()) return true;
  ShowUntilKey(text);
  return false;
}

void RepairTransactionFiles() {
  const TransactionFilesCheck check = CheckTransactionFiles();
  if (check.tornTailCut) ShowUntilKey(TornTailCutText());
  else if (check.categoryIndexRebuilt) ShowUntilKey(CategoryIndexRebuiltText());
}
