// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers typed into a Hebrew description read as typed: the keys go
// through the line editor, and what it leaves in the field (the stored
// bytes, which are the screen cells) is the visual order in which FriBidi
// lays the text out, so the export reads back the text as it was meant.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp862.h"
#include "screen/field_cells.h"
#include "screen/input_test_fixture.h"
#include "screen/line_editor.h"
#include "tools/common/visual_text.h"

namespace {

constexpr int kRight = 65;
constexpr int kWidth = 27;
constexpr int kRow = 10;

std::string Trimmed(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class TypedNumbers : public InputTest {
 protected:
  // The field after the keys (and Enter), as stored: CP862, visual order.
  std::string Typed(const std::string& keys, bool clear = true) {
    Keys(keys + " Enter");
    uint8_t key = 0;
    const std::string field = EditLine(kRight, kRow, kWidth, 1, 0, clear ? 1 : 0, key);
    EXPECT_FALSE(KeysRanOut()) << keys;
    EXPECT_EQ(field, ScreenText(kRow, kRight - kWidth + 1, kWidth)) << keys;  // the cells are the bytes
    return field;
  }
};

TEST_F(TypedNumbers, KeysStoredBytesCellsAndExportedText) {
  const struct {
    const char* keys;     // key-script tokens; Latin letters type Hebrew ones
    const char* stored;   // the field, visual order (UTF-8 here), blanks trimmed
    const char* exported; // reading order
  } cases[] = {
      {R"("1234")", "1234", "1234"},
      {R"("YKPUI 03-1234567")", "03-1234567 ןופלט", "טלפון 03-1234567"},
      {R"("AGV 10:30")", "10:30 העש", "שעה 10:30"},
      {R"("NJHR 12.5")", "12.5 ריחמ", "מחיר 12.5"},
      {R"("XL 1,200")", "1,200 ךס", "סך 1,200"},
      {R"("SHRV 12/05")", "12/05 הריד", "דירה 12/05"},
      {R"("1234 YKPUI")", "ןופלט 1234", "1234 טלפון"},
      {R"("YKPUI 1 2")", "2 1 ןופלט", "טלפון 1 2"},
      // A separator with no digit after it stands where the line puts it.
      {R"(",AKUO 12.")", ".12 םולשת", "תשלום 12."},
      {R"("12-T")", "א-12", "12-א"},
      // Away from digits the Hebrew keyboard holds: . is tsadi sofit, , is
      // tav, / is the point.
      {R"("TR. ,")", "ת ץרא", "ארץ ת"},
      {R"("YKPUI/")", ".ןופלט", "טלפון."},
      // Backspace takes the number's last digit as it reads.
      {R"("NJHR 125" Bksp "0")", "120 ריחמ", "מחיר 120"},
      {R"("NJHR 12." Bksp "5")", "125 ריחמ", "מחיר 125"},
      {R"("1,2" Bksp Bksp "5")", "15", "15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string field = Typed(c.keys);
    const std::string stored = cp862::FromUtf8(c.stored);
    EXPECT_EQ(cp862::ToUtf8(Trimmed(field)), c.stored);
    EXPECT_EQ(LogicalText(field), c.exported);
    // And FriBidi lays the meant text out as the field holds it.
    EXPECT_EQ(StoredText(c.exported).cp862, stored);
  }
}

// A description typed before, numbers and all: editing it never reverses
// them. Left takes the cursor to the number's left, where a digit joins
// the number at its end and Backspace takes its last one.
TEST_F(TypedNumbers, EditingAnOldDescriptionKeepsItsNumbers) {
  const struct {
    const char* keys;
    const char* stored;
  } cases[] = {
      {R"(Left Left Left Left Left Left Left Left Left Left "5")", "12345 ןופלט"},
      {R"(Left Left Left Left Left Left Left Left Left Left Bksp "9")", "1239 ןופלט"},
      {R"(Left Left Left Left Left Left Left Left Left Left " YKPUI")", "ןופלט 1234 ןופלט"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string old = cp862::FromUtf8("1234 ןופלט");
    PutFieldText(kRight - kWidth + 1, kRow, std::string(kWidth, ' '));
    PutFieldText(kRight - static_cast<int>(old.size()) + 1, kRow, old);
    const std::string field = Typed(c.keys, false);
    EXPECT_EQ(cp862::ToUtf8(Trimmed(field)), c.stored);
  }
}

}  // namespace
