#include "app/categories/category_transactions.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "app/categories/category_list.h"
#include "app/categories/transaction_printout.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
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

int32_t CategoryScanPosition = -1;
int32_t CategoryPageEnd = 0;
int32_t CategoryPageRows[kCategoryPageRows] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                               -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

constexpr std::string_view kTitleTail = "ל תוכישה תועונתה תמישר"_cp;
constexpr std::string_view kTopLine =
    "┌─ הסנכה ──┬─ האצוה ──┐┌─ תוכייש ──┐┌─────── העונת רואת ────────┐┌─ ךיראת ──"_cp;
constexpr std::string_view kBottomLine =
    "└──────────┴──────────┘└───────────┘└───────────────────────────┘└──────────"_cp;
constexpr std::string_view kLegend =
    "האיצי - ESC  הלעמל לוגליג - PgUp  הטמל לוגליג - PgDn  תועונת תספדה - ALT+P "_cp;

// OBJTINDEX.DAT is searched in blocks of this many category bytes.
constexpr int32_t kScanBlock = 512;
// A backward page is complete with this many transactions.
constexpr int kEnoughForPage = 16;
constexpr int kListLines = 20;

bool IsCategory(uint8_t category) { return category >= 1 && category <= kCategoryCount; }

// OBJTINDEX.DAT, open for one scan. Positions are kept in 32 bits, so every
// entry of the file is reached and no position ever wraps.
struct CategoryIndexFile {
  DosFile file;
  bool open = false;
  int32_t entries = 0;
  int failure = 0;  // the I/O result of the last failed step
  std::array<uint8_t, kScanBlock> block{};
};

void NoteFailure(CategoryIndexFile& f) {
  if (const int code = IOResult(); code != 0) f.failure = code;
}

void OpenCategoryIndex(CategoryIndexFile& f) {
  IOResult();  // nothing left over from before counts
  Assign(f.file, kCategoryIndexFile);
  Reset(f.file, kCategoryByteSize);
  NoteFailure(f);
  if (f.failure != 0) return;
  f.open = true;
  f.entries = std::max<int32_t>(FileSize(f.file), 0);
  NoteFailure(f);
}

// Reads entries first..last into the block; entries that cannot be read
// hold category 0 and so never count as transactions.
void ReadScanBlock(CategoryIndexFile& f, int32_t first, int32_t last) {
  f.block.fill(0);
  const int32_t count = last - first + 1;
  if (!f.open || count <= 0 || count > kScanBlock) return;
  Seek(f.file, first);
  uint16_t done = 0;
  BlockRead(f.file, f.block.data(), static_cast<uint16_t>(count), &done);
  NoteFailure(f);
  if (done < count) std::fill(f.block.begin() + done, f.block.begin() + count, 0);
}

void CloseCategoryIndex(CategoryIndexFile& f) {
  if (f.open) {
    Close(f.file);
    NoteFailure(f);
  }
  f.open = false;
  ReportIOError(f.failure, 10, 10, 1);
}

void SetPageRows(const int32_t* positions, int count) {
  for (int row = 0; row < kCategoryPageRows; ++row)
    CategoryPageRows[row] = row < count ? positions[row] : -1;
}

void BackwardScan(CategoryIndexFile& f, uint8_t category) {
  int32_t bound = CategoryScanPosition < 0 ? f.entries : CategoryScanPosition;
  bound = std::min(bound, f.entries);  // a file that has shrunk since
  CategoryPageEnd = bound;

  std::array<int32_t, kCategoryPageRows> taken{};  // descending
  int count = 0;
  int32_t blockEnd = bound - 1;
  while (blockEnd >= 0) {
    const int32_t blockStart = std::max<int32_t>(0, blockEnd - (kScanBlock - 1));
    ReadScanBlock(f, blockStart, blockEnd);
    const int before = count;
    for (int32_t p = blockEnd; p >= blockStart && count < kCategoryPageRows; --p)
      if (f.block[p - blockStart] == category) taken[count++] = p;
    if (count >= kEnoughForPage || blockStart == 0) break;
    blockEnd = count > before ? taken[count - 1] - 1 : blockStart - 1;
  }

  CategoryScanPosition = count >= kEnoughForPage ? taken[count - 1] : 0;
  std::reverse(taken.begin(), taken.begin() + count);
  SetPageRows(taken.data(), count);
}

void ForwardScan(CategoryIndexFile& f, uint8_t category) {
  CategoryScanPosition = std::max<int32_t>(CategoryPageEnd, 0);
  std::array<int32_t, kCategoryPageRows> taken{};
  int count = 0;
  for (int32_t first = CategoryScanPosition; first < f.entries && count < kCategoryPageRows;
       first += kScanBlock) {
    const int32_t last = std::min(first + kScanBlock - 1, f.entries - 1);
    ReadScanBlock(f, first, last);
    for (int32_t p = first; p <= last && count < kCategoryPageRows; ++p)
      if (f.block[p - first] == category) taken[count++] = p;
  }
  SetPageRows(taken.data(), count);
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

  std::array<const MoveRecord*, kCategoryPageRows> shown{};
  std::array<MoveRecord, kCategoryPageRows> records{};
  const bool anyRow = std::any_of(rows, rows + kCategoryPageRows, [](int32_t p) { return p >= 0; });
  if (anyRow) {
    int failure = 0;
    IOResult();
    DosFile moves;
    Assign(moves, kMoveFile);
    Reset(moves, kMoveRecordSize);
    if (const int code = IOResult(); code != 0) {
      failure = code;
    } else {
      const int32_t size = FileSize(moves);
      if (const int code = IOResult(); code != 0) failure = code;
      std::array<uint8_t, kMoveRecordSize> bytes{};
      for (int row = 0; row < kCategoryPageRows; ++row) {
        const int32_t p = rows[row];
        if (p < 0 || p >= size) continue;
        Seek(moves, p);
        ReadRecords(moves, bytes.data(), 1);
        if (const int code = IOResult(); code != 0) {
          failure = code;
          continue;
        }
        records[row] = DecodeMoveRecord(bytes.data());
        if (records[row].category == category) shown[row] = &records[row];
      }
      Close(moves);
      if (const int code = IOResult(); code != 0) failure = code;
    }
    ReportIOError(failure, 10, 10, 1);
  }
  for (int row = 0; row < kCategoryPageRows; ++row) lines[1 + row] = ScreenRow(shown[row]);
  return lines;
}

}  // namespace

void CategoryBackwardPage(uint8_t category) {
  CategoryIndexFile f;
  OpenCategoryIndex(f);
  BackwardScan(f, category);
  CloseCategoryIndex(f);
}

void CategoryForwardPage(uint8_t category) {
  CategoryIndexFile f;
  OpenCategoryIndex(f);
  ForwardScan(f, category);
  CloseCategoryIndex(f);
}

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
      FlushKeyboard();
      LastKey = ReadKeyCode();
      if (LastKey == kKeyEsc) break;
      if (category == 0) continue;  // nothing to page through or print
      if (LastKey == kKeyAltP) {
        PrintTransactions(1);
      } else if (LastKey == kKeyPgUp) {
        if (CategoryScanPosition > 0) break;
      } else if (LastKey == kKeyPgDn) {
        break;
      }
    }
  }
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
