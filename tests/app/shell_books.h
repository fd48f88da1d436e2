// Small books for the tests of start-up, the main menu, the index list and
// the category list: their transactions, the help file, and the date stamp
// of the launcher (the data files' bytes come from support/books_builder.h).
// Header only, so the end-to-end tests use it too.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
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
