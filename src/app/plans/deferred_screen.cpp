// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plans/deferred_screen.h"

#include <algorithm>
#include <cmath>

#include "app/plans/plan_entering.h"
#include "app/plans/plan_form.h"
#include "app/plans/plan_list.h"
#include "core/amounts/format_real.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/month_tables.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/calendar_rule.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/last_key.h"
#include "screen/print_session.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// Lists the deferred transactions still waiting and lets the user add, change, delete and print
// them. Each pass of DeferredScreen sorts the pending records anew into a list of indexes, draws
// the rows from it and handles one key. A change goes through AskDeferred into the records and
// then through Store, which saves them, has due ones entered in the books and reads the file back.
// The indexes hold only until the records change, so they are rebuilt on every pass.
constexpr std::string_view kTitle = texts::deferred_screen::kTitle;
constexpr std::string_view kHeader =
    texts::deferred_screen::kHeader;
constexpr std::string_view kClosing =
    "└──────────┴──────────┘└───────────┘└───────────────────────────┘└──────────"_cp;
constexpr std::string_view kLegend1 = texts::deferred_screen::kLegend1;
constexpr std::string_view kLegend2 = texts::deferred_screen::kLegend2;
constexpr std::string_view kDueLabel = texts::deferred_screen::kDueLabel;
constexpr std::string_view kFormTitle = texts::deferred_screen::kFormTitle;
constexpr std::string_view kDeleteQuestion = texts::deferred_screen::kDeleteQuestion;
constexpr std::string_view kBadDate = texts::deferred_screen::kBadDate;
constexpr std::string_view kBeforeBooks = texts::deferred_screen::kBeforeBooks;
constexpr std::string_view kAfterBooks = texts::deferred_screen::kAfterBooks;

constexpr std::string_view kDateLabel = texts::deferred_screen::kDateLabel;
constexpr std::string_view kDescriptionLabel = texts::deferred_screen::kDescriptionLabel;
constexpr std::string_view kCategoryLabel = texts::deferred_screen::kCategoryLabel;
constexpr std::string_view kExpenseLabel = texts::deferred_screen::kExpenseLabel;
constexpr std::string_view kIncomeLabel = texts::deferred_screen::kIncomeLabel;
constexpr std::string_view kPaymentsLabel = texts::deferred_screen::kPaymentsLabel;
constexpr std::string_view kStatementLabel = texts::deferred_screen::kStatementLabel;

// Where the screen stands; kept between visits.
int gTop = 0;
// The bar's row within the page: the chosen row of the list is gTop + gBar. The list may have
// shrunk since the last visit, so both are brought back into range before drawing.
int gBar = 0;

// The sign is dropped because the column already tells an expense from an income.
std::string AmountCell(double v) { return PadLeft(FormatReal(std::fabs(v), 1, 2), 10); }

PlanDate TodayDate() { return {TodayYear(), TodayMonth(), TodayDay()}; }

// What the box gave: a date the books can hold, or the reason why not.
std::string_view DateRefusal(PlanDate first, int payments) {
  if (!IsCalendarDay(first.year, first.month, first.day)) return kBadDate;
  const int m = MonthNumberOf(first.year, first.month);
  if (m < 0) return kBeforeBooks;
  // Payments count as one a month, so the last falls payments - 1 months after the first: three
  // payments from month 10 end in month 12. A count below 1 is taken as 1.
  if (m + std::max(payments, 1) - 1 > kLastMonthNumber) return kAfterBooks;
  return {};
}

// A non-zero expense wins over whatever the income field holds. Income is stored without a sign,
// so it cannot be taken for an expense.
Real48 AmountOf(const FormField& expense, const FormField& income) {
  return ToDouble(expense.amount) != 0.0 ? expense.amount : AbsReal48(income.amount);
}

