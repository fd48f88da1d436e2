#include "core/store/transactions.h"

#include <algorithm>
#include <array>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/balance.h"
#include "core/store/index_file.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "core/store/store_files.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "screen/frame.h"
#include "screen/message_box.h"

namespace {

constexpr std::string_view kFileFull = " .תפסונ העונת םושרל ןתינ אל .אלמ MOVE.DAT תועונתה ץבוק"_cp;

}  // namespace

MoveRecord NewEditRecord() {
  MoveRecord r;
  r.year = TodayYear();
  r.month = TodayMonth();
  r.day = TodayDay();
  return r;
}

int32_t CountTransactions() {
  BeginStoreOperation();
  int32_t n = 0;
  if (DataFileExists(kMoveFile)) {
    DosFile f;
    Assign(f, kMoveFile);
    Reset(f, kMoveRecordSize);
    n = RecordsIn(f);
    CloseFile(f);
  }
  EndStoreOperation();
  return n;
}

int32_t ReadTransactions(int32_t first, int32_t count, std::vector<MoveRecord>& out) {
  out.clear();
  if (!DataFileExists(kMoveFile)) return 0;
  MoveReader reader;
  OpenMoveReader(reader, std::clamp<int32_t>(count, 1, kMoveBlock));
  for (int32_t pos = std::max(first, 0); pos < first + count; ++pos) {
    const uint8_t* p = MoveRecordAt(reader, pos);
    if (p == nullptr) break;
    out.push_back(DecodeMoveRecord(p));
  }
  const int32_t n = reader.count;
  CloseMoveReader(reader);
  return n;
}

int32_t ReadTransactionPage(int32_t& top, int32_t rows, std::vector<MoveRecord>& out) {
  out.clear();
  if (!DataFileExists(kMoveFile)) {
    DosFile f;
    Assign(f, kMoveFile);
    Rewrite(f, kMoveRecordSize);
    if (f.fd < 0) {
      top = 0;
      return 0;
    }
    CloseFile(f);
  }
  MoveReader reader;
  OpenMoveReader(reader, std::clamp<int32_t>(rows, 1, kMaxTransactions));
  const int32_t n = reader.count;
  top = std::max<int32_t>(std::min(top, n - rows), 0);
  for (int32_t pos = top; pos < std::min(top + rows, n); ++pos) {
    const uint8_t* p = MoveRecordAt(reader, pos);
    if (p == nullptr) break;
    out.push_back(DecodeMoveRecord(p));
  }
  CloseMoveReader(reader);
  return n;
}

void ReadTransactionsAt(std::span<const int32_t> positions, std::vector<std::optional<MoveRecord>>& out) {
  out.assign(positions.size(), std::nullopt);
  MoveReader reader;
  OpenMoveReader(reader, 1);
  for (size_t i = 0; i < positions.size() && reader.open; ++i) {
    if (const uint8_t* p = MoveRecordAt(reader, positions[i])) out[i] = DecodeMoveRecord(p);
  }
  CloseMoveReader(reader);
}

namespace {

// The month number of the first transaction, or -1 when there is none.
int FirstTransactionMonth() {
  std::vector<MoveRecord> first;
  ReadTransactions(0, 1, first);
  return first.empty() ? -1 : MonthNumberOf(first[0].year, first[0].month);
}

}  // namespace

int32_t FirstPositionOfMonth(int m) {
  if (m <= 0) return 0;
  const int32_t before = MonthLastRecord(m - 1);
  if (before != 0) return before + 1;
  const int firstMonth = FirstTransactionMonth();
  return firstMonth >= m ? 0 : 1;
}

