// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/household_books.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "core/amounts/calendar.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/store_files.h"
#include "core/amounts/text_helpers.h"
#include "core/amounts/today.h"
#include "platform/clock.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

// ---- the household ----

// Category numbers (1..60); the names are below, in the same order.
enum Category : uint8_t {
  // Inserting or moving an enumerator renumbers all that follow it, so kNames has to change at the
  // same place: GenerateHouseholdBooks takes kNames[c - 1] for category c.
  kSalary = 1, kChildAllowance, kInterest, kTaxRefund, kOtherIncome,
  kRent, kMortgage, kCityTax, kBuildingFee, kElectricity, kWater, kGas, kPhone, kMobile, kInternet, kCable,
  kFood, kGreengrocer, kBakery, kButcher, kRestaurants, kCafe, kFuel, kParking, kTransport,
  kCarInsurance, kCarService, kInsurance, kHealthFund, kMedicine, kDoctors, kDentist, kOptician,
  kClothing, kShoes, kKindergarten, kSchool, kClasses, kToys, kBooks, kNewspapers, kGifts, kHoliday,
  kEntertainment, kSport, kCleaning, kHousekeeper, kRepairs, kFurniture, kAppliances, kHairdresser,
  kCosmetics, kPets, kDonations, kBankFees, kSavings, kPocketMoney, kComputers, kFestivals, kSundries,
};

// Names in reading order (UTF-8), at most ten letters.
constexpr std::array<const char*, kHouseholdCategories> kNames = {
    "משכורת", "קצבת ילדים", "ריבית", "החזר מס", "הכנסה אחרת",
    "שכר דירה", "משכנתא", "ארנונה", "ועד בית", "חשמל", "מים", "גז", "טלפון", "סלולרי", "אינטרנט", "כבלים",
    "מזון", "ירקות", "מאפייה", "בשר ודגים", "מסעדות", "בית קפה", "דלק", "חניה", "תחבורה",
    "ביטוח רכב", "טיפול רכב", "ביטוח", "קופת חולים", "תרופות", "רופאים", "שיניים", "אופטיקה",
    "ביגוד", "הנעלה", "גן ילדים", "בית ספר", "חוגים", "צעצועים", "ספרים", "עיתונים", "מתנות", "חופשה",
    "בידור", "ספורט", "ניקיון", "עוזרת בית", "תיקונים", "רהיטים", "מוצרי חשמל", "מספרה",
    "קוסמטיקה", "חיות מחמד", "תרומות", "עמלות בנק", "חיסכון", "דמי כיס", "מחשבים", "חגים", "שונות",
};

// Everyday spending, drawn for random days: how often (relative weight),
// the range of an amount in the prices of the base month, the shops.
struct Purchase {
  Category category;
  // Only the ratio to the other weights counts. The table adds up to 99.81, so food with 22 is
  // about 22 of 100 purchases.
  double weight;
  // Both must be above zero, low not above high, because Spread takes their logarithms.
  double low, high;
  std::vector<const char*> descriptions;
  // Everyday turns about one in fifty purchases of such a category into an income.
  bool returns = false;  // now and then something is brought back (an income)
};

