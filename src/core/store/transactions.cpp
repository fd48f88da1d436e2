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

// Opens a file of the given record size, creating it when missing.
void OpenOrCreate(DosFile& f, std::string_view name, uint16_t recordSize) {
  Assign(f, name);
  if (DataFileExists(name)) Reset(f, recordSize);
  else Rewrite(f, recordSize);
}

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
    n = std::max<int32_t>(FileSize(f), 0);
    Close(f);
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
  DosFile categories;
  DosFile moves;
  OpenOrCreate(categories, kCategoryIndexFile, kCategoryByteSize);
  OpenOrCreate(moves, kMoveFile, kMoveRecordSize);
  const int32_t n = std::max<int32_t>(FileSize(moves), 0);
  const bool inStep = FileSize(categories) == n;
  SaveOutcome outcome = SaveOutcome::NothingWritten;
  bool categoriesOpen = true;

  // Rebuilds OBJTINDEX.DAT from MOVE.DAT (MOVE.DAT already written).
  auto rebuildCategories = [&] {
    Close(categories);
    categoriesOpen = false;
    MoveReader reader;
    OpenMoveReader(reader, kWholeFile);
    RebuildCategoryIndex(&reader);
    CloseMoveReader(reader);
  };

  if (position == kNewTransaction) {
    if (n >= kMaxTransactions) {
      outcome = SaveOutcome::Refused;
      Close(moves);
    } else {
      MoveBytes bytes = EncodeMoveRecord(editRecord);
      Seek(moves, n);
      WriteRecords(moves, bytes.data(), 1);
      Close(moves);
      if (inStep) {
        Seek(categories, n);
        WriteRecords(categories, &editRecord.category, 1);
      } else {
        rebuildCategories();
      }
      AddNewTransactionToBalance(editRecord.amount);
      outcome = SaveOutcome::Appended;
    }
  } else if (position < 0 || position >= n) {
    Close(moves);  // the row shows no transaction: nothing is written
  } else {
    MoveBytes oldBytes{};
    uint16_t done = 0;
    Seek(moves, position);
    BlockRead(moves, oldBytes.data(), 1, &done);
    if (done != 1) {
      // The old transaction cannot be read: nothing is written over it.
      const int code = IOResult();
      SetIOResult(code != 0 ? code : 100);
      Close(moves);
    } else {
      const MoveRecord old = DecodeMoveRecord(oldBytes.data());
      MoveRecord changed = editRecord;
      changed.year = old.year;  // a transaction keeps its date
      changed.month = old.month;
      changed.day = old.day;
      const MoveBytes bytes = EncodeMoveRecord(changed);
      Seek(moves, position);
      WriteRecords(moves, bytes.data(), 1);
      Close(moves);

      if (!(changed.amount == old.amount) || changed.category != old.category) {
        const int m = MonthNumberOf(old.year, old.month);
        if (IsTableMonth(m) && m < TodayMonthNumber() && MonthTableValid()) {
          MoveReader reader;
          OpenMoveReader(reader, kMonthBlock);
          StoreMonths(&reader, {m});
          CloseMoveReader(reader);
        }
      }
      if (changed.category != old.category) {
        if (inStep) {
          Seek(categories, position);
          WriteRecords(categories, &changed.category, 1);
        } else {
          rebuildCategories();
        }
      } else if (!inStep) {
        rebuildCategories();
      }
      AddChangedTransactionToBalance(position, old.amount, changed.amount);
      outcome = SaveOutcome::Changed;
    }
  }

  if (outcome == SaveOutcome::Appended || outcome == SaveOutcome::Changed) editRecord = NewEditRecord();
  if (categoriesOpen) Close(categories);
  EndCriticalWrite();
  if (outcome == SaveOutcome::Refused) MessageBox(10, kSingleFrame, 3, 1, kFileFull);
  EndStoreOperation();
  return outcome;
}
