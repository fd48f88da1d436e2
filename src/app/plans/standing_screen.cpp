// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plans/standing_screen.h"

#include <algorithm>
#include <cmath>

#include "app/plans/plan_entering.h"
#include "app/plans/plan_form.h"
#include "app/plans/plan_list.h"
#include "core/amounts/format_real.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "core/store/enter_plans.h"
#include "core/store/month_tables.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "screen/help_pages.h"
#include "screen/help_viewer.h"
#include "screen/last_key.h"
#include "screen/print_session.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

namespace {

// Shows the standing orders as a list and lets the user add, change, stop, delete and print them.
// StandingOrdersScreen holds both the orders and the deferred records in memory, since a record
// tells which occurrences of an order have already entered. Each accepted change goes through
// Store, which saves the orders, enters what is due and loads both lists again. The list and the
// printout are built from the same header, row and totals functions. Dates are worked out per
// order by NextPendingDate, on which both the shown date and stopping an order depend.
constexpr std::string_view kTitle = texts::standing_screen::kTitle;
constexpr std::string_view kLegend1 = texts::standing_screen::kLegend1;
constexpr std::string_view kLegend2 = texts::standing_screen::kLegend2;
constexpr std::string_view kFormTitle = texts::standing_screen::kFormTitle;
constexpr std::string_view kDeleteQuestion = texts::standing_screen::kDeleteQuestion;
constexpr std::string_view kStopQuestion = texts::standing_screen::kStopQuestion;
constexpr std::string_view kBeforeBooks = texts::standing_screen::kBeforeBooks;
constexpr std::string_view kAfterBooks = texts::standing_screen::kAfterBooks;
constexpr std::string_view kThisMonth = texts::standing_screen::kThisMonth;
constexpr std::string_view kNextDateHeader = texts::standing_screen::kNextDateHeader;
constexpr std::string_view kLinkedHeader = texts::standing_screen::kLinkedHeader;
constexpr std::string_view kIncomeLabel = texts::standing_screen::kIncomeLabel;
constexpr std::string_view kExpenseLabel = texts::standing_screen::kExpenseLabel;
constexpr std::string_view kCategoryLabel = texts::standing_screen::kCategoryLabel;
constexpr std::string_view kDescriptionHeader = texts::standing_screen::kDescriptionHeader;
constexpr std::string_view kDayHeader = texts::standing_screen::kDayHeader;
constexpr std::string_view kDescriptionLabel = texts::standing_screen::kDescriptionLabel;
constexpr std::string_view kDayLabel = texts::standing_screen::kDayLabel;
constexpr std::string_view kEveryLabel = texts::standing_screen::kEveryLabel;
constexpr std::string_view kFirstLabel = texts::standing_screen::kFirstLabel;
constexpr std::string_view kTimesLabel = texts::standing_screen::kTimesLabel;
constexpr std::string_view kLinkedLabel = texts::standing_screen::kLinkedLabel;
constexpr std::string_view kBaseLabel = texts::standing_screen::kBaseLabel;
constexpr std::string_view kStatementLabel = texts::standing_screen::kStatementLabel;

// The page and bar outlive the screen, so coming back shows the same place; they are clamped
// before use because the list may be shorter by then.
int gTop = 0;
int gBar = 0;

PlanDate TodayDate() { return {TodayYear(), TodayMonth(), TodayDay()}; }

// Counts months from year 0 so that they can be added and subtracted: March 2024 is 2024 * 12 + 2
// = 24290. Dividing by 12 gives back the year, and the remainder plus 1 the month. This is not the
// numbering of MonthNumberOf.
int MonthIndex(int year, int month) { return year * 12 + month - 1; }

// The columns must match those of StandingRow: 10, 1, 10, 10, 10, 27 and 3 cells with five bars
// make 76.
std::string Header() {
  const std::string_view bar = "│"_cp;
  std::string h = PadLeft(kNextDateHeader, 10);
  h += bar;
  h += kLinkedHeader;
  h += bar;
  h += PadLeft(kIncomeLabel, 10);
  h += bar;
  h += PadLeft(kExpenseLabel, 10);
  h += bar;
  h += PadLeft(kCategoryLabel, 10);
  h += bar;
  h += PadLeft(kDescriptionHeader, kDescriptionLength);
  h += PadLeft(kDayHeader, 3);
  return h;
}

// The number of occurrences from the first month to the last (0: none set).
int TimesOf(const StandingOrder& o) {
  if (o.lastYear == 0) return 0;
  const int span = MonthIndex(o.lastYear, o.lastMonth) - MonthIndex(o.firstYear, o.firstMonth);
  // Undoes the last month that AskOrder works out: first 1/2024, last 7/2024, every 3 months gives
  // 6 / 3 + 1 = 3 times. The floor of 1 keeps an interval of 0 from dividing by zero.
  return span < 0 ? 0 : span / std::max<int>(o.every, 1) + 1;
}

// The box for an order; false when left with Esc.
bool AskOrder(StandingOrder& o) {
  // The fields are read back by position, f[0] to f[10], so adding or moving one here means
  // renumbering every use below.
  std::vector<FormField> f;
  f.push_back(TextField(kDescriptionLabel, DescriptionText(o)));
  f.push_back(CategoryField(kCategoryLabel, o.category));
  // One signed amount is split over two fields; the side it does not belong to starts at zero.
  f.push_back(AmountField(FieldKind::Expense, kExpenseLabel, IsExpense(o.amount) ? o.amount : Real48{}));
  f.push_back(AmountField(FieldKind::Income, kIncomeLabel, IsExpense(o.amount) ? Real48{} : o.amount));
  f.push_back(NumberField(kDayLabel, o.day, 1, 31));
  f.push_back(NumberField(kEveryLabel, std::max<int>(o.every, 1), 1, 12));
  f.push_back(DateField(FieldKind::Month, kFirstLabel, 0, o.firstMonth, o.firstYear));
  f.push_back(NumberField(kTimesLabel, TimesOf(o), 0, 240));
  f.push_back(YesNoField(kLinkedLabel, (o.flags & kIndexLinkedOrder) != 0));
  f.push_back(DateField(FieldKind::Month, kBaseLabel, 0, o.baseMonth, o.baseYear));
  f.push_back(YesNoField(kStatementLabel, (o.flags & kArrivesByStatement) != 0));
  for (;;) {
    // The order is not touched until every check has passed, so Esc leaves it whole. After a
    // notice the box opens again with what was typed still in `f`.
    if (!RunForm(kFormTitle, f)) return false;
    const int first = MonthNumberOf(f[6].year, f[6].month);
    const bool linked = f[8].number != 0;
    const int base = MonthNumberOf(f[9].year, f[9].month);
    // A month outside 1..12 gets the same notice as one before the first month of the books. The
    // base month is checked only for a linked order, as it is dropped otherwise.
    if (f[6].month < 1 || f[6].month > 12 || first < 0 || (linked && (f[9].month < 1 || f[9].month > 12 || base < 0))) {
      ShowNotice(kBeforeBooks);
      continue;
    }
    if (first > kLastMonthNumber || (linked && base > kLastMonthNumber)) {
      ShowNotice(kAfterBooks);
      continue;
    }
    SetDescription(o, f[0].text);
    o.category = static_cast<uint8_t>(f[1].number);
    // An expense other than zero wins over the income. To turn an expense into income, the expense
    // must be typed as 0. AbsReal48 drops a minus typed in the income field, which would make it
    // an expense.
    o.amount = ToDouble(f[2].amount) != 0.0 ? f[2].amount : AbsReal48(f[3].amount);
    o.day = static_cast<uint8_t>(f[4].number);
    o.every = static_cast<uint8_t>(f[5].number);
    o.firstYear = static_cast<uint16_t>(f[6].year);
    o.firstMonth = static_cast<uint8_t>(f[6].month);
    const int times = f[7].number;
    // Year 0 marks an order without an end; TimesOf reads it back as 0 times.
    if (times == 0) {
      o.lastYear = 0;
      o.lastMonth = 0;
    } else {
      // The first occurrence counts as one, hence times - 1: 3 times every 3 months from 1/2024 is
      // 24288 + 6 = 24294, which is 7/2024.
      const int last = MonthIndex(o.firstYear, o.firstMonth) + (times - 1) * o.every;
      o.lastYear = static_cast<uint16_t>(last / 12);
      o.lastMonth = static_cast<uint8_t>(last % 12 + 1);
    }
    // The flags are built anew from the two answers; no other bit of the old value is kept.
    o.flags = static_cast<uint8_t>((linked ? kIndexLinkedOrder : 0) | (f[10].number != 0 ? kArrivesByStatement : 0));
    // The base field may hold a month even when the order is not linked, so it is cleared here.
    o.baseYear = linked ? static_cast<uint16_t>(f[9].year) : 0;
    o.baseMonth = linked ? static_cast<uint8_t>(f[9].month) : 0;
    return true;
  }
}

void Store(std::vector<StandingOrder>& orders, std::vector<DeferredRecord>& deferred) {
  // The save has to come first: EnterDuePlans is given no list, so it cannot see a change that is
  // only in memory. When saving fails nothing is entered.
  if (!SaveStandingOrders(orders)) return;
  EnterDuePlansAndTell();
  // Entering may have changed what is stored, so both lists are read again before they are shown.
  LoadStandingOrders(orders);
  LoadDeferred(deferred);
}

void PrintOrders(const std::vector<StandingOrder>& orders, const std::vector<DeferredRecord>& deferred) {
  PrintJob job;
  if (!PrintBegin(job, {kTitle}, 0)) return;
  bool going = PrintLine(job, Header());
  for (size_t i = 0; going && i < orders.size(); ++i)
    going = PrintLine(job, PrintableText(StandingRow(orders[i], deferred, TodayDate())));
  if (going) going = PrintLine(job, StandingTotalsLine(orders, TodayDate()));
  // The job is ended only when every line was printed; the first line that fails stops the rest.
  if (going) PrintEnd(job);
}

}  // namespace