const std::vector<Purchase>& Purchases() {
  static const std::vector<Purchase> purchases = {
      {kFood, 22, 8, 220, {"שופרסל", "רמי לוי", "מגה", "ויקטורי", "טיב טעם", "יוחננוף", "מכולת", "אושר עד"}, true},
      {kGreengrocer, 10, 6, 100, {"שוק", "ירקן", "פירות וירקות"}},
      {kBakery, 12, 5, 40, {"מאפייה", "לחם", "עוגות", "בורקס"}},
      {kButcher, 3, 30, 200, {"קצב", "דגים", "עוף"}},
      {kRestaurants, 1.5, 40, 300, {"פיצה", "סושי", "פלאפל", "חומוס", "מסעדה", "המבורגר"}},
      {kCafe, 10, 8, 40, {"קפה", "ארומה", "קפה גרג", "מאפה וקפה"}},
      {kFuel, 2, 70, 260, {"פז", "סונול", "דור אלון", "דלק"}},
      {kParking, 6, 4, 40, {"חניון", "פנגו", "חניה"}},
      {kTransport, 8, 5.9, 40, {"אוטובוס", "רכבת", "מונית", "רב קו"}},
      {kCarService, 0.12, 250, 3000, {"מוסך", "טיפול 10000", "צמיגים", "טסט"}},
      {kMedicine, 2, 10, 150, {"סופר פארם", "בית מרקחת", "תרופות"}},
      {kDoctors, 0.5, 30, 400, {"רופא", "בדיקות", "רופא ילדים"}},
      {kDentist, 0.12, 200, 2000, {"רופא שיניים", "שיננית"}},
      {kOptician, 0.04, 150, 1500, {"משקפיים", "עדשות"}},
      {kClothing, 1.5, 30, 400, {"קסטרו", "פוקס", "גולף", "ביגוד", "מכנסיים", "חולצות"}, true},
      {kShoes, 0.4, 80, 400, {"נעליים", "סנדלים"}, true},
      {kToys, 1.2, 10, 200, {"צעצועים", "משחק", "לגו"}, true},
      {kBooks, 0.6, 30, 150, {"סטימצקי", "צומת ספרים", "ספר"}},
      {kNewspapers, 3, 5, 25, {"עיתון", "מגזין"}},
      {kGifts, 1, 50, 400, {"מתנה", "יום הולדת", "חתונה", "בר מצווה"}},
      {kHoliday, 0.08, 300, 5000, {"מלון", "צימר", "טיסה", "אילת"}},
      {kEntertainment, 0.8, 30, 300, {"הצגה", "הופעה", "לונה פארק", "קולנוע"}},
      {kSport, 0.5, 30, 300, {"חדר כושר", "ציוד ספורט", "בריכה"}},
      {kCleaning, 3, 8, 100, {"חומרי ניקוי", "כביסה", "ניקוי יבש"}},
      {kRepairs, 0.3, 80, 1000, {"אינסטלטור", "חשמלאי", "תיקון"}},
      {kFurniture, 0.04, 300, 4000, {"איקאה", "רהיטים", "ספה"}},
      {kAppliances, 0.06, 150, 4000, {"מכונת כביסה", "מקרר", "תנור", "מזגן"}, true},
      {kHairdresser, 0.8, 40, 200, {"מספרה", "תספורת"}},
      {kCosmetics, 1, 15, 250, {"קוסמטיקה", "בושם"}},
      {kPets, 1, 15, 200, {"מזון לכלב", "וטרינר"}},
      {kDonations, 0.8, 10, 180, {"תרומה", "צדקה"}},
      {kComputers, 0.05, 100, 4000, {"מחשב", "מדפסת", "דיו"}},
      {kFestivals, 0.4, 50, 600, {"פסח", "ראש השנה", "חנוכה", "סוכות"}},
      {kSundries, 6, 3, 150, {"שונות", "דואר", "צילום", "מפתחות"}},
  };
  return purchases;
}

// CP862 bytes in visual order of a text in reading order.
std::string Visual(std::string_view utf8) { return SwapTextOrder(cp862::FromUtf8(utf8)); }