// The box for a new deferred transaction (with its number of payments) or
// for one already listed. Returns false when it was left with Esc.
bool AskDeferred(DeferredRecord& r, int& payments, bool isNew) {
  // The fields are made once, outside the loop, so a refused date brings the box back with
  // everything the user typed. The record is written only after the date is accepted; Esc leaves
  // it as it was.
  std::vector<FormField> fields(isNew ? 7 : 6);
  fields[0] = DateField(FieldKind::Date, kDateLabel, r.day, r.month, r.year);
  fields[1] = TextField(kDescriptionLabel, DescriptionText(r));
  fields[2] = CategoryField(kCategoryLabel, r.category);
  // The amount goes into one of the two fields by its kind and the other gets zero, which lets
  // AmountOf find it again.
  fields[3] = AmountField(FieldKind::Expense, kExpenseLabel, IsExpense(r.amount) ? r.amount : Real48{});
  fields[4] = AmountField(FieldKind::Income, kIncomeLabel, IsExpense(r.amount) ? Real48{} : r.amount);
  size_t next = 5;
  // Only a new transaction has the payments field, at index 5. It moves the statement field from 5
  // to 6, and next keeps that index for reading the answer.
  if (isNew) fields[next++] = NumberField(kPaymentsLabel, 1, 1, 99);
  fields[next] = YesNoField(kStatementLabel, (r.flags & kArrivesByStatement) != 0);
  for (;;) {
    if (!RunForm(kFormTitle, fields)) return false;
    const PlanDate date{fields[0].year, fields[0].month, fields[0].day};
    payments = isNew ? fields[5].number : 1;
    const std::string_view refusal = DateRefusal(date, payments);
    if (!refusal.empty()) {
      ShowNotice(refusal);
      continue;
    }
    r.year = static_cast<uint16_t>(date.year);
    r.month = static_cast<uint8_t>(date.month);
    r.day = static_cast<uint8_t>(date.day);
    SetDescription(r, fields[1].text);
    r.category = static_cast<uint8_t>(fields[2].number);
    r.amount = AmountOf(fields[3], fields[4]);
    r.flags = fields[next].number != 0 ? kArrivesByStatement : 0;
    return true;
  }
}

bool AnyDue(const std::vector<DeferredRecord>& records) {
  const PlanDate today = TodayDate();
  return std::any_of(records.begin(), records.end(), [&](const DeferredRecord& r) {
    // Transactions that arrive by statement do not count as due here, whatever their date. One
    // dated today does.
    return !IsEntered(r) && (r.flags & kArrivesByStatement) == 0 && DateOf(r) <= today;
  });
}

// Saves the file; what is dated today or earlier enters the books at once.
void Store(std::vector<DeferredRecord>& records) {
  // The save has to come first: EnterDuePlansAndTell is not handed the records. Reading the file
  // again afterwards brings in what entering changed. If the save fails, nothing is entered.
  if (!SaveDeferred(records)) return;
  if (AnyDue(records)) EnterDuePlansAndTell();
  LoadDeferred(records);
}

void PrintDeferred(const std::vector<DeferredRecord>& records, const std::vector<size_t>& order) {
  PrintJob job;
  if (!PrintBegin(job, {kTitle}, 2)) return;
  bool going = true;
  for (size_t i : order) {
    std::string row = PrintableText(DeferredRow(records[i]));
    row += "│"_cp;
    // The assignment is intended: it keeps the result, so a failed line also skips the totals and
    // PrintEnd.
    if (!(going = PrintLine(job, row))) break;
  }
  // One column wider than the 76 of the totals line, to match the bar added to each printed row.
  if (going) going = PrintLine(job, PadLeft(DeferredTotalsLine(records, TodayDate()), 77));
  if (going) PrintEnd(job);
}

}  // namespace

// Builds the row from left to right in visual order: income, expense, category, description, date.
// An expense leaves the first cell blank and fills the second. There is no bar after the date;
// PrintDeferred adds its own.
std::string DeferredRow(const DeferredRecord& r) {
  const std::string_view bar = "│"_cp;
  const double v = ToDouble(r.amount);
  std::string row(bar);
  row += IsExpense(r.amount) ? std::string(10, ' ') : AmountCell(v);
  row += bar;
  row += IsExpense(r.amount) ? AmountCell(v) : std::string(10, ' ');
  row += bar;
  row += bar;
  row += PadLeft(CategoryNameText(r.category), 11);
  row += bar;
  row += bar;
  row += PadLeft(DescriptionText(r), kDescriptionLength);
  row += bar;
  row += bar;
  row += PadLeft(std::to_string(r.day) + "/" + std::to_string(r.month) + "/" + std::to_string(r.year), 10);
  return row;
}

std::string DeferredTotalsLine(const std::vector<DeferredRecord>& records, PlanDate today) {
  std::string line;
  int year = today.year;
  int month = today.month;
  std::vector<std::string> chunks;
  for (int i = 0; i < 4; ++i) {
    std::vector<DeferredRecord> own;
    for (const DeferredRecord& r : records)
      if (r.order == 0) own.push_back(r);
    const MonthDue due = DueInMonth(own, {}, year, month);
    // Each month takes 16 characters: 10 for the sum, a space and 5 for the month and year. The
    // year is not zero-filled, so 2005 gives 5.
    std::string chunk = PadLeft(FormatReal(due.expense + due.income, 1, 2), 10);
    chunk += " ";
    chunk += PadLeft(std::to_string(month) + "/" + std::to_string(year % 100), 5);
    chunks.push_back(chunk);
    // From November 2024 the four months are 11/24, 12/24, 1/25 and 2/25.
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  // Joined backwards, so the current month stands at the right, next to the label, and later
  // months run to the left.
  for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) line += *it;
  line += " ";
  line += kDueLabel;
  return PadLeft(line, 76);
}