bool NextPendingDate(const StandingOrder& order, const std::vector<DeferredRecord>& deferred, PlanDate today,
                     PlanDate& next) {
  // Looks for the first occurrence from today on that has not entered. With 15/3 already entered,
  // the search goes on from 1/4 and finds 15/4. It gives up after three entered occurrences in a
  // row. `next` may be filled even when the result is false, so it must not be used then.
  PlanDate from = today;
  for (int tries = 0; tries < 3; ++tries) {
    if (!NextOccurrence(order, from, next)) return false;
    const bool entered = std::any_of(deferred.begin(), deferred.end(), [&](const DeferredRecord& r) {
      // A record belongs to an order by its number, and year and month are enough to match because
      // the search moves on by whole months.
      return r.order == order.number && r.year == next.year && r.month == next.month && IsEntered(r);
    });
    if (!entered) return true;
    // December has to roll over into January of the next year.
    from = next.month == 12 ? PlanDate{next.year + 1, 1, 1} : PlanDate{next.year, next.month + 1, 1};
  }
  return false;
}

std::string StandingRow(const StandingOrder& o, const std::vector<DeferredRecord>& deferred, PlanDate today) {
  const std::string_view bar = "│"_cp;
  PlanDate next;
  const bool has = NextPendingDate(o, deferred, today, next);
  int indexMonth = -1;
  // With a date to come, the row shows the amount worked out for that month; without one, the
  // amount stored in the order.
  const Real48 amount = has ? OccurrenceAmount(o, next.year, next.month, indexMonth) : o.amount;
  // The sign is dropped because the column tells it: income is the first amount column, expense
  // the second.
  const std::string cell = PadLeft(FormatReal(std::fabs(ToDouble(amount)), 1, 2), 10);
  std::string row = has ? PadLeft(std::to_string(next.day) + "/" + std::to_string(next.month) + "/" +
                                      std::to_string(next.year), 10)
                        : std::string(10, ' ');
  row += bar;
  row += (o.flags & kIndexLinkedOrder) != 0 ? "+" : " ";
  row += bar;
  row += IsExpense(amount) ? std::string(10, ' ') : cell;
  row += bar;
  row += IsExpense(amount) ? cell : std::string(10, ' ');
  row += bar;
  row += PadLeft(CategoryNameText(o.category), 10);
  row += bar;
  row += PadLeft(DescriptionText(o), kDescriptionLength);
  row += PadLeft(std::to_string(o.day), 3);
  return row;
}

