// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/books_generator.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "core/amounts/calendar.h"
#include "core/store/index_file.h"

namespace {

// A Hebrew word of CP862 letters (0x80..0x9A), `n` bytes.
std::string HebrewWord(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> letter(0x80, 0x9A);
  std::string out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(letter(rng)));
  return out;
}

// One to three words of two to seven letters, with a number below 1000 added about one time in
// five. CP862 has one byte a letter, so the cut to kDescriptionLength cannot split one.
std::string Description(std::mt19937& rng) {
  std::uniform_int_distribution<int> words(1, 3), length(2, 7), digits(0, 4);
  std::string text;
  const int n = words(rng);
  for (int w = 0; w < n; ++w) {
    if (!text.empty()) text.push_back(' ');
    text += HebrewWord(rng, length(rng));
  }
  if (digits(rng) == 0) text += " " + std::to_string(rng() % 1000);
  return text.substr(0, kDescriptionLength);
}

// Position of the last transaction of each month as the store keeps it:
// a month without transactions carries the position of the month before.
std::array<int32_t, kMonthCount> LastRecords(const std::vector<MoveRecord>& moves, YearMonth base) {
  std::array<int32_t, kMonthCount> last{};
  // Months before the first transaction carry 0, the same value as a month whose last transaction
  // is at position 0.
  int32_t before = 0;
  for (int m = 0; m < kMonthCount; ++m) {
    const YearMonth ym = MonthOfNumber(m, base);
    int32_t at = before;
    // The scan runs to the end, so the last match wins. With two transactions in month 0, none in
    // month 1 and one in month 2, the positions are 1, 1, 2.
    for (size_t i = 0; i < moves.size(); ++i)
      if (moves[i].year == ym.year && moves[i].month == ym.month) at = static_cast<int32_t>(i);
    last[m] = at;
    before = at;
  }
  return last;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Adds up one month from the transactions alone. GenerateBooks stores these sums and CheckBooks
// compares against them, so both sides add in the same order and round to Real48 once, at the end.
// Expenses stay negative, and a zero amount falls on the income side.
MonthRecount RecountMonth(const std::vector<MoveRecord>& moves, int year, int month) {
  double expense = 0.0, income = 0.0;
  std::array<double, kCategoryCount> catExpense{}, catIncome{};
  for (const MoveRecord& r : moves) {
    if (r.year != year || r.month != month) continue;
    const double amount = ToDouble(r.amount);
    // A category outside the table counts in the month's totals but in no category. Amounts of -10
    // in category 1 and -5 in category 0 give an expense of -15, with -10 under category 1.
    const bool inTable = r.category >= 1 && r.category <= kCategoryCount;
    if (amount < 0.0) {
      expense += amount;
      if (inTable) catExpense[r.category - 1] += amount;
    } else {
      income += amount;
      if (inTable) catIncome[r.category - 1] += amount;
    }
  }
  MonthRecount out;
  out.expense = ToReal48(expense);
  out.income = ToReal48(income);
  for (int c = 0; c < kCategoryCount; ++c) {
    out.categories.entries[c].expense = ToReal48(catExpense[c]);
    out.categories.entries[c].income = ToReal48(catIncome[c]);
  }
  return out;
}

GeneratedBooks GenerateBooks(const BooksSpec& plan) {
  // Every random choice below draws from this one generator, so the seed fixes the books. Adding,
  // removing or reordering a draw changes everything drawn after it.
  std::mt19937 rng(plan.seed);
  GeneratedBooks books;
  const YearMonth base{plan.baseYear, plan.baseMonth};
  // A today before the base month counts as month 0, and one past the table as its last month.
  const int todayM = std::clamp(MonthNumberOf(plan.todayYear, plan.todayMonth, base), 0, kLastMonthNumber);

  // Index values of the past months: most entered, a few left at 0.
  std::array<Real48, kMonthCount> changes{};
  if (plan.indexValues) {
    std::uniform_int_distribution<int> tenths(-15, 40), skip(0, 9);
    // About one month in ten is left at 0; the others get a value from -1.5 to 4.0 in steps of
    // 0.1. The current month gets none.
    for (int m = 0; m < todayM; ++m)
      if (skip(rng) != 0) changes[m] = ToReal48(tenths(rng) / 10.0);
  }
  BuildIndexRecords(plan.baseYear, plan.baseMonth, plan.creationDay, changes.data(), books.index.data());

  // Category names.
  std::uniform_int_distribution<int> nameLength(2, kCategoryNameLength);
  for (int n = 0; n < kCategoryNameCount; ++n) {
    books.names[n] = BlankCategoryName();
    // Name 0 stays blank, as do those above namedCategories; a blank name takes no random draw.
    if (n >= 1 && n <= plan.namedCategories) books.names[n] = MakeObjectName(HebrewWord(rng, nameLength(rng)));
  }

  // Transactions in date order.
  std::uniform_int_distribution<int> monthOf(0, todayM), kind(0, 99), cents(100, 5000000);
  // At least 1 even when no category is named, because uniform_int_distribution needs a range
  // whose lower bound does not exceed its upper.
  const int named = std::max(1, std::min(plan.namedCategories, kCategoryCount));
  std::uniform_int_distribution<int> namedCategory(1, named), anyCategory(1, kCategoryCount);
  // Keeps the month number beside the record, so that the sort needs no date arithmetic.
  struct Dated {
    int m;
    int day;
    MoveRecord r;
  };
  std::vector<Dated> dated;
  for (int i = 0; i < plan.transactions; ++i) {
    Dated d;
    d.m = monthOf(rng);
    const YearMonth ym = MonthOfNumber(d.m, base);
    int lastDay = DaysInMonth(ym.month, ym.year);
    // Nothing is dated after today.
    if (d.m == todayM) lastDay = std::min(lastDay, plan.todayDay);
    // The first month starts on the creation day, pulled back when the month ends sooner: with
    // creation day 20 and today the 10th of that same month, everything falls on the 10th.
    int firstDay = d.m == 0 ? std::min(plan.creationDay, lastDay) : 1;
    d.day = std::uniform_int_distribution<int>(firstDay, std::max(firstDay, lastDay))(rng);
    MoveRecord& r = d.r;
    r.year = static_cast<uint16_t>(ym.year);
    r.month = static_cast<uint8_t>(ym.month);
    r.day = static_cast<uint8_t>(d.day);
    SetDescription(r, Description(rng));
    const int k = kind(rng);
    // Of the 100 values of k, 3 give category 0, 87 a named category and 10 any category, which
    // may be one without a name.
    r.category = static_cast<uint8_t>(k < 3 ? 0 : k < 90 ? namedCategory(rng) : anyCategory(rng));
    const double amount = cents(rng) / 100.0;
    // The same k decides the sign: its 25 multiples of 4 are income, the rest expenses. Amounts
    // run from 1.00 to 50000.00.
    r.amount = ToReal48(k % 4 == 0 ? amount : -amount);
    dated.push_back(d);
  }
  // Must come before the positions and the balance are worked out, as both rest on the final
  // order. Being stable, it keeps transactions of one day in the order drawn.
  std::stable_sort(dated.begin(), dated.end(),
                   [](const Dated& a, const Dated& b) { return a.m != b.m ? a.m < b.m : a.day < b.day; });
  for (const Dated& d : dated) books.moves.push_back(d.r);

  // Stored sums of the past months.
  const int stored = plan.storedMonths < 0 ? todayM : std::min(plan.storedMonths, todayM);
  const std::array<int32_t, kMonthCount> last = LastRecords(books.moves, base);
  for (int m = 0; m < stored; ++m) {
    const YearMonth ym = MonthOfNumber(m, base);
    const MonthRecount sums = RecountMonth(books.moves, ym.year, ym.month);
    books.index[m].expenseTotal = sums.expense;
    books.index[m].incomeTotal = sums.income;
    books.index[m].lastRecord = static_cast<uint16_t>(last[m]);
    // Pushed once a month from month 0 on, so that the position in the list is the month number.
    books.sums.push_back(sums.categories);
  }

  if (plan.balance) {
    books.hasBalance = true;
    // The balance covers the second half of the transactions, and recordCount is the position of
    // the first one included. With 5 transactions that is 2, and those at 2, 3 and 4 are added to
    // the opening 1000.
    const size_t from = books.moves.size() / 2;
    double balance = 1000.0;
    for (size_t i = from; i < books.moves.size(); ++i) balance += ToDouble(books.moves[i].amount);
    books.balance.balance = ToReal48(balance);
    books.balance.recordCount = static_cast<uint16_t>(from);
  }
  return books;
}

// Records follow one another with no header, so a transaction's place in the list is its place in
// the file.
std::string MoveFileBytes(const std::vector<MoveRecord>& moves) {
  std::string out;
  for (const MoveRecord& r : moves) {
    const MoveBytes b = EncodeMoveRecord(r);
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

// Byte i belongs to transaction i of MOVE.DAT; CheckBooksShape holds the two files to this.
std::string CategoryIndexBytes(const std::vector<MoveRecord>& moves) {
  std::string out;
  for (const MoveRecord& r : moves) out.push_back(static_cast<char>(r.category));
  return out;
}

// The encoder writes straight into the buffer, which is therefore given its full length first.
std::string IndexFileBytes(const std::array<IndexRecord, 241>& index) {
  std::string out(index.size() * kIndexRecordSize, '\0');
  for (size_t m = 0; m < index.size(); ++m)
    EncodeIndexRecord(index[m], reinterpret_cast<uint8_t*>(out.data()) + m * kIndexRecordSize);
  return out;
}

std::string CategoryFileBytes(const std::array<ObjectName, kCategoryNameCount>& names) {
  std::string out(names.size() * kObjectNameSize, '\0');
  for (size_t n = 0; n < names.size(); ++n)
    EncodeObjectName(names[n], reinterpret_cast<uint8_t*>(out.data()) + n * kObjectNameSize);
  return out;
}

std::string CategorySumsBytes(const std::vector<ObjectSumRecord>& sums) {
  std::string out(sums.size() * kObjectSumRecordSize, '\0');
  for (size_t m = 0; m < sums.size(); ++m)
    EncodeObjectSumRecord(sums[m], reinterpret_cast<uint8_t*>(out.data()) + m * kObjectSumRecordSize);
  return out;
}

std::string BalanceFileBytes(const RemainderRecord& balance) {
  std::string out(kRemainderRecordSize, '\0');
  EncodeRemainderRecord(balance, reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

// Returns true only if no write reported a failure. The two optional files are skipped when the
// books have no such data, and a copy already in `dir` then stays as it was.
bool WriteBooks(const GeneratedBooks& books, const std::string& dir) {
  bool ok = WriteFile(dir + "/MOVE.DAT", MoveFileBytes(books.moves));
  // The write stands before `&& ok`, so the remaining files are still attempted after a failure;
  // the other order would skip them.
  ok = WriteFile(dir + "/OBJTINDEX.DAT", CategoryIndexBytes(books.moves)) && ok;
  ok = WriteFile(dir + "/INDEX.DAT", IndexFileBytes(books.index)) && ok;
  ok = WriteFile(dir + "/OBJECT.LST", CategoryFileBytes(books.names)) && ok;
  if (!books.sums.empty()) ok = WriteFile(dir + "/OBJECTSUM.DAT", CategorySumsBytes(books.sums)) && ok;
  if (books.hasBalance) ok = WriteFile(dir + "/REMAINDER.DAT", BalanceFileBytes(books.balance)) && ok;
  return ok;
}

// A missing file and an empty one both read as empty; callers that must tell them apart ask
// FileIsThere.
std::string ReadFileOrEmpty(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileIsThere(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Checks sizes and the agreement of the two transaction files, without recounting sums. Faults are
// gathered rather than stopping at the first, and an empty list means none was found.
std::vector<std::string> CheckBooksShape(const std::string& dir) {
  std::vector<std::string> faults;
  auto fault = [&](std::string text) { faults.push_back(std::move(text)); };
  const std::string moves = ReadFileOrEmpty(dir + "/MOVE.DAT");
  const std::string categories = ReadFileOrEmpty(dir + "/OBJTINDEX.DAT");
  const std::string index = ReadFileOrEmpty(dir + "/INDEX.DAT");
  const std::string names = ReadFileOrEmpty(dir + "/OBJECT.LST");
  const std::string sums = ReadFileOrEmpty(dir + "/OBJECTSUM.DAT");
  const std::string balance = ReadFileOrEmpty(dir + "/REMAINDER.DAT");

  // A missing MOVE.DAT reads as 0 bytes and passes here, as does a missing OBJECTSUM.DAT below.
  if (moves.size() % kMoveRecordSize != 0)
    fault("MOVE.DAT is " + std::to_string(moves.size()) + " bytes, not whole records");
  if (!FileIsThere(dir + "/INDEX.DAT")) fault("INDEX.DAT missing");
  else if (index.size() != 241u * kIndexRecordSize)
    fault("INDEX.DAT is " + std::to_string(index.size()) + " bytes, not 241 records");
  if (!FileIsThere(dir + "/OBJECT.LST")) fault("OBJECT.LST missing");
  else if (names.size() != size_t{kCategoryNameCount} * kObjectNameSize)
    fault("OBJECT.LST is " + std::to_string(names.size()) + " bytes, not 101 names");
  if (sums.size() % kObjectSumRecordSize != 0)
    fault("OBJECTSUM.DAT is " + std::to_string(sums.size()) + " bytes, not whole records");
  if (FileIsThere(dir + "/REMAINDER.DAT") && balance.size() != kRemainderRecordSize)
    fault("REMAINDER.DAT is " + std::to_string(balance.size()) + " bytes, not one record");

  // The division drops a torn tail, so the category file is measured against whole transactions
  // only.
  const size_t count = moves.size() / kMoveRecordSize;
  // With neither file there is nothing to compare. With only one, the other counts as empty: three
  // transactions and no OBJTINDEX.DAT give "0 bytes for 3 transactions".
  if (FileIsThere(dir + "/MOVE.DAT") || FileIsThere(dir + "/OBJTINDEX.DAT")) {
    if (categories.size() != count) {
      fault("OBJTINDEX.DAT has " + std::to_string(categories.size()) + " bytes for " + std::to_string(count) +
            " transactions");
    } else {
      for (size_t i = 0; i < count; ++i) {
        // The category is the byte at offset 32 of a transaction's record.
        if (categories[i] != moves[i * kMoveRecordSize + 32]) {
          fault("OBJTINDEX.DAT byte " + std::to_string(i) + " differs from the transaction's category");
          // One fault is enough, since a single shifted byte could make nearly all later ones
          // differ.
          break;
        }
      }
    }
  }
  return faults;
}

// Adds a recount of the past months to the shape check, comparing the stored sums with what the
// transactions give.
std::vector<std::string> CheckBooks(const std::string& dir, int todayYear, int todayMonth) {
  std::vector<std::string> faults = CheckBooksShape(dir);
  const std::string moveBytes = ReadFileOrEmpty(dir + "/MOVE.DAT");
  const std::string index = ReadFileOrEmpty(dir + "/INDEX.DAT");
  const std::string sums = ReadFileOrEmpty(dir + "/OBJECTSUM.DAT");
  // Without a first index record there is no base month to number the others from.
  if (index.size() < kIndexRecordSize) return faults;

  std::vector<MoveRecord> moves;
  for (size_t at = 0; at + kMoveRecordSize <= moveBytes.size(); at += kMoveRecordSize)
    moves.push_back(DecodeMoveRecord(reinterpret_cast<const uint8_t*>(moveBytes.data()) + at));

  const uint8_t* indexBytes = reinterpret_cast<const uint8_t*>(index.data());
  const IndexRecord first = DecodeIndexRecord(indexBytes);
  const YearMonth base{BaseYearOf(first.year), first.month};
  const int todayM = MonthNumberOf(todayYear, todayMonth, base);
  const int records = static_cast<int>(index.size() / kIndexRecordSize);
  const int sumRecords = static_cast<int>(sums.size() / kObjectSumRecordSize);
  // Stops before the current month, and at the end of the index bytes so that a short file is not
  // read past its end. A today before the base month gives a negative number and no round at all.
  for (int m = 0; m < std::min({todayM, kMonthCount, records}); ++m) {
    const YearMonth ym = MonthOfNumber(m, base);
    const MonthRecount want = RecountMonth(moves, ym.year, ym.month);
    const IndexRecord r = DecodeIndexRecord(indexBytes + static_cast<size_t>(m) * kIndexRecordSize);
    const std::string month = std::to_string(ym.year) + "-" + std::to_string(ym.month);
    // Compared exactly, with no tolerance for rounding.
    if (!(r.expenseTotal == want.expense) || !(r.incomeTotal == want.income))
      faults.push_back("INDEX.DAT totals of " + month + " are " + std::to_string(ToDouble(r.expenseTotal)) + "/" +
                       std::to_string(ToDouble(r.incomeTotal)) + ", a recount gives " +
                       std::to_string(ToDouble(want.expense)) + "/" + std::to_string(ToDouble(want.income)));
    // A month past the end of OBJECTSUM.DAT is compared as an empty record, not reported at once.
    ObjectSumRecord stored;
    if (m < sumRecords)
      stored = DecodeObjectSumRecord(reinterpret_cast<const uint8_t*>(sums.data()) +
                                     static_cast<size_t>(m) * kObjectSumRecordSize);
    if (!(stored == want.categories))
      faults.push_back("OBJECTSUM.DAT record of " + month + (m < sumRecords ? " differs from a recount" : " missing"));
  }
  return faults;
}