// Returns positions in records, not copies, so a listed row leads back to the record to change or
// erase. Records of the same date keep their file order: dates 5/3, 1/3, 5/3 give 1, 0, 2.
std::vector<size_t> PendingInDateOrder(const std::vector<DeferredRecord>& records) {
  std::vector<size_t> order;
  for (size_t i = 0; i < records.size(); ++i)
    if (!IsEntered(records[i]) && records[i].order == 0) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return DateOf(records[a]) < DateOf(records[b]); });
  return order;
}

void DeferredScreen() {
  // A file that could not be read whole is not shown (and so never
  // written over with what was read of it); the failure was reported.
  std::vector<DeferredRecord> records;
  if (!LoadDeferred(records)) {
    LastKey = kKeyEsc;
    return;
  }
  bool open = false;
  for (;;) {
    const std::vector<size_t> order = PendingInDateOrder(records);
    const int count = static_cast<int>(order.size());
    // Keeps the bar on a row that exists: with 3 records on a longer page a bar at 7 goes to 2,
    // and an empty list gives 0.
    gBar = std::clamp(gBar, 0, std::max(std::min(count, kPlanPageRows) - 1, 0));
    gTop = ClampPlanTop(gTop, gBar, count);
    // Near the end the page may hold fewer rows than the bar's position: with top 5, bar 4 and 8
    // records the bar moves to 2, the last record.
    if (gTop + gBar >= count) gBar = std::max(count - 1 - gTop, 0);
    PlanListPage page{kTitle, std::string(kHeader), {}, DeferredTotalsLine(records, TodayDate()), kClosing,
                      {kLegend1, kLegend2}};
    for (size_t i : order) page.rows.push_back(DeferredRow(records[i]));
    DrawPlanList(page, gTop, gBar, open);

    bool extended = false;
    const uint8_t key = ReadListKey(extended);
    const int chosen = gTop + gBar;
    if (!extended && key == kKeyEsc) break;
    if (!extended && key == kKeyEnter) {
      if (chosen < count) {
        // The box works on a copy, so Esc leaves the listed record unchanged.
        DeferredRecord r = records[order[static_cast<size_t>(chosen)]];
        int payments = 1;
        if (AskDeferred(r, payments, false)) {
          records[order[static_cast<size_t>(chosen)]] = r;
          Store(records);
        }
        continue;
      }
    }
    // Plain keys share numbers with scan codes (a typed R has the code of Ins), so they must not
    // reach the switch. Enter passes only when the list is empty.
    if (!extended && key != kKeyEnter) continue;
    if (extended && MovePlanBar(key, chosen, count, gTop, gBar)) continue;
    switch (key) {
      case kKeyEnter:  // an empty list: the first one is added
      case kKeyIns: {
        // Room for 99 payments, the most the box accepts, is required before it opens, so a filled
        // form never fails for lack of room. Records that are not listed count too.
        if (static_cast<int>(records.size()) + 99 > kMaxDeferred) {
          Bell();
          break;
        }
        DeferredRecord r;
        const PlanDate today = TodayDate();
        r.year = static_cast<uint16_t>(today.year);
        r.month = static_cast<uint8_t>(today.month);
        r.day = static_cast<uint8_t>(today.day);
        int payments = 1;
        if (AskDeferred(r, payments, true)) {
          const std::vector<DeferredRecord> made =
              MakePayments(DateOf(r), DescriptionText(r), r.category, r.amount, payments, r.flags);
          // Appending is enough, since the next pass sorts the list by date.
          records.insert(records.end(), made.begin(), made.end());
          Store(records);
        }
        break;
      }
      case kKeyDel:
        // With an empty list the question is not asked.
        if (chosen < count && AskYesNo(kDeleteQuestion)) {
          // Erasing shifts the later records, so order is out of date from here on and must not be
          // used again in this pass.
          records.erase(records.begin() + static_cast<std::ptrdiff_t>(order[static_cast<size_t>(chosen)]));
          Store(records);
        }
        break;
      case kKeyAltP: PrintDeferred(records, order); break;
      case kKeyAltF1: ShowHelp(kHelpDeferred); break;
      default: break;
    }
  }
  if (open) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  // Leaves the same key behind as the exit after a failed load, whichever way the screen ends.
  LastKey = kKeyEsc;
}
