// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh books directory per test, with helpers that write small books
// (transactions, a month table) and read back the records of the files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/amounts/real48.h"
#include "core/store/records.h"
#include "support/headless_fixture.h"

class StoreTest : public HeadlessTest {
 protected:
  void SetUp() override;

  // Today's date, for the platform clock and the program's copy of it.
  void UseDate(int year, int month, int day);

  static MoveRecord Tx(int year, int month, int day, int category, double amount,
                       std::string_view description = "");
  void WriteMoves(const std::vector<MoveRecord>& moves) const;
  std::vector<MoveRecord> MovesInFile() const;

  // INDEX.DAT as created in (baseYear, baseMonth) on creationDay, with the
  // given index changes (month m gets indexChanges[m]); tables loaded.
  void WriteIndexFile(int baseYear, int baseMonth, int creationDay,
                      const std::vector<double>& indexChanges = {}) const;
  void MakeBooks(int baseYear, int baseMonth, const std::vector<MoveRecord>& moves,
                 const std::vector<double>& indexChanges = {});

  IndexRecord IndexRecordInFile(int m) const;
  ObjectSumRecord SumsInFile(int m) const;
  RemainderRecord BalanceInFile() const;
  void WriteBalanceFile(double balance, uint16_t recordCount) const;

  // Number of ReportIOError windows (and other key waits) the code under
  // test has gone through: each is closed by one fed Esc.
  int KeyWaits() const { return EscKeysFed(); }
};

// Bytes of a Real48 as text, for messages.
std::string HexOf(std::string_view bytes);
