#include "launcher/start.h"

#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/program_exec.h"
#include "screen/cursor.h"
#include "zorvik_version.h"

namespace {

// Row 2 reads "ZORVIK version" and the version; the four lines say what the program
// is: software for keeping the household's accounts, its income, expenses
// and balance, linked to the price index.
constexpr std::string_view kBox[kTitleBoxRows] = {
    "╔════════════════════════╗"_cp,
    "║ ZORVIK הסרג " ZORVIK_VERSION "        ║"_cp,  // as wide as the box (see below)
    "╟────────────────────────╢"_cp,
    "║  תונובשח לוהינל הנכות  ║"_cp,
    "║        תיבה קשמ        ║"_cp,
    "╟────────────────────────╢"_cp,
    "║  הרתיו תואצוה ,תוסנכה  ║"_cp,
    "║   םיריחמה דדמל םידומצ  ║"_cp,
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
