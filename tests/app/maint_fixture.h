// SPDX-License-Identifier: GPL-3.0-or-later
// Books for the maintenance tests: the four data files written from small
// records, a launcher file with an old date stamp, and looks at the drive
// folders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_fixture.h"
#include "core/amounts/real48.h"
#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/records.h"
#include "platform/cp862.h"
#include "platform/files.h"
#include "platform/io_error_texts.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"
#include "support/books_builder.h"

namespace maint_test {

inline MoveRecord Tx(int year, int month, int day, int category, double amount) {
  return books_builder::Tx(year, month, day, category, amount, "tx");
}

// INDEX.DAT of a base month, with an index change for its first month.
inline std::string IndexBytesOf(int baseYear, int baseMonth, double firstChange) {
  return books_builder::IndexFileBytes(baseYear, baseMonth, {{0, firstChange}}, 5);
}

inline std::string CategoryBytesOf(std::string_view name5) {
  return books_builder::CategoryFileBytes({{5, std::string(name5)}});
}

// One consistent set of the four data files.
struct Books {
  std::string move, object, index, remainder;
  const std::string& Of(std::string_view name) const {
    if (name == "MOVE.DAT") return move;
    if (name == "OBJECT.LST") return object;
    if (name == "INDEX.DAT") return index;
    return remainder;
  }
};

// The books of today (two months of transactions since January 2024).
inline Books CurrentBooks() {
  return {books_builder::MoveFileBytes({Tx(2024, 1, 3, 5, -10.0), Tx(2024, 2, 7, 6, 40.0), Tx(2024, 3, 9, 7, -2.5)}),
          CategoryBytesOf("today"), IndexBytesOf(2024, 1, 0.5), books_builder::BalanceFileBytes(100.0, 3)};
}

// An older set, as on a backup diskette.
inline Books OlderBooks() {
  return {books_builder::MoveFileBytes({Tx(2024, 1, 3, 5, -10.0), Tx(2024, 1, 20, 9, -4.0)}),
          CategoryBytesOf("older"), IndexBytesOf(2024, 1, 0.25), books_builder::BalanceFileBytes(50.0, 2)};
}

inline constexpr std::string_view kFour[] = {"MOVE.DAT", "OBJECT.LST", "INDEX.DAT",
                                             "REMAINDER.DAT"};

}  // namespace maint_test

class MaintTest : public AppTest {
 protected:

  // Writes the four files under a drive prefix ("" for the books).
  void WriteBooks(const maint_test::Books& b, std::string_view prefix = "") const {
    for (std::string_view name : maint_test::kFour)
      WriteFileBytes(std::string(prefix) + std::string(name), b.Of(name));
  }

  // Whether the four files under a prefix are exactly the set (INDEX.DAT
  // left out when withIndex is false: a data refresh rewrites its totals).
  void ExpectBooks(const maint_test::Books& b, std::string_view prefix = "",
                   bool withIndex = true) const {
    for (std::string_view name : maint_test::kFour) {
      if (!withIndex && name == "INDEX.DAT") continue;
      const std::string bytes = ReadFileBytes(std::string(prefix) + std::string(name));
      EXPECT_TRUE(bytes == b.Of(name)) << prefix << name << ": " << bytes.size() << " bytes, "
                                       << b.Of(name).size() << " expected";
    }
  }

  // The launcher file, stamped long ago.
  void WriteLauncher() const {
    WriteFileBytes("START.EXE", "MZ launcher");
    ASSERT_TRUE(SetFileStamp("START.EXE", 2020, 1, 2));
  }

  void ExpectStamp(std::string_view name, int year, int month, int day) const {
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    ASSERT_TRUE(GetFileStamp(name, y, m, d));
    EXPECT_EQ(y, year);
    EXPECT_EQ(m, month);
    EXPECT_EQ(d, day);
  }

  // The names in a folder of the books directory ("" the books, "A", "B").
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> out;
    const std::string dir = folder.empty() ? BooksDir() : BooksDir() + "/" + folder;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // The I/O error reports in the dumps, in order: for each dump that shows
  // the report line of one of the codes, that code.
  std::vector<int> ErrorCodesShown(std::initializer_list<int> codes) const {
    std::vector<int> shown;
    for (const ScreenSnapshot& s : Dumps())
      for (int code : codes) {
        std::string line = IOErrorLine(code);
        while (!line.empty() && line.back() == ' ') line.pop_back();  // a full row drops its last blank
        bool found = false;
        for (int row = 1; row <= 25 && !found; ++row) found = SnapshotText(s, row, 1, 80).find(line) != std::string::npos;
        if (found) {
          shown.push_back(code);
          break;
        }
      }
    return shown;
  }

  // Whether any dump shows the text on row 10.
  bool DumpShows(std::string_view text) const { return DumpsShowing(text) > 0; }
  int DumpsShowing(std::string_view text) const {
    int n = 0;
    for (const ScreenSnapshot& s : Dumps()) {
      if (SnapshotText(s, 10, 1, 80).find(text) != std::string::npos) ++n;
    }
    return n;
  }
};