// Hebrew letters in CP862 start at 0x80, so they fail all three range tests.
bool IsLeftToRight(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// These marks count only inside a run; SwapTextOrder checks that a digit or Latin letter follows.
bool JoinsLeftToRight(uint8_t c) { return c == '/' || c == '.' || c == ':' || c == ',' || c == '-'; }

// Two digits of a number.
std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// Keeps the month number beside the record, since the sort and the balance work on months counted
// from the base month, not on calendar dates.
struct Planned {
  int m;    // month number
  int day;
  MoveRecord r;
};

// One random generator serves all methods, so an added, removed or moved draw changes what is
// generated after it. IndexValues must run before FixedDays and Everyday, which multiply by price,
// and FixedDays before Everyday, whose count depends on what is already planned.
struct Household {
  // A reference, so the spec has to outlive this object.
  const HouseholdSpec& plan;
  std::mt19937 rng;
  YearMonth base;
  int todayM;  // today's month number (240)
  std::array<double, kMonthCount> price{};  // price level of each month, 1 in the base month
  std::vector<Planned> planned;

  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); }
  // Log-uniform: small amounts are more common than large ones.
  double Spread(double low, double high) { return std::exp(Uniform(std::log(low), std::log(high))); }
  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    // The distribution includes both ends, hence size() - 1; v must not be empty, or the
    // subtraction would wrap round.
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
  }

  // A date that lies in the books: not before INDEX.DAT was created, not after today.
  bool InBooks(int m, int day) const {
    if (m < 0 || m > todayM) return false;
    // With creationDay 12, day 10 of month 0 is outside the books and day 12 is inside.
    if (m == 0 && day < plan.creationDay) return false;
    // With todayDay 15, a bill of day 18 in today's month is left out.
    if (m == todayM && day > plan.todayDay) return false;
    return true;
  }

  // A transaction; expense amounts are given positive.
  void Add(int m, int day, Category category, std::string_view description, double amount, bool expense) {
    const YearMonth ym = MonthOfNumber(m, base);
    // Moves a day past the month's end back to its last day, 31 April to 30, before the check
    // below, which so sees the day that will be stored.
    day = std::min(day, DaysInMonth(ym.month, ym.year));
    // Drops the transaction without telling the caller. Its random arguments were drawn before the
    // call, so a dropped one still uses up its draws.
    if (!InBooks(m, day)) return;
    Planned p{m, day, {}};
    p.r.year = static_cast<uint16_t>(ym.year);
    p.r.month = static_cast<uint8_t>(ym.month);
    p.r.day = static_cast<uint8_t>(day);
    p.r.category = category;
    SetDescription(p.r, Visual(description));
    // Whole cents and at least one, so no amount is zero: 12.346 becomes 1235 cents and, as an
    // expense, -12.35.
    const double cents = std::max(1.0, std::round(amount * 100.0));
    p.r.amount = ToReal48((expense ? -cents : cents) / 100.0);
    planned.push_back(p);
  }

  // A bill of month m named with the month it is for.
  std::string BillText(std::string_view what, int m) const {
    const YearMonth ym = MonthOfNumber(m, base);
    // Gives the text and then 05/24 for May 2024. Visual keeps such a run in order, slash
    // included, while it reverses the Hebrew around it.
    return std::string(what) + " " + TwoDigits(ym.month) + "/" + TwoDigits(ym.year);
  }

  // Draws each change in tenths of a percent and chains the price levels from it: a draw of 5 is
  // entered as 0.5 and makes the next month's price 1.005 times this month's. From today's month
  // on the price stays flat.
  void IndexValues(std::array<Real48, kMonthCount>& changes) {
    std::normal_distribution<double> change(0.15, 0.35);
    price[0] = 1.0;
    for (int m = 0; m < kMonthCount; ++m) {
      // Keeps a month's change between -1.2 and 2.0 percent.
      double tenths = std::clamp(std::round(change(rng) * 10.0), -12.0, 20.0);
      if (tenths == 0.0) tenths = Chance(0.5) ? 1.0 : -1.0;  // 0 would mean "not entered"
      // Today's month and later ones keep the value the caller passed in.
      if (m < todayM) changes[m] = ToReal48(tenths / 10.0);
      if (m + 1 < kMonthCount) price[m + 1] = price[m] * (1.0 + (m < todayM ? tenths / 1000.0 : 0.0));
    }
  }

  // Salaries, allowances, rent, bills and the other things of fixed days.
  void FixedDays(int m) {
    const YearMonth ym = MonthOfNumber(m, base);
    const double p = price[m];
    // 1.5 percent a year on top of the index: at month 120 the factor is 1.015 to the tenth power,
    // about 1.16.
    const double raise = std::pow(1.015, m / 12.0);  // pay rises a little faster than prices
    // A random factor around 1, drawn anew at each call: jitter(0.02) lies between 0.98 and 1.02.
    const auto jitter = [&](double spread) { return Uniform(1.0 - spread, 1.0 + spread); };

    Add(m, 1, kSalary, "משכורת יוסי", 12000 * p * raise * jitter(0.02), false);
    Add(m, 10, kSalary, "משכורת מיכל", 8000 * p * raise * jitter(0.02), false);
    Add(m, 20, kChildAllowance, "ביטוח לאומי", 420 * p, false);
    if (ym.month % 3 == 0) Add(m, 28, kInterest, "ריבית", Spread(12, 120), false);
    // The month is tested first, so the chance is drawn in May only.
    if (ym.month == 5 && Chance(0.6)) Add(m, 14, kTaxRefund, "מס הכנסה", Spread(300, 3000), false);
    static const std::vector<const char*> kSideIncomes = {"יד שנייה", "עבודה נוספת", "מתנה"};
    // Days 1 to 28 exist in every month, so Add need not shorten them.
    if (Chance(0.25)) Add(m, 1 + static_cast<int>(rng() % 28), kOtherIncome, Pick(kSideIncomes), Spread(200, 3000) * p, false);

    // Rent covers months 0 to 95. The mortgage starts at exactly 4600 in month 96, where p /
    // price[96] is 1, and follows the index from there.
    if (m < 96) Add(m, 1, kRent, "שכר דירה", 3400 * p, true);
    else Add(m, 15, kMortgage, "משכנתא בנק", 4600 * p / price[96], true);
    // City tax and water fall in odd months and electricity in even ones, so each comes every
    // second month.
    if (ym.month % 2 == 1) Add(m, 5, kCityTax, BillText("ארנונה", m), 720 * p, true);
    Add(m, 1, kBuildingFee, "ועד בית", 150 * p, true);
    if (ym.month % 2 == 0) {
      // August gives 520 * 1.5 = 780 before the price level and the jitter.
      const double season = (ym.month == 8 || ym.month == 2) ? 1.5 : (ym.month == 6 || ym.month == 12) ? 1.2 : 1.0;
      Add(m, 18, kElectricity, BillText("חברת החשמל", m), 520 * season * p * jitter(0.15), true);
    }
    if (ym.month % 2 == 1) Add(m, 22, kWater, BillText("תאגיד המים", m), 190 * p * jitter(0.2), true);
    Add(m, 7, kGas, "גז", 75 * p * jitter(0.25), true);
    // From month 120 the bill drops to 55 percent: 60.5 instead of 110 at base prices.
    Add(m, 9, kPhone, "בזק", 110 * p * (m >= 120 ? 0.55 : 1.0) * jitter(0.1), true);
    // Falls evenly from 1.0 at month 0 to 0.5 at month 240. At month 120 it is 0.75, which turns
    // 140 into 105. The lines using it leave out p, so the index does not raise them.
    const double cheaper = 1.0 - 0.5 * m / kHouseholdMonths;  // mobile and internet got cheaper
    Add(m, 9, kMobile, "סלקום", 140 * cheaper * jitter(0.1), true);
    Add(m, 9, kMobile, "פרטנר", 95 * cheaper * jitter(0.1), true);
    // Only 60 percent of the price takes part in the fall: at month 120 the factor is 0.4 + 0.45 =
    // 0.85, giving 102.
    Add(m, 12, kInternet, "ספק אינטרנט", 120 * (0.4 + 0.6 * cheaper), true);
    Add(m, 12, kCable, "הוט", 210 * p, true);
    if (ym.month == 3) {
      Add(m, 3, kCarInsurance, "ביטוח חובה", 1400 * p, true);
      Add(m, 3, kCarInsurance, "ביטוח מקיף", 3900 * p * jitter(0.1), true);
    }
    Add(m, 6, kInsurance, "ביטוח בריאות", 190 * p, true);
    Add(m, 6, kInsurance, "ביטוח חיים", 130 * p, true);
    Add(m, 6, kHealthFund, "קופת חולים", 75 * p, true);
    // Monthly for the first six years; after that the school payments come in September and
    // January only.
    if (m < 72) Add(m, 1, kKindergarten, "גן ילדים", 2600 * p, true);
    else if (ym.month == 9 || ym.month == 1) Add(m, 1, kSchool, "תשלומי הורים", 750 * p, true);
    if (m >= 36) {
      Add(m, 3, kClasses, "חוג ציור", 280 * p, true);
      Add(m, 3, kClasses, "חוג כדורגל", 240 * p, true);
    }
    for (int day = 4; day <= 18; day += 14) Add(m, day, kHousekeeper, "עוזרת בית", 260 * p, true);
    Add(m, 28, kBankFees, "עמלות בנק", Spread(12, 45), true);
    // A round sum that does not follow the index, raised once at month 120.
    Add(m, 2, kSavings, m < 120 ? "חיסכון" : "קופת גמל", m < 120 ? 1000 : 1500, true);
    if (m >= 96) {
      Add(m, 1, kPocketMoney, "דמי כיס", 100 * p, true);
      Add(m, 1, kPocketMoney, "דמי כיס", 60 * p, true);
    }
  }

  // `count` everyday purchases, on days drawn evenly from the books' days.
  void Everyday(int count) {
    // Holds each day of the books once, so a partly covered first or last month gets only its
    // share of purchases.
    std::vector<std::pair<int, int>> days;
    for (int m = 0; m <= todayM; ++m) {
      const YearMonth ym = MonthOfNumber(m, base);
      for (int d = 1; d <= DaysInMonth(ym.month, ym.year); ++d)
        if (InBooks(m, d)) days.emplace_back(m, d);
    }
    const std::vector<Purchase>& purchases = Purchases();
    std::vector<double> weights;
    for (const Purchase& p : purchases) weights.push_back(p.weight);
    // Draws an index into purchases, so the weights must stand in the same order.
    std::discrete_distribution<size_t> which(weights.begin(), weights.end());
    std::uniform_int_distribution<size_t> day(0, days.size() - 1);
    // The days have already passed InBooks, so Add drops none and exactly `count` records are
    // added.
    for (int i = 0; i < count; ++i) {
      const auto [m, d] = days[day(rng)];
      const Purchase& p = purchases[which(rng)];
      // The chance is drawn only for categories that allow returns.
      const bool returned = p.returns && Chance(0.02);
      Add(m, d, p.category, Pick(p.descriptions), Spread(p.low, p.high) * price[m], !returned);
    }
  }
};

}  // namespace

