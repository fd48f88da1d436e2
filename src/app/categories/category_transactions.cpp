// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/categories/category_transactions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/categories/category_list.h"
#include "app/categories/transaction_printout.h"
#include "app/transactions/transaction_row.h"
#include "core/store/category_index.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "core/store/transactions.h"
#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/frame.h"
#include "screen/io_error.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "texts/app_texts.h"

// Lists one category's transactions a page at a time, finding them through the category bytes of
// OBJTINDEX.DAT and reading only the matching records from MOVE.DAT. CategoryTransactions turns
// PgUp into a backward scan and PgDn into a forward scan. Both scans leave the positions found in
// CategoryPageRows, from which PageLines builds the screen. CategoryScanPosition is the bound
// below which the next backward scan looks, and CategoryPageEnd is where the next forward scan
// starts. These variables outlast a visit, so a scan position of -1 is needed to start again from
// the newest transaction.
int32_t CategoryScanPosition = -1;
int32_t CategoryPageEnd = 0;
int32_t CategoryPageRows[kCategoryPageRows] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

constexpr std::string_view kTitleTail = texts::category_transactions::kTitleTail;
constexpr std::string_view kTopLine =
    texts::category_transactions::kTopLine;
constexpr std::string_view kBottomLine =
    "└──────────┴──────────┘└───────────┘└───────────────────────────┘└──────────"_cp;
constexpr std::string_view kLegend =
    texts::category_transactions::kLegend;

// OBJTINDEX.DAT is searched in blocks of this many category bytes.
constexpr int32_t kScanBlock = 512;
// A backward page is complete with this many transactions.
constexpr int kEnoughForPage = 16;
constexpr int kListLines = 20;

bool IsCategory(uint8_t category) { return category >= 1 && category <= kCategoryCount; }

// One scan over OBJTINDEX.DAT, a block of category bytes at a time.
struct CategoryScan {
  // Has to be opened before a scan, as both scans take their upper limit from its entry count.
  CategoryIndexReader index;
  std::array<uint8_t, kScanBlock> block{};
};

// Reads the categories of positions first..last into the block.
void ReadScanBlock(CategoryScan& f, int32_t first, int32_t last) {
  // Bytes the read does not fill stay 0, which matches none of the categories 1..100. A count
  // outside 1..512 reads nothing, so the block cannot overflow.
  f.block.fill(0);
  const int32_t count = last - first + 1;
  if (count <= 0 || count > kScanBlock) return;
  ReadCategoryIndex(f.index, first, count, f.block.data());
}

// Writes all 17 rows, so a short page leaves no positions from the page before it.
void SetPageRows(const int32_t* positions, int count) {
  for (int row = 0; row < kCategoryPageRows; ++row)
    CategoryPageRows[row] = row < count ? positions[row] : -1;
}

// Collects matches from the bound downwards, newest first, then reverses them into file order.
// With 1000 entries and a scan position of -1 the bound is 1000. If the oldest transaction taken
// is at 400, the scan position becomes 400 and the next page back covers what lies below it.
void BackwardScan(CategoryScan& f, uint8_t category) {
  int32_t bound = CategoryScanPosition < 0 ? f.index.entries : CategoryScanPosition;
  bound = std::min(bound, f.index.entries);  // a file that has shrunk since
  // The page lies wholly below this bound, so a forward scan from here continues right after it.
  CategoryPageEnd = bound;

  std::array<int32_t, kCategoryPageRows> taken{};  // descending
  int count = 0;
  int32_t blockEnd = bound - 1;
  while (blockEnd >= 0) {
    const int32_t blockStart = std::max<int32_t>(0, blockEnd - (kScanBlock - 1));
    ReadScanBlock(f, blockStart, blockEnd);
    const int before = count;
    // Stops at 17 matches, the number of rows, so taken cannot overflow.
    for (int32_t p = blockEnd; p >= blockStart && count < kCategoryPageRows; --p)
      if (f.block[p - blockStart] == category) taken[count++] = p;
    // Tested between blocks: 16 matches are enough not to read another block, though one block may
    // supply the 17th. Reaching position 0 ends the search with whatever was found.
    if (count >= kEnoughForPage || blockStart == 0) break;
    // The next block ends just below the lowest match, or below this block if it had none. With
    // the lowest match at 700 it covers 188..699. Bytes read twice this way held no match, so no
    // transaction is taken twice.
    blockEnd = count > before ? taken[count - 1] - 1 : blockStart - 1;
  }

  // Fewer than 16 matches means the scan got down to position 0, so nothing older is left. The
  // value 0 makes CategoryTransactions ignore PgUp.
  CategoryScanPosition = count >= kEnoughForPage ? taken[count - 1] : 0;
  std::reverse(taken.begin(), taken.begin() + count);
  SetPageRows(taken.data(), count);
}

