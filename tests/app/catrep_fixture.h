// Category report tests: a fresh books directory with small data files
// (transactions with their category bytes, a month table, category names,
// stored category sums) and the program-wide state of the reports reset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
#include "support/headless_fixture.h"

class CatrepTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetWindowStack();
    UseDate(2024, 3, 15);
    SetIndexLinked(true);
    ClearMonthTables();
    ClearCategoryNames();
    SetCategorySumsNow(ObjectSumRecord{});
    ForgetLinkFactor();
    CurrentCategory = 0;
    CategoryScanPosition = -1;
    CategoryPageEnd = 0;
    for (int32_t& p : CategoryPageRows) p = -1;
    CategoryTableFirst = 1;
    LastKey = 0;
  }
  void TearDown() override {
    ResetWindowStack();
    HeadlessTest::TearDown();
  }

  void UseDate(int year, int month, int day) {
    SetDate(year, month, day);
    SetToday(static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day));
    ForgetLinkFactor();
  }

public:
  static MoveRecord Tx(int year, int month, int day, int category, double amount,
                       std::string_view description = "") {
    MoveRecord r;
    r.year = static_cast<uint16_t>(year);
    r.month = static_cast<uint8_t>(month);
    r.day = static_cast<uint8_t>(day);
    SetDescription(r, description);
    r.category = static_cast<uint8_t>(category);
    r.amount = ToReal48(amount);
    return r;
  }

protected:
  // MOVE.DAT and OBJTINDEX.DAT in step.
  void WriteMoves(const std::vector<MoveRecord>& moves) const {
    std::string bytes, categories;
    for (const MoveRecord& r : moves) {
      const MoveBytes b = EncodeMoveRecord(r);
      bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
      categories.push_back(static_cast<char>(r.category));
    }
    WriteFileBytes("MOVE.DAT", bytes);
    WriteFileBytes("OBJTINDEX.DAT", categories);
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
    std::vector<Real48> values(kIndexRecordCount);
    for (size_t m = 0; m < changes.size() && m < values.size(); ++m) values[m] = ToReal48(changes[m]);
    std::vector<IndexRecord> records(kIndexRecordCount);
    BuildIndexRecords(baseYear, baseMonth, 1, values.data(), records.data());
    std::string bytes(kIndexRecordCount * kIndexRecordSize, '\0');
    for (int m = 0; m < kIndexRecordCount; ++m)
      EncodeIndexRecord(records[m], reinterpret_cast<uint8_t*>(bytes.data()) + m * kIndexRecordSize);
    WriteFileBytes("INDEX.DAT", bytes);
    LoadIndexFile();
    ForgetLinkFactor();
  }

  // OBJECT.LST with the given names (others blank); CategoryNames loaded.
  void WriteNames(const std::vector<std::pair<int, std::string>>& names) const {
    std::vector<ObjectName> all(kCategoryNameCount, BlankCategoryName());
    for (const auto& [n, text] : names) all[n] = MakeObjectName(PadTo10(text));
    std::string bytes(kCategoryNameCount * kObjectNameSize, '\0');
    for (int n = 0; n < kCategoryNameCount; ++n)
      EncodeObjectName(all[n], reinterpret_cast<uint8_t*>(bytes.data()) + n * kObjectNameSize);
    WriteFileBytes("OBJECT.LST", bytes);
    LoadCategoryNames();
  }
  static std::string PadTo10(const std::string& text) {
    return text.size() >= 10 ? text.substr(0, 10) : std::string(10 - text.size(), ' ') + text;
  }

  // OBJECTSUM.DAT: record m from sums[m]; each entry (category, expense, income).
  struct SumEntry {
    int category;
    double expense;
    double income;
  };
  void WriteSums(const std::vector<std::vector<SumEntry>>& months) const {
    std::string bytes(months.size() * kObjectSumRecordSize, '\0');
    for (size_t m = 0; m < months.size(); ++m) {
      ObjectSumRecord r;
      for (const SumEntry& e : months[m]) {
        r.entries[e.category - 1].expense = ToReal48(e.expense);
        r.entries[e.category - 1].income = ToReal48(e.income);
      }
      EncodeObjectSumRecord(r, reinterpret_cast<uint8_t*>(bytes.data()) + m * kObjectSumRecordSize);
    }
    WriteFileBytes("OBJECTSUM.DAT", bytes);
  }

public:
  // `length` CP862 bytes of a snapshot from (row, column).
  static std::string SnapText(const ScreenSnapshot& s, int row, int column, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) out.push_back(static_cast<char>(headless_test::SnapshotChar(s, row, column + i)));
    return out;
  }
  static std::string Trimmed(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
  }

protected:
  // The printer's output as lines (split at CR LF).
  std::vector<std::string> PrinterLines() const {
    std::vector<std::string> lines;
    const std::string bytes = PrinterBytes();
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) {
        lines.push_back(bytes.substr(at));
        break;
      }
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
};