std::string SwapTextOrder(std::string_view text) {
  // Reverses everything first; the loop then turns each left-to-right run back. "ש 05/24" becomes
  // "42/50 ש" and then "05/24 ש".
  std::string out(text.rbegin(), text.rend());
  const auto ltr = [&](size_t i) { return IsLeftToRight(static_cast<uint8_t>(out[i])); };
  size_t i = 0;
  while (i < out.size()) {
    if (!ltr(i)) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    // A joining mark belongs to the run only if a digit or Latin letter follows it, so a mark at
    // the run's edge stays where the reversal put it.
    while (end < out.size() && (ltr(end) || (JoinsLeftToRight(static_cast<uint8_t>(out[end])) &&
                                              end + 1 < out.size() && ltr(end + 1))))
      ++end;
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  return out;
}

GeneratedBooks GenerateHouseholdBooks(const HouseholdSpec& plan) {
  // The values follow the order of Household's members; reordering those means changing this line
  // too.
  Household h{plan, std::mt19937(plan.seed), {}, kHouseholdMonths, {}, {}};
  // Today's month 2025-06 gives the base month 2005-06.
  h.base = MonthOfNumber(-kHouseholdMonths, YearMonth{plan.todayYear, plan.todayMonth});
  GeneratedBooks books;

  std::array<Real48, kMonthCount> changes{};
  // Fills the price levels as well as the changes, so it has to come before any transaction is
  // planned.
  h.IndexValues(changes);
  BuildIndexRecords(h.base.year, h.base.month, plan.creationDay, changes.data(), books.index.data());

  // Slots that the loop below does not reach, slot 0 among them, keep the blank name.
  books.names.fill(BlankCategoryName());
  for (int c = 1; c <= kHouseholdCategories; ++c)
    books.names[c] = MakeObjectName(PadLeft(Visual(kNames[c - 1]), kCategoryNameLength));

  for (int m = 0; m <= h.todayM; ++m) h.FixedDays(m);
  const int wanted = std::clamp(plan.transactions, 0, int{kMaxTransactions});
  // When the fixed items alone are too many, a random choice of them is kept; cutting without the
  // shuffle would lose the latest months.
  if (static_cast<int>(h.planned.size()) > wanted) {
    std::shuffle(h.planned.begin(), h.planned.end(), h.rng);
    h.planned.resize(static_cast<size_t>(wanted));
  }
  // The cut above keeps this count from going negative; it is 0 when fixed items fill the books.
  h.Everyday(wanted - static_cast<int>(h.planned.size()));
  // Stable, so records of one day keep the order they had before the sort.
  std::stable_sort(h.planned.begin(), h.planned.end(),
                   [](const Planned& a, const Planned& b) { return a.m != b.m ? a.m < b.m : a.day < b.day; });
  // Puts moves in step with planned, index for index, which the balance below relies on.
  for (const Planned& p : h.planned) books.moves.push_back(p.r);

  // The balance, entered at the start of the second year.
  size_t from = 0;
  while (from < h.planned.size() && h.planned[from].m < 12) ++from;
  // Starting sum for month 12; the signed amounts from that month on are added to it.
  double balance = 12500.0;
  for (size_t i = from; i < books.moves.size(); ++i) balance += ToDouble(books.moves[i].amount);
  books.hasBalance = true;
  // Rounding to cents removes the small errors that thousands of additions leave.
  books.balance.balance = ToReal48(std::round(balance * 100.0) / 100.0);
  // The number of records before month 12, which are the ones left out of the sum.
  books.balance.recordCount = static_cast<uint16_t>(from);
  return books;
}

// `error` is written on failure only; after success it still holds what the caller had in it.
bool MakeHouseholdBooks(const HouseholdSpec& plan, const std::string& dir, std::string& error) {
  const GeneratedBooks books = GenerateHouseholdBooks(plan);
  std::error_code ec;
  // With an error code the call does not throw, and a file that is not there is no failure.
  std::filesystem::remove(dir + "/OBJECTSUM.DAT", ec);  // sums of earlier books
  if (!WriteBooks(books, dir)) {
    error = "cannot write the data files into " + dir;
    return false;
  }
  // The data store stores the month sums, as at the program's start-up.
  ResetPlatform();
  SetBooksDirectory(dir);
  // Must come before ReadToday, so that the store works with the plan's date and not the
  // machine's.
  SetDateOverride(plan.todayYear, plan.todayMonth, plan.todayDay);
  ReadToday();
  BeginStoreOperation();
  int code = 0;
  ReadIndexFile(&code);
  std::vector<int> months;
  // Today's month, 240, is never in the list. With unstoredMonths 3 it runs from 0 to 236; the
  // clamp keeps odd plans within 0 to 240 months.
  for (int m = 0; m < kHouseholdMonths - std::clamp(plan.unstoredMonths, 0, kHouseholdMonths); ++m)
    months.push_back(m);
  MoveReader reader;
  OpenMoveReader(reader, kMoveBlock, code);
  StoreMonths(&reader, months, code);
  CloseMoveReader(reader);
  // Tested only after the reader is closed, so a failure does not leave it open.
  if (code != 0) {
    error = "storing the month sums in " + dir + " failed with I/O result " + std::to_string(code);
    return false;
  }
  return true;
}
