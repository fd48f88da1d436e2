// SPDX-License-Identifier: GPL-3.0-or-later
// Stored texts (CP862, visual order) to reading order in UTF-8 and back.
#include "tools/common/visual_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/store/records.h"
#include "platform/cp862.h"
#include "support/books_generator.h"
#include "support/household_books.h"

namespace {

// Each pair: the text as the program shows it (left to right, "..."_cp is
// the stored bytes) and as a person reads it.
const struct {
  std::string_view visual;
  const char* logical;
} kPairs[] = {
    {"םולש"_cp, "שלום"},
    {"03/2024 למשח"_cp, "חשמל 03/2024"},                  // a date after Hebrew
    {"1,234.50 זיפ"_cp, "פיז 1,234.50"},                  // a number with separators
    {"Shufersal-ב תוינק"_cp, "קניות ב-Shufersal"},        // a Latin word inside Hebrew
    {"Visa 4580 סיטרכ"_cp, "כרטיס Visa 4580"},            // Latin and digits together
    {"(ישדוח) הנונרא"_cp, "ארנונה (חודשי)"},              // brackets mirrored
    {"Visa 1234"_cp, "Visa 1234"},                        // no Hebrew: as it is
    {"10 - 2 יבד"_cp, "דבי 2 - 10"},
    {""_cp, ""},
};

TEST(VisualText, StoredTextsReadInReadingOrderAndBack) {
  for (const auto& pair : kPairs) {
    EXPECT_EQ(LogicalText(pair.visual), pair.logical) << pair.logical;
    const VisualText stored = StoredText(pair.logical);
    EXPECT_EQ(stored.fault, TextFault::None) << pair.logical;
    EXPECT_EQ(stored.cp862, pair.visual) << pair.logical;
  }
}

TEST(VisualText, BlanksAtBothEndsAreDropped) {
  // The transaction screen stores a description right-aligned in its field.
  EXPECT_EQ(LogicalText("                       םולש"_cp), "שלום");
  EXPECT_EQ(LogicalText("  םולש  "_cp), "שלום");
  EXPECT_EQ(StoredText("  שלום ").cp862, "םולש"_cp);
  EXPECT_EQ(LogicalText("     "), "");
}

TEST(VisualText, ControlBytesComeOutAsBlanks) {
  EXPECT_EQ(LogicalText(std::string("\x80\x09\x81", 3)), "ב א");
  EXPECT_EQ(LogicalText(std::string("\x80\x00\x81", 3)), "ב א");
}

TEST(VisualText, CharactersTheCodePageLacksAreRefusedWithTheirColumn) {
  const struct {
    const char* logical;
    TextFault fault;
    int column;
    char32_t character;
    const char* message;
  } cases[] = {
      {"מחיר 5€", TextFault::NotInCodePage, 7, 0x20AC, "character U+20AC '€' (column 7) is not in code page 862"},
      {"שָׁלוֹם", TextFault::NotInCodePage, 2, 0x05B8, "character U+05B8 'ָ' (column 2) is not in code page 862"},
      {"100 ₪", TextFault::NotInCodePage, 5, 0x20AA, "character U+20AA '₪' (column 5) is not in code page 862"},
      {"a\tb", TextFault::NotInCodePage, 2, 0x09, "character U+0009 (column 2) is not in code page 862"},
      {"ab\xff", TextFault::NotUtf8, 0, 0, "the text is not valid UTF-8"},
      {"\xc0\x80", TextFault::NotUtf8, 0, 0, "the text is not valid UTF-8"},  // overlong NUL
  };
  for (const auto& c : cases) {
    const VisualText stored = StoredText(c.logical);
    EXPECT_EQ(stored.fault, c.fault) << c.logical;
    EXPECT_EQ(stored.column, c.column) << c.logical;
    EXPECT_EQ(stored.character, c.character) << c.logical;
    EXPECT_TRUE(stored.cp862.empty()) << c.logical;
    EXPECT_EQ(TextFaultMessage(stored), c.message) << c.logical;
  }
}

TEST(VisualText, EveryCharacterOfTheCodePageGoesThereAndBack) {
  // Letters, the symbols of the upper half and box drawing, each between
  // two Hebrew letters.
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F) continue;
    const std::string visual = std::string("\x80") + static_cast<char>(b) + "\x81";
    const std::string logical = LogicalText(visual);
    const VisualText stored = StoredText(logical);
    ASSERT_EQ(stored.fault, TextFault::None) << b;
    if (b == ' ') continue;  // not at an end, so kept: checked below
    EXPECT_EQ(stored.cp862, visual) << std::hex << b;
  }
  EXPECT_EQ(StoredText(LogicalText("\x80 \x81")).cp862, "\x80 \x81");
}

TEST(VisualText, DescriptionsAndNamesOfGeneratedBooksComeBackTheSame) {
  // The household's descriptions mix Hebrew with dates, numbers and Latin.
  HouseholdSpec household;
  household.transactions = 3000;
  BooksSpec small;
  small.transactions = 500;
  std::set<std::string> texts;
  for (const GeneratedBooks& books : {GenerateHouseholdBooks(household), GenerateBooks(small)}) {
    for (const MoveRecord& r : books.moves) texts.insert(DescriptionText(r));
    for (const ObjectName& n : books.names) texts.insert(NameText(n));
  }
  ASSERT_GT(texts.size(), 50u);
  for (const std::string& visual : texts) {
    std::string trimmed = visual;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    const VisualText stored = StoredText(LogicalText(visual));
    EXPECT_EQ(stored.fault, TextFault::None) << cp862::ToUtf8(visual);
    EXPECT_EQ(stored.cp862, trimmed) << cp862::ToUtf8(visual) << " / " << LogicalText(visual);
  }
}

TEST(VisualText, Utf8Validity) {
  EXPECT_TRUE(IsValidUtf8("שלום abc"));
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_FALSE(IsValidUtf8("\xf9\xec\xe5\xed"));  // Windows-1255 Hebrew
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));      // a surrogate
}

}  // namespace