// Starts where the last page ended and makes that point the bound for PgUp, so paging back shows
// what lies before this page. Matches are found in rising order and need no reversing.
void ForwardScan(CategoryScan& f, uint8_t category) {
  CategoryScanPosition = std::max<int32_t>(CategoryPageEnd, 0);
  std::array<int32_t, kCategoryPageRows> taken{};
  int count = 0;
  for (int32_t first = CategoryScanPosition; first < f.index.entries && count < kCategoryPageRows;
       first += kScanBlock) {
    const int32_t last = std::min(first + kScanBlock - 1, f.index.entries - 1);
    ReadScanBlock(f, first, last);
    for (int32_t p = first; p <= last && count < kCategoryPageRows; ++p)
      if (f.block[p - first] == category) taken[count++] = p;
  }
  SetPageRows(taken.data(), count);
  // One past the last match, so the next page does not repeat it. With no match the page is empty
  // and the end stays put, and PgUp then searches below that same point.
  if (count > 0) CategoryPageEnd = taken[count - 1] + 1;
}

// The row of a transaction as the list shows it (the printout's row without
// its closing bar), or the empty row.
std::string ScreenRow(const MoveRecord* r) {
  return r != nullptr ? TransactionRowText(*r) : EmptyTransactionRowText();
}

// The list's lines 1..20: the page's rows read from MOVE.DAT. A row whose
// transaction is no longer in the file, or no longer belongs to the
// category (changed since the page was made), shows empty.
std::array<std::string, kListLines> PageLines(uint8_t category, const int32_t* rows) {
  std::array<std::string, kListLines> lines;
  lines[0] = std::string(kTopLine);
  lines[18] = std::string(kBottomLine);
  lines[19] = std::string(kLegend);

  // Holds pointers into records, so that vector must stay unchanged until the rows are built
  // below. A null pointer gives an empty row.
  std::array<const MoveRecord*, kCategoryPageRows> shown{};
  std::vector<int32_t> positions;
  std::vector<int> rowOf;
  for (int row = 0; row < kCategoryPageRows; ++row) {
    if (rows[row] < 0) continue;
    positions.push_back(rows[row]);
    // Remembers which row each position came from, since empty rows are left out of the read.
    // Record i then goes back to row rowOf[i].
    rowOf.push_back(row);
  }
  std::vector<std::optional<MoveRecord>> records;
  if (!positions.empty()) {
    int code = 0;
    ReadTransactionsAt(positions, records, &code);
    ReportIOError(code, 10, 10, 1);
  }
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i] && records[i]->category == category) shown[rowOf[i]] = &*records[i];
  for (int row = 0; row < kCategoryPageRows; ++row) lines[1 + row] = ScreenRow(shown[row]);
  return lines;
}

}  // namespace

// Makes the page in the shared variables and then closes the index. An error is reported only
// after the page has been set.
void CategoryBackwardPage(uint8_t category) {
  CategoryScan f;
  OpenCategoryIndex(f.index);
  BackwardScan(f, category);
  ReportIOError(CloseCategoryIndex(f.index), 10, 10, 1);
}

void CategoryForwardPage(uint8_t category) {
  CategoryScan f;
  OpenCategoryIndex(f.index);
  ForwardScan(f, category);
  ReportIOError(CloseCategoryIndex(f.index), 10, 10, 1);
}

// Builds a page, draws it and waits for a key that changes it. When an earlier visit left a scan
// position, no scan runs on entry: the kept positions are used and their records read again.
void CategoryTransactions() {
  if (CurrentCategory == 0) AskCategoryNumber();
  // With no category chosen the list stays empty: no transaction is looked
  // for (category 0 would list the transactions that have none).
  const uint8_t category = IsCategory(CurrentCategory) ? CurrentCategory : 0;
  static constexpr int32_t kEmptyPage[kCategoryPageRows] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                            -1, -1, -1, -1, -1, -1, -1, -1};

  bool shown = false;
  LastKey = ' ';
  while (LastKey != kKeyEsc) {
    if (category != 0) {
      // A scan position of -1 means no page has been made for this category yet, so the newest one
      // is made without a key press.
      if (LastKey == kKeyPgUp || CategoryScanPosition == -1) CategoryBackwardPage(category);
      if (LastKey == kKeyPgDn) {
        LastKey = ' ';
        CategoryForwardPage(category);
      }
    }
    const std::array<std::string, kListLines> lines =
        PageLines(category, category != 0 ? CategoryPageRows : kEmptyPage);

    if (shown) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
    std::string title = CategoryNameText(category);
    title += kTitleTail;
    const uint8_t level = WindowLevel;
    TitledWindow(1, 1, kListLines, 76, 20, 1, MarkForegrounds[0], WindowBackgrounds[level],
                 kSingleFrame, title, lines);
    shown = true;
    Window(1, 1, 80, 25);
    GotoXY(3, 1);
    Write(IndexLinkedLabel());
    WriteLn();

    for (;;) {
      // Drops keys typed ahead, so a held PgUp or PgDn does not run on through pages after the key
      // is released.
      FlushKeyboard();
      LastKey = ReadKeyCode();
      if (LastKey == kKeyEsc) break;
      if (category == 0) continue;  // nothing to page through or print
      if (LastKey == kKeyAltP) {
        PrintTransactions(TransactionPrintout::CategoryTransactions);
      } else if (LastKey == kKeyPgUp) {
        // At 0 the beginning of the file has been reached, so the key is ignored and the page
        // stays.
        if (CategoryScanPosition > 0) break;
      } else if (LastKey == kKeyPgDn) {
        break;
      }
    }
  }
  // Closes the last page drawn. The loop runs at least once because LastKey was set to a space, so
  // there is a window to close.
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
