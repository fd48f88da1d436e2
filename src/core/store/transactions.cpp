#include "core/store/transactions.h"

#include <algorithm>
#include <array>

#include "core/amounts/calendar.h"
#include "core/amounts/today.h"
#include "core/store/balance.h"
#include "core/store/index_file.h"
#include "core/store/journal.h"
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
  // MOVE.DAT and OBJTINDEX.DAT as they are: the number of transactions, and
  // whether the category bytes are in step with them.
  DosFile moves;
  Assign(moves, kMoveFile);
  const bool haveMoves = DataFileExists(kMoveFile);
  if (haveMoves) Reset(moves, kMoveRecordSize);
  const bool movesReadable = !haveMoves || moves.fd >= 0;
  const int32_t n = RecordsIn(moves);
  bool inStep = false;
  if (DataFileExists(kCategoryIndexFile)) {
    DosFile categories;
    Assign(categories, kCategoryIndexFile);
    Reset(categories, kCategoryByteSize);
    inStep = categories.fd >= 0 && RecordsIn(categories) == n;
    CloseFile(categories);
  } else {
    inStep = n == 0;
  }

  // The change, written whole or not at all: the transaction, its category
  // byte and the moved balance go through the journal together.
  std::vector<JournalEntry> change;
  SaveOutcome done = SaveOutcome::NothingWritten;
  int month = -1;  // a past month whose sums change
  if (!movesReadable) {
    // MOVE.DAT is there but cannot be opened: its failure is reported.
  } else if (position == kNewTransaction) {
    if (n >= kMaxTransactions) {
      done = SaveOutcome::Refused;
    } else {
      const MoveBytes bytes = EncodeMoveRecord(editRecord);
      change.push_back(WriteEntry(kMoveFile, n * kMoveRecordSize, bytes.data(), bytes.size(), true));
      if (inStep) change.push_back(WriteEntry(kCategoryIndexFile, n, &editRecord.category, 1, true));
      JournalEntry balance;
      if (NewTransactionBalance(editRecord.amount, balance)) change.push_back(balance);
      done = SaveOutcome::Appended;
    }
  } else if (position >= 0 && position < n) {
    MoveBytes oldBytes{};
    uint16_t got = 0;
    if (SeekTo(moves, position)) BlockRead(moves, oldBytes.data(), 1, &got);
    if (got != 1) {
      // The old transaction cannot be read: nothing is written over it.
      const int code = IOResult();
      SetIOResult(code != 0 ? code : 100);
    } else {
      const MoveRecord old = DecodeMoveRecord(oldBytes.data());
      MoveRecord changed = editRecord;
      changed.year = old.year;  // a transaction keeps its date
      changed.month = old.month;
      changed.day = old.day;
      const MoveBytes bytes = EncodeMoveRecord(changed);
      change.push_back(WriteEntry(kMoveFile, position * kMoveRecordSize, bytes.data(), bytes.size(), false));
      if (inStep && changed.category != old.category)
        change.push_back(WriteEntry(kCategoryIndexFile, position, &changed.category, 1, false));
      JournalEntry balance;
      if (ChangedTransactionBalance(position, old.amount, changed.amount, balance)) change.push_back(balance);
      if (!(changed.amount == old.amount) || changed.category != old.category) {
        const int m = MonthNumberOf(old.year, old.month);
        if (IsTableMonth(m) && m < TodayMonthNumber() && MonthTableValid()) month = m;
      }
      done = SaveOutcome::Changed;
    }
  }
  CloseFile(moves);

  if (!change.empty()) {
    const JournalResult result = CommitJournal("", change, false);
    SetIOResult(result.code);
    // The transaction is saved once MOVE.DAT has it (the first entry).
    if (result.done == 0) done = SaveOutcome::NothingWritten;
  }
  if (done == SaveOutcome::Appended || done == SaveOutcome::Changed) {
    // The derived data follow; a crash before they do is put right at the
    // next start, which checks them against MOVE.DAT.
    if (!inStep || month >= 0) {
      MoveReader reader;
      OpenMoveReader(reader, kWholeFile);
      if (!inStep) RebuildCategoryIndex(&reader);
      if (month >= 0) StoreMonths(&reader, {month});
      CloseMoveReader(reader);
    }
    editRecord = NewEditRecord();
  }
  EndCriticalWrite();
  if (done == SaveOutcome::Refused) MessageBox(10, kSingleFrame, 3, 1, kFileFull);
  EndStoreOperation();
  return done;
}
