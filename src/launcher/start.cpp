// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/start.h"

#include <array>
#include <cstddef>

#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/program_exec.h"
#include "screen/cursor.h"
#include "texts/launcher_texts.h"
#include "zorvik_version.h"

namespace {

// Row 2 reads "ZORVIK version" and the version, padded with blanks to the
// box's right edge. A version needs at most ten characters ("1.10",
// "12.3.4-rc1"); a longer one does not fit in the box.
constexpr std::string_view kVersionLabel = texts::start::kVersionLabel;
constexpr std::string_view kVersion = ZORVIK_VERSION;
static_assert(kVersionLabel.size() + kVersion.size() + 2 <= kTitleBoxWidth,
              "the version given to project() is too long for the launcher's title box");

constexpr std::array<char, kTitleBoxWidth> VersionRow() {
  std::array<char, kTitleBoxWidth> row{};
  row.fill(' ');
  std::size_t at = 0;
  for (char c : kVersionLabel) row[at++] = c;
  for (char c : kVersion) row[at++] = c;
  row[kTitleBoxWidth - 1] = "║"_cp[0];
  return row;
}
constexpr std::array<char, kTitleBoxWidth> kVersionRow = VersionRow();

// The four lines below say what the program is: software for keeping the
// household's accounts, its income, expenses and balance, linked to the
// price index.
constexpr std::string_view kBox[kTitleBoxRows] = {
    "╔════════════════════════╗"_cp,
    std::string_view(kVersionRow.data(), kVersionRow.size()),
    "╟────────────────────────╢"_cp,
    texts::start::kBox3,
    texts::start::kBox4,
    "╟────────────────────────╢"_cp,
    texts::start::kBox6,
    texts::start::kBox7,
    "╚════════════════════════╝"_cp,
};
static_assert([] {
  for (std::string_view row : kBox)
    if (row.size() != kTitleBoxWidth) return false;
  return true;
}());

constexpr std::string_view kShadow = "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"_cp;
static_assert(kShadow.size() == kTitleBoxWidth + 1);

constexpr uint8_t kBrown = 6;
constexpr uint8_t kBlue = 1;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 15;

}  // namespace

std::string_view TitleBoxRow(int row) {
  if (row < 1 || row > kTitleBoxRows) return {};
  return kBox[row - 1];
}

int RunStart() {
  ClrScr();
  // The shadow goes down first, one row and one column off; the box then
  // covers all of it but its right two columns and its bottom row.
  TextBackground(kBrown);
  TextColor(kBrown);
  for (int row = 2; row <= kTitleBoxRows + 1; ++row) {
    GotoXY(2, row);
    Write(kShadow);
  }
  TextBackground(kBlue);
  TextColor(kWhite);
  for (int row = 1; row <= kTitleBoxRows; ++row) {
    GotoXY(1, row);
    Write(kBox[row - 1]);
  }
  TextBackground(kBlack);
  TextColor(kWhite);
  SetCursor(1);
  ExecProgram("ZORVIK.EXE");
  return 0;
}
