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

std::string_view TransactionFileFullText() { return kFileFull; }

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
  OpenMoveReader(reader, std::clamp<int32_t>(count, 1, kWholeFile));
  for (int32_t pos = std::max(first, 0); pos < first + count; ++pos) {
    const uint8_t* p = MoveRecordAt(reader, pos);
    if (p == nullptr) break;
    out.push_back(DecodeMoveRecord(p));
  }
  const int32_t n = reader.count;
  CloseMoveReader(reader);
  return n;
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
    OpenMoveReader(reader, kWholeFile);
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
            OpenMoveReader(reader, kMonthBlock);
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
