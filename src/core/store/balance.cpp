// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/balance.h"

#include <array>

#include "core/store/store_files.h"
#include "platform/dos_results.h"
#include "platform/files.h"
#include "platform/front_end.h"

namespace {

// The expense part of an amount: its absolute value when negative, else 0.
double ExpensePart(double amount) { return amount < 0.0 ? -amount : 0.0; }
// The income part: the amount when zero or positive, else 0.
double IncomePart(double amount) { return amount < 0.0 ? 0.0 : amount; }

// Reads record 0 and lets `change` alter it; the entry that writes it back.
// A record that cannot be read is not written: the balance is never
// replaced by a figure made from nothing.
template <typename Change>
bool BalanceEntry(Change change, JournalEntry& entry, int& last) {
  if (!DataFileExists(kBalanceFile, last)) return false;
  std::array<uint8_t, kRemainderRecordSize> bytes{};
  DosFile f;
  Assign(f, kBalanceFile);
  Keep(last, Reset(f, kRemainderRecordSize));
  uint16_t done = 0;
  if (SeekTo(f, 0, last)) Keep(last, BlockRead(f, bytes.data(), 1, &done));
  bool write = false;
  if (done == 1) {
    RemainderRecord r = DecodeRemainderRecord(bytes.data());
    if (change(r)) {
      EncodeRemainderRecord(r, bytes.data());
      entry = WriteEntry(kBalanceFile, 0, bytes.data(), bytes.size(), false);
      write = true;
    }
  } else if (f.fd >= 0 && last == 0) {
    last = kReadError;  // came up short
  }
  CloseFile(f, last);
  return write;
}

}  // namespace

BalanceRead ReadBalance(RemainderRecord& balance) {
  BeginStoreOperation();
  int last = 0;
  if (!DataFileExists(kBalanceFile, last)) {
    LeaveStoreOperation();
    return BalanceRead::NotEntered;
  }
  std::array<uint8_t, kRemainderRecordSize> bytes{};
  DosFile f;
  Assign(f, kBalanceFile);
  Keep(last, Reset(f, kRemainderRecordSize));
  uint16_t done = 0;
  if (SeekTo(f, 0, last)) Keep(last, BlockRead(f, bytes.data(), 1, &done));
  if (done != 1 && f.fd >= 0 && last == 0) last = kReadError;  // came up short
  CloseFile(f, last);
  if (done == 1) balance = DecodeRemainderRecord(bytes.data());
  EndStoreOperation(last);
  return done == 1 ? BalanceRead::Read : BalanceRead::Unreadable;
}

StoreOutcome WriteBalance(const RemainderRecord& balance) {
  BeginStoreOperation();
  std::array<uint8_t, kRemainderRecordSize> bytes{};
  EncodeRemainderRecord(balance, bytes.data());
  // One record, whatever a cut first entry left.
  return EndStoreOperation(
      CommitJournal("", {WriteEntry(kBalanceFile, 0, bytes.data(), bytes.size(), true)}, false).code);
}

bool NewTransactionBalance(Real48 amount, JournalEntry& entry, int& last) {
  return BalanceEntry(
      [&](RemainderRecord& r) {
        r.balance = ToReal48(ToDouble(r.balance) + ToDouble(amount));
        return true;
      },
      entry, last);
}

bool ChangedTransactionBalance(int32_t position, Real48 oldAmount, Real48 newAmount, JournalEntry& entry,
                               int& last) {
  return BalanceEntry(
      [&](RemainderRecord& r) {
        if (static_cast<int32_t>(r.recordCount) > position) return false;
        const double o = ToDouble(oldAmount);
        const double n = ToDouble(newAmount);
        const double delta = (IncomePart(n) - IncomePart(o)) + (ExpensePart(o) - ExpensePart(n));
        r.balance = ToReal48(ToDouble(r.balance) + delta);
        return true;
      },
      entry, last);
}

bool NewTransactionsBalance(const Real48* amounts, size_t count, JournalEntry& entry, int& last) {
  if (count == 0) return false;
  return BalanceEntry(
      [&](RemainderRecord& r) {
        for (size_t i = 0; i < count; ++i) r.balance = ToReal48(ToDouble(r.balance) + ToDouble(amounts[i]));
        return true;
      },
      entry, last);
}
