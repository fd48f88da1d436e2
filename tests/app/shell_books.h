// SPDX-License-Identifier: GPL-3.0-or-later
// Small books for the tests of start-up, the main menu, the index list and
// the category list: their transactions, the help file, and dates some days
// back (the data files' bytes come from support/books_builder.h).
// Header only, so the end-to-end tests use it too.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/records.h"
#include "support/books_builder.h"

namespace shell_books {

// `count` expenses of 10 on one day, categories 1, 2, 3, ...
inline std::vector<MoveRecord> Moves(int count, int year, int month, int day) {
  std::vector<MoveRecord> out;
  for (int i = 0; i < count; ++i) out.push_back(books_builder::Tx(year, month, day, 1 + i % 100, -10, "test"));
  return out;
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
