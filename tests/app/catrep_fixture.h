// SPDX-License-Identifier: GPL-3.0-or-later
// Category report tests: a fresh books directory with small data files
// (transactions with their category bytes, a month table, category names,
// stored category sums) and the program-wide state of the reports reset.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_fixture.h"
#include "app/categories/category_list.h"
#include "app/categories/category_report_menu.h"
#include "app/categories/category_table.h"
#include "app/categories/category_transactions.h"
#include "core/amounts/real48.h"
#include "core/amounts/today.h"
#include "core/store/category_names.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "core/store/records.h"
#include "platform/cp862.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"
#include "support/books_builder.h"

class CatrepTest : public AppTest {

public:
  static MoveRecord Tx(int year, int month, int day, int category, double amount,
                       std::string_view description = "") {
    return books_builder::Tx(year, month, day, category, amount, description);
  }

protected:
  // MOVE.DAT and OBJTINDEX.DAT in step.
  void WriteMoves(const std::vector<MoveRecord>& moves) const {
    WriteFileBytes("MOVE.DAT", books_builder::MoveFileBytes(moves));
    WriteFileBytes("OBJTINDEX.DAT", books_builder::CategoryIndexBytes(moves));
  }

public:
  // A file of `count` transactions of `filler`, with the given positions
  // holding transactions of other categories; each description names its
  // position ("P123").
  static std::vector<MoveRecord> Positions(int count, int filler,
                                           const std::vector<std::pair<int, int>>& placed) {
    std::vector<MoveRecord> moves;
    for (int p = 0; p < count; ++p) moves.push_back(Tx(2024, 3, 1, filler, -1.0, std::string("P").append(std::to_string(p))));
    for (const auto& [position, category] : placed) moves[position].category = static_cast<uint8_t>(category);
    return moves;
  }

protected:
  // INDEX.DAT created in (baseYear, baseMonth); month m has index change
  // changes[m]. The month table is loaded.
  void WriteIndex(int baseYear, int baseMonth, const std::vector<double>& changes = {}) const {
    WriteFileBytes("INDEX.DAT", IndexFileBytes(books_builder::IndexRecords(baseYear, baseMonth, 1, changes)));
    LoadIndexFile();
    ForgetLinkFactor();
  }

  // OBJECT.LST with the given names (others blank); CategoryNames loaded.
  void WriteNames(const std::vector<std::pair<int, std::string>>& names) const {
    std::map<int, std::string> padded;
    for (const auto& [n, text] : names) padded[n] = PadTo10(text);
    WriteFileBytes("OBJECT.LST", books_builder::CategoryFileBytes(padded));
    LoadCategoryNames();
  }
  static std::string PadTo10(const std::string& text) {
    return text.size() >= 10 ? text.substr(0, 10) : std::string(10 - text.size(), ' ') + text;
  }

  // OBJECTSUM.DAT: record m from sums[m]; each entry (category, expense, income).
  using SumEntry = books_builder::CategoryEntry;
  void WriteSums(const std::vector<std::vector<SumEntry>>& months) const {
    std::vector<ObjectSumRecord> records;
    for (const std::vector<SumEntry>& month : months) records.push_back(books_builder::CategorySumsRecord(month));
    WriteFileBytes("OBJECTSUM.DAT", CategorySumsBytes(records));
  }

public:
  static std::string Trimmed(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
  }
};