std::string StandingTotalsLine(const std::vector<StandingOrder>& orders, PlanDate today) {
  double expense = 0.0;
  double income = 0.0;
  for (const StandingOrder& o : orders) {
    // Counts each order that occurs in today's month, whether or not its day has passed or it has
    // already entered.
    if (!OrderOccursIn(o, today.year, today.month)) continue;
    int indexMonth = -1;
    const double v = ToDouble(OccurrenceAmount(o, today.year, today.month, indexMonth));
    // The sign sorts the amounts: 5000, -300 and -200 add up to an income of 5000 and an expense
    // of -500, which is negated for the line.
    if (v < 0) expense += v; else income += v;
  }
  std::string line = PadLeft(FormatReal(income, 1, 2), 10);
  line += " :";
  line += kIncomeLabel;
  line += "   ";
  line += PadLeft(FormatReal(-expense, 1, 2), 10);
  line += " :";
  line += kExpenseLabel;
  line += "   ";
  line += kThisMonth;
  return PadLeft(line, 76);
}

void StopOrder(StandingOrder& o, const std::vector<DeferredRecord>& deferred, PlanDate today) {
  PlanDate next;
  // An order with nothing pending has nothing to stop and stays as it is.
  if (!NextPendingDate(o, deferred, today, next)) return;
  // Ends the order in the month before its next pending occurrence, so what has entered stays
  // within its span. For 1/2025 this is 24300 - 1 = 24299, that is 2024 and 11 + 1, so 12/2024.
  const int before = MonthIndex(next.year, next.month) - 1;
  o.lastYear = static_cast<uint16_t>(before / 12);
  o.lastMonth = static_cast<uint8_t>(before % 12 + 1);
}

