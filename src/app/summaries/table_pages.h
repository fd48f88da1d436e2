// SPDX-License-Identifier: GPL-3.0-or-later
// What the table by months and the table by years share: the frame lines
// of a page in the report lines, the window a page shows in, and the keys
// that page through the table (PgUp, PgDn, Alt+P, Esc).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/store/category_sums.h"

// Table rows on one page (report lines 2..17).
inline constexpr int kTablePageRows = 16;

// Clears the report lines and sets a page's frame: the top line (line 1),
// the bottom line (18), a rule (19) and the key legend (20).
void SetTablePageFrame(std::string_view topLine, std::string_view bottomLine);

// One of the paged tables.
struct PagedTable {
  std::string title;
  uint8_t titleMark = 0;  // index into MarkForegrounds for the title
  // Fills the page's rows from entry `first` on; returns the entry after
  // the page's last row.
  int (*buildPage)(int first, uint8_t category, CategorySumsReader& sums) = nullptr;
  int lastEntry = 0;  // PgDn turns the page while the next entry is not past it
  void (*print)(uint8_t category) = nullptr;  // Alt+P
};

// Shows the table from entry `first` for a category (0 all of them) with
// OBJECTSUM.DAT open for it, pages through it until Esc, and closes the
// window and the file (reporting the file's failures once).
void PageThroughTable(const PagedTable& table, int first, uint8_t category);
