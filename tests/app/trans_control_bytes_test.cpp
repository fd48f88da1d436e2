// SPDX-License-Identifier: GPL-3.0-or-later
// Control bytes in stored descriptions and category names (a damaged or
// foreign MOVE.DAT or OBJECT.LST: CR, LF, BS, BEL, ESC...) show as their PC
// glyphs, each in its own cell: the transaction list and one category's
// list look exactly as with plain letters in their place, nothing scrolls
// and no bell rings. On paper they print as blanks, so that they cannot
// move the paper or start a printer command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/categories/category_transactions.h"
#include "app/trans_fixture.h"
#include "core/amounts/text_helpers.h"

namespace {

using books_builder::Tx;

// Every control byte a damaged file may hold where a letter should be.
const std::string kControls("a\rb\nc\bd\x07" "e\x1B" "f\x0C" "g\t\x0F\x12\x18\x1A", 17);
const std::string kPlain(17, 'x');
// A category name with a line feed and a carriage return in it.
const std::string kControlName("ab\ncd\ref", 8);

class ControlBytesTest : public TransTest {
 protected:
  // The transaction list (or one category's list) over books with the
  // given description in transaction 1 and name for category 5; its screen.
  ScreenSnapshot Shown(const std::string& description, const std::string& name, bool oneCategory) {
    const std::vector<MoveRecord> moves = {Tx(2024, 3, 1, 3, -1.0, "first"), Tx(2024, 3, 2, 5, -2.5, description),
                                           Tx(2024, 3, 3, 5, 4.0, "third")};
    Books(moves);
    std::map<int, std::string> names = Names();
    names[5] = name;
    WriteFileBytes("OBJECT.LST", books_builder::CategoryFileBytes(names));
    LoadCategoryNames();
    ResetTransactionScreenState();
    if (oneCategory) {
      CurrentCategory = 5;
      CategoryScanPosition = -1;
      Keys("dump Esc");
      CategoryTransactions();
    } else {
      RunScreen("dump Esc");
    }
    EXPECT_FALSE(KeysRanOut());
    EXPECT_EQ(Bells(), 0);
    return Dumps().at(0);
  }
};

// Each control byte in the cell of its letter; every other cell the same.
void ExpectSameBesidesTheControls(const ScreenSnapshot& plain, const ScreenSnapshot& controls) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const uint8_t p = headless_test::SnapshotChar(plain, row, column);
      const uint8_t c = headless_test::SnapshotChar(controls, row, column);
      if (p == c) continue;
      // Only where a plain letter stood for a stored byte.
      EXPECT_TRUE(p == 'x' || p == 'y') << "row " << row << " column " << column;
    }
  }
}

TEST_F(ControlBytesTest, TheTransactionListShowsEveryStoredByteAsItsGlyph) {
  const ScreenSnapshot plain = Shown(kPlain, "yyyyyyyy", false);
  const ScreenSnapshot controls = Shown(kControls, kControlName, false);
  ExpectSameBesidesTheControls(plain, controls);
  // Row 6: the second transaction, its bytes as stored (padded on the left).
  EXPECT_EQ(SnapshotText(controls, 6, 39, 27), PadLeft(kControls, 27));
  EXPECT_EQ(SnapshotText(controls, 6, 26, 11), PadLeft(kControlName, 11));
}

TEST_F(ControlBytesTest, OneCategorysListShowsEveryStoredByteAsItsGlyph) {
  const ScreenSnapshot plain = Shown(kPlain, "yyyyyyyy", true);
  const ScreenSnapshot controls = Shown(kControls, kControlName, true);
  ExpectSameBesidesTheControls(plain, controls);
  int found = 0;
  for (int row = 5; row <= 21; ++row) found += SnapshotText(controls, row, 39, 27) == PadLeft(kControls, 27);
  EXPECT_EQ(found, 1);
}

TEST_F(ControlBytesTest, ThePrintedRowHasBlanksForTheControlBytes) {
  Books({Tx(2024, 3, 2, 5, -2.5, kControls)});
  std::map<int, std::string> names = Names();
  names[5] = kControlName;
  WriteFileBytes("OBJECT.LST", books_builder::CategoryFileBytes(names));
  LoadCategoryNames();
  RunScreen(R"(Alt+P "0324" "0324" Esc)");
  EXPECT_FALSE(KeysRanOut());
  std::string blanked = kControls;
  for (char& ch : blanked)
    if (static_cast<uint8_t>(ch) < 32) ch = ' ';
  constexpr std::string_view kAmounts = "│          │      2.50││"_cp;
  constexpr std::string_view kBars = "││"_cp;
  constexpr std::string_view kDate = "││  2/3/2024│"_cp;
  const std::string row = std::string(kAmounts) + PadLeft("ab cd ef", 11) + std::string(kBars) +
                          PadLeft(blanked, 27) + std::string(kDate);
  bool printed = false;
  for (const std::string& line : PrinterLines()) printed = printed || line == row;
  EXPECT_TRUE(printed);
  // Nothing below 32 in the printed rows but what the page header and the
  // form feed send on lines of their own.
  for (const std::string& line : PrinterLines()) {
    if (line.find("2/3/2024") == std::string::npos) continue;
    for (char ch : line) EXPECT_GE(static_cast<uint8_t>(ch), 32) << line;
  }
}

TEST_F(ControlBytesTest, ThePrintedCategoryListHasBlanksForTheControlBytes) {
  Books({});
  std::map<int, std::string> names = Names();
  names[5] = kControlName;
  WriteFileBytes("OBJECT.LST", books_builder::CategoryFileBytes(names));
  LoadCategoryNames();
  Keys("");
  PrintCategoryList();
  int rows = 0;
  for (const std::string& line : PrinterLines()) {
    if (line.find("ab") == std::string::npos) continue;
    ++rows;
    EXPECT_NE(line.find("  ab cd ef   5"), std::string::npos) << line;
    for (char ch : line) EXPECT_GE(static_cast<uint8_t>(ch), 32) << line;
  }
  EXPECT_EQ(rows, 1);
}

}  // namespace