PositionRange PositionsOfMonths(int from, int to) {
  std::vector<MoveRecord> ignored;
  const int32_t n = ReadTransactions(0, 0, ignored);
  PositionRange r;
  r.first = FirstPositionOfMonth(from);
  if (to >= TodayMonthNumber()) {
    r.last = n - 1;
  } else {
    r.last = MonthLastRecord(to);
    if (r.last == 0) {
      const int firstMonth = FirstTransactionMonth();
      r.last = firstMonth >= 0 && firstMonth <= to ? 0 : -1;
    }
  }
  if (r.last > n - 1) r.last = n - 1;
  return r;
}

SaveOutcome SaveTransaction(MoveRecord& editRecord, int32_t position) {
  BeginStoreOperation();
  BeginCriticalWrite();
  TransactionFiles files;
  OpenTransactionFiles(files);
  DosFile& categories = files.categories;
  DosFile& moves = files.moves;
  const int32_t n = files.count;
  const bool inStep = files.inStep;
  SaveOutcome outcome = SaveOutcome::NothingWritten;

  // Writes the category byte of the transaction at `at`, or, when
  // OBJTINDEX.DAT is out of step, rebuilds it from MOVE.DAT (already
  // written and closed).
  auto writeCategory = [&](int32_t at, uint8_t category) {
    if (inStep) {
      if (SeekTo(categories, at)) WriteChecked(categories, &category, 1);
      return;
    }
    CloseFile(categories);
    MoveReader reader;
    OpenMoveReader(reader, kMoveBlock);
    RebuildCategoryIndex(&reader);
    CloseMoveReader(reader);
  };

  if (position == kNewTransaction) {
    if (moves.fd >= 0 && n >= kMaxTransactions) {
      outcome = SaveOutcome::Refused;
      CloseFile(moves);
    } else {
      const MoveBytes bytes = EncodeMoveRecord(editRecord);
      const bool written = SeekTo(moves, n) && WriteChecked(moves, bytes.data(), 1);
      CloseFile(moves);
      // Only a transaction that is in MOVE.DAT gets its category byte and
      // moves the balance.
      if (written) {
        writeCategory(n, editRecord.category);
        AddNewTransactionToBalance(editRecord.amount);
        outcome = SaveOutcome::Appended;
      }
    }
  } else if (position < 0 || position >= n) {
    CloseFile(moves);  // the row shows no transaction: nothing is written
  } else {
    MoveBytes oldBytes{};
    uint16_t done = 0;
    if (SeekTo(moves, position)) BlockRead(moves, oldBytes.data(), 1, &done);
    if (done != 1) {
      // The old transaction cannot be read: nothing is written over it.
      const int code = IOResult();
      SetIOResult(code != 0 ? code : 100);
      CloseFile(moves);
    } else {
      const MoveRecord old = DecodeMoveRecord(oldBytes.data());
      MoveRecord changed = editRecord;
      changed.year = old.year;  // a transaction keeps its date
      changed.month = old.month;
      changed.day = old.day;
      const MoveBytes bytes = EncodeMoveRecord(changed);
      const bool written = SeekTo(moves, position) && WriteChecked(moves, bytes.data(), 1);
      CloseFile(moves);
      if (written) {
        if (!(changed.amount == old.amount) || changed.category != old.category) {
          const int m = MonthNumberOf(old.year, old.month);
          if (IsTableMonth(m) && m < TodayMonthNumber() && MonthTableValid()) {
            MoveReader reader;
            OpenMoveReader(reader, kMoveBlock);
            StoreMonths(&reader, {m});
            CloseMoveReader(reader);
          }
        }
        if (changed.category != old.category || !inStep) writeCategory(position, changed.category);
        AddChangedTransactionToBalance(position, old.amount, changed.amount);
        outcome = SaveOutcome::Changed;
      }
    }
  }

  if (outcome == SaveOutcome::Appended || outcome == SaveOutcome::Changed) editRecord = NewEditRecord();
  CloseFile(categories);
  EndCriticalWrite();
  if (outcome == SaveOutcome::Refused) MessageBox(10, kSingleFrame, 3, 1, kFileFull);
  EndStoreOperation();
  return outcome;
}
