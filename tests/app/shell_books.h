// Small books for the tests of start-up, the main menu, the index list and
// the category list: the bytes of the data files, the help file, and the
// date stamp of the launcher. Header only, so the end-to-end tests use it
// too.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/amounts/real48.h"
#include "core/store/index_file.h"
#include "core/store/records.h"

namespace shell_books {

inline MoveRecord Tx(int year, int month, int day, int category, double amount) {
  MoveRecord r;
  r.year = static_cast<uint16_t>(year);
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(day);
  SetDescription(r, "test");
  r.category = static_cast<uint8_t>(category);
  r.amount = ToReal48(amount);
  return r;
}

// `count` expenses of 10 on one day, categories 1, 2, 3, ...
inline std::vector<MoveRecord> Moves(int count, int year, int month, int day) {
  std::vector<MoveRecord> out;
  for (int i = 0; i < count; ++i) out.push_back(Tx(year, month, day, 1 + i % 100, -10));
  return out;
}

inline std::string MoveFileBytes(const std::vector<MoveRecord>& moves) {
  std::string bytes;
  for (const MoveRecord& r : moves) {
    const MoveBytes b = EncodeMoveRecord(r);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return bytes;
}

// OBJTINDEX.DAT in step with the transactions.
inline std::string CategoryIndexBytes(const std::vector<MoveRecord>& moves) {
  std::string bytes;
  for (const MoveRecord& r : moves) bytes.push_back(static_cast<char>(r.category));
  return bytes;
}

// INDEX.DAT as created in (baseYear, baseMonth) on day 1, with index changes.
inline std::string IndexFileBytes(int baseYear, int baseMonth,
                                  const std::map<int, double>& indexChanges = {}) {
  std::vector<Real48> changes(kIndexRecordCount);
  for (const auto& [m, value] : indexChanges) changes.at(m) = ToReal48(value);
  std::vector<IndexRecord> records(kIndexRecordCount);
  BuildIndexRecords(baseYear, baseMonth, 1, changes.data(), records.data());
  std::string bytes(kIndexRecordCount * kIndexRecordSize, '\0');
  for (int m = 0; m < kIndexRecordCount; ++m)
    EncodeIndexRecord(records[m], reinterpret_cast<uint8_t*>(bytes.data()) + m * kIndexRecordSize);
  return bytes;
}

inline IndexRecord IndexRecordOf(const std::string& indexFile, int m) {
  const size_t at = static_cast<size_t>(m) * kIndexRecordSize;
  if (at + kIndexRecordSize > indexFile.size()) return {};
  return DecodeIndexRecord(reinterpret_cast<const uint8_t*>(indexFile.data() + at));
}

// OBJECT.LST with the given names (CP862), every other category blank.
inline std::string CategoryFileBytes(const std::map<int, std::string>& names = {}) {
  std::string bytes(kCategoryNameCount * kObjectNameSize, '\0');
  for (int n = 0; n < kCategoryNameCount; ++n) {
    const auto found = names.find(n);
    const ObjectName name = found == names.end() ? BlankCategoryName() : MakeObjectName(found->second);
    EncodeObjectName(name, reinterpret_cast<uint8_t*>(bytes.data()) + n * kObjectNameSize);
  }
  return bytes;
}

inline ObjectName NameOf(const std::string& categoryFile, int n) {
  const size_t at = static_cast<size_t>(n) * kObjectNameSize;
  if (at + kObjectNameSize > categoryFile.size()) return {};
  return DecodeObjectName(reinterpret_cast<const uint8_t*>(categoryFile.data() + at));
}

// The title line of page n of the test help file.
inline std::string HelpPageTitle(int page) { return "HELP PAGE " + std::to_string(page); }

// A help file of `pages` pages of 21 lines; each page's first line is its
// title.
inline std::string HelpFileBytes(int pages) {
  std::string text;
  for (int p = 0; p < pages; ++p) {
    text += HelpPageTitle(p) + "\r\n";
    for (int line = 2; line <= 21; ++line) text += "page " + std::to_string(p) + " line " + std::to_string(line) + "\r\n";
  }
  return text;
}

inline bool WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Sets a file's modification date to noon (local time) of the given day.
inline bool StampFile(const std::string& path, int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  timespec times[2];
  times[0].tv_sec = t;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// The date `days` days before (year, month, day), as {year, month, day}.
inline std::tm DaysBefore(int year, int month, int day, int days) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day - days;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  mktime(&local);
  return local;
}

}  // namespace shell_books
