#include "app/summ_fixture.h"

#include <array>

#include "app/summaries/report_lines.h"
#include "app/summaries/summary_menu.h"
#include "core/amounts/real48.h"
#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/video.h"
#include "screen/last_key.h"
#include "screen/printer_output.h"
#include "screen/window_stack.h"

namespace summ_test {

void SummTest::SetUp() {
  HeadlessTest::SetUp();
  ResetWindowStack();
  ClearMonthTables();
  ClearCategoryNames();
  SetCategorySumsNow(ObjectSumRecord{});
  SetIndexLinked(true);
  ClearReportLines();
  SummaryFrom = 0;
  SummaryTo = 0;
  LastKey = 0;
  UseDate(2024, 3, 5);
}

void SummTest::TearDown() {
  ResetWindowStack();
  SetIndexLinked(true);
  ClearMonthTables();
  HeadlessTest::TearDown();
}

void SummTest::UseDate(int year, int month, int day) {
  SetDate(year, month, day);
  SetToday(static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day));
  ForgetLinkFactor();
}

MoveRecord SummTest::Tx(int year, int month, int day, int category, double amount) {
  MoveRecord r;
  r.year = static_cast<uint16_t>(year);
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(day);
  SetDescription(r, "x");
  r.category = static_cast<uint8_t>(category);
  r.amount = ToReal48(amount);
  return r;
}

void SummTest::WriteMoves(const std::vector<MoveRecord>& moves) const {
  std::string bytes;
  for (const MoveRecord& r : moves) {
    const MoveBytes b = EncodeMoveRecord(r);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  WriteFileBytes("MOVE.DAT", bytes);
}

void SummTest::WriteIndex(int baseYear, int baseMonth, const std::map<int, MonthData>& months) const {
  std::vector<Real48> changes(kIndexRecordCount);
  for (const auto& [m, data] : months) changes[static_cast<size_t>(m)] = ToReal48(data.index);
  std::vector<IndexRecord> records(kIndexRecordCount);
  BuildIndexRecords(baseYear, baseMonth, 1, changes.data(), records.data());
  for (const auto& [m, data] : months) {
    records[static_cast<size_t>(m)].expenseTotal = ToReal48(data.expense);
    records[static_cast<size_t>(m)].incomeTotal = ToReal48(data.income);
  }
  std::string bytes(kIndexRecordCount * kIndexRecordSize, '\0');
  for (int m = 0; m < kIndexRecordCount; ++m)
    EncodeIndexRecord(records[static_cast<size_t>(m)],
                      reinterpret_cast<uint8_t*>(bytes.data()) + m * kIndexRecordSize);
  WriteFileBytes("INDEX.DAT", bytes);
  ASSERT_EQ(LoadIndexFile(), kIndexRecordCount);
}

void SummTest::WriteCategorySums(int records,
                                 const std::map<int, std::vector<CategoryData>>& sums) const {
  std::string bytes(static_cast<size_t>(records) * kObjectSumRecordSize, '\0');
  for (const auto& [m, list] : sums) {
    ASSERT_LT(m, records);
    ObjectSumRecord r;
    for (const CategoryData& c : list) {
      r.entries[static_cast<size_t>(c.category - 1)].expense = ToReal48(c.expense);
      r.entries[static_cast<size_t>(c.category - 1)].income = ToReal48(c.income);
    }
    EncodeObjectSumRecord(r, reinterpret_cast<uint8_t*>(bytes.data()) + m * kObjectSumRecordSize);
  }
  WriteFileBytes("OBJECTSUM.DAT", bytes);
}

void SummTest::WriteBalance(double balance) const {
  RemainderRecord r;
  r.balance = ToReal48(balance);
  std::string bytes(kRemainderRecordSize, '\0');
  EncodeRemainderRecord(r, reinterpret_cast<uint8_t*>(bytes.data()));
  WriteFileBytes("REMAINDER.DAT", bytes);
}

void SummTest::NameCategory(int category, std::string_view cp862Name) const {
  SetCategoryName(category, MakeObjectName(cp862Name));
}

std::string SummTest::SummaryLineOnScreen(int line) {
  return headless_test::ScreenText(10 + line, 2, 76);
}

std::string SummTest::TableLineOnScreen(int line) {
  return headless_test::ScreenText(3 + line, 2, 76);
}

std::vector<std::string> SummTest::PrinterLines() const {
  const std::string bytes = PrinterBytes();
  std::vector<std::string> lines;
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

std::string Cp(std::string_view utf8) { return cp862::FromUtf8(utf8); }

std::vector<std::string> PageHeaderLines(int day, int month, int year) {
  return {"\x1BW0\x1BP\x0F", PageHeaderTitleLine(day, month, year), std::string(137, '\xC4'),
          "\x1BW0\x12\x1BP"};
}

std::string Show(std::string_view cp862) { return cp862::ToUtf8(cp862); }

}  // namespace summ_test