void StandingOrdersScreen() {
  // Files that could not be read whole are not shown (and so never written
  // over with what was read of them); the failure was reported.
  std::vector<StandingOrder> orders;
  std::vector<DeferredRecord> deferred;
  if (!LoadStandingOrders(orders) || !LoadDeferred(deferred)) {
    LastKey = kKeyEsc;
    return;
  }
  bool open = false;
  for (;;) {
    const int count = static_cast<int>(orders.size());
    // Runs before every draw, because a deletion or a page key may have left the position outside
    // the list. After the last of 20 rows is deleted, `top` goes from 4 to 3 and bar 15 stands on
    // the new last row, 18.
    gBar = std::clamp(gBar, 0, std::max(std::min(count, kPlanPageRows) - 1, 0));
    gTop = ClampPlanTop(gTop, gBar, count);
    // An empty list leaves the bar at 0, so `chosen` is 0 as well. That is why the keys below
    // compare `chosen` with `count` before using it.
    if (gTop + gBar >= count) gBar = std::max(count - 1 - gTop, 0);
    // The closing line is left empty, so DrawPlanList puts in its own rule.
    PlanListPage page{kTitle, Header(), {}, StandingTotalsLine(orders, TodayDate()), {}, {kLegend1, kLegend2}};
    for (const StandingOrder& o : orders) page.rows.push_back(StandingRow(o, deferred, TodayDate()));
    DrawPlanList(page, gTop, gBar, open);

    bool extended = false;
    const uint8_t key = ReadListKey(extended);
    const int chosen = gTop + gBar;
    if (!extended && key == kKeyEsc) break;
    if (!extended && key == kKeyEnter && chosen < count) {
      // The box works on a copy; the list takes it only when the box was accepted.
      StandingOrder o = orders[static_cast<size_t>(chosen)];
      if (AskOrder(o)) {
        orders[static_cast<size_t>(chosen)] = o;
        Store(orders, deferred);
      }
      continue;
    }
    // Plain characters stop here, so '=' cannot pass for F3 in the switch. Enter gets past only
    // when the list is empty, and then adds an order.
    if (!extended && key != kKeyEnter) continue;
    if (extended && MovePlanBar(key, chosen, count, gTop, gBar)) continue;
    switch (key) {
      case kKeyEnter:
      case kKeyIns: {
        if (count >= kMaxStandingOrders) {
          Bell();
          break;
        }
        StandingOrder o;
        const PlanDate today = TodayDate();
        // Both lists are searched because deferred records carry order numbers too; sharing a
        // number with an old record would make NextPendingDate take its month as entered.
        o.number = NextOrderNumber(orders, deferred);
        o.day = static_cast<uint8_t>(today.day);
        o.firstYear = static_cast<uint16_t>(today.year);
        o.firstMonth = static_cast<uint8_t>(today.month);
        // The base month offered is the one before today's, but never below month number 0, the
        // start of the books.
        const int known = std::max(TodayMonthNumber() - 1, 0);
        o.baseYear = CalendarYear(known);
        o.baseMonth = CalendarMonth(known);
        if (AskOrder(o)) {
          orders.push_back(o);
          Store(orders, deferred);
        }
        break;
      }
      case 61:  // F3
        if (chosen < count && AskYesNo(kStopQuestion)) {
          // The order stays in the list; only its last month changes.
          StopOrder(orders[static_cast<size_t>(chosen)], deferred, TodayDate());
          Store(orders, deferred);
        }
        break;
      case kKeyDel:
        if (chosen < count && AskYesNo(kDeleteQuestion)) {
          // Only the order is removed here; the deferred records that carry its number are not
          // touched.
          orders.erase(orders.begin() + chosen);
          Store(orders, deferred);
        }
        break;
      case kKeyAltP: PrintOrders(orders, deferred); break;
      case kKeyAltF1: ShowHelp(kHelpStandingOrders); break;
      default: break;
    }
  }
  // DrawPlanList leaves its latest window open, and this closes it.
  if (open) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  LastKey = kKeyEsc;
}
