// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the transaction screen and the transaction printout: a fresh
// books directory with a month table, category names and transactions, the
// screen's state back to its start-up values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_fixture.h"
#include "app/categories/category_list.h"
#include "app/transactions/transaction_screen.h"
#include "app/transactions/transaction_state.h"
#include "core/amounts/today.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_sums.h"
#include "core/store/month_tables.h"
#include "platform/cp862.h"
#include "screen/hebrew_keymap.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"
#include "support/books_builder.h"

class TransTest : public AppTest {
 protected:

  // Category names of the test books (stored as typed: ten characters).
  static std::map<int, std::string> Names() {
    return {{3, std::string("      רויד"_cp)}, {5, std::string("      לכוא"_cp)}, {7, std::string("     תוצוח"_cp)}};
  }

  // The books as start-up leaves them: INDEX.DAT of the base month, the
  // category names, MOVE.DAT and OBJTINDEX.DAT in step, the tables loaded
  // and every past month's sums stored.
  void Books(const std::vector<MoveRecord>& moves, int baseYear = 2023, int baseMonth = 1,
             const std::map<int, double>& index = {}) {
    WriteFileBytes("INDEX.DAT", books_builder::IndexFileBytes(baseYear, baseMonth, index));
    WriteFileBytes("OBJECT.LST", books_builder::CategoryFileBytes(Names()));
    WriteFileBytes("MOVE.DAT", books_builder::MoveFileBytes(moves));
    WriteFileBytes("OBJTINDEX.DAT", books_builder::CategoryIndexBytes(moves));
    LoadCategoryNames();
    LoadIndexFile();
    CatchUpMonthSums();
    ForgetLinkFactor();
  }

  // `count` expenses in one month, described "T0", "T1", ... by position.
  static std::vector<MoveRecord> Numbered(int count, int year = 2024, int month = 3) {
    std::vector<MoveRecord> out;
    for (int i = 0; i < count; ++i)
      out.push_back(books_builder::Tx(year, month, 1 + i % 28, 1 + i % 7, -(i + 1), "T" + std::to_string(i)));
    return out;
  }

  std::vector<MoveRecord> Moves() const { return books_builder::MovesOf(ReadFileBytes("MOVE.DAT")); }

  void RunScreen(std::string_view keys) {
    Keys(keys);
    TransactionScreen();
  }

  // What the description field holds after `latin` was typed into an empty
  // one: Hebrew mode turns the keys into letters written right to left.
  static std::string TypedDescription(std::string_view latin) {
    std::string field(kDescriptionLength, ' ');
    int col = kDescriptionLength - 1;
    for (char c : latin) field[col--] = static_cast<char>(HebrewKeyMap(static_cast<uint8_t>(c)));
    return field;
  }

  // The description a list row shows (columns 39..65), without its blanks.
  static std::string RowDescription(const ScreenSnapshot& s, int row) {
    std::string d = SnapshotText(s, row, 39, kDescriptionLength);
    return d.substr(d.find_first_not_of(' ') == std::string::npos ? d.size() : d.find_first_not_of(' '));
  }
};
