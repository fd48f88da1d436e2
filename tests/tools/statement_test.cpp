// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of a statement: CSV records, dates, amounts, encodings, the
// plain forms of typographic characters, and the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/common/csv.h"
#include "tools/import/import_rules.h"
#include "tools/import/statement_fields.h"
#include "tools/import/statement_text.h"

namespace {

// Exercises the steps that turn a statement's bytes into categorised rows: decoding, CSV
// splitting, date and amount parsing, text simplification and rule matching. Each test calls these
// functions directly on strings held in memory, so no file or books directory takes part. The
// parsers return false and explain themselves through a string reference. Several of those
// messages are compared word for word, so rewording one in the tools means changing it here too.
TEST(StatementCsv, RecordsFieldsAndLines) {
  std::vector<CsvRecord> records;
  std::string error;
  ASSERT_TRUE(ParseCsv("a,b\r\n\r\n\"x, \"\"y\"\"\",\"two\nlines\"\n,\nlast", ',', records, error)) << error;
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(records[1].line, 3);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"x, \"y\"", "two\nlines"}));
  EXPECT_EQ(records[2].line, 5);
  // A lone comma is a record of two empty fields, unlike a blank line, which is no record at all.
  EXPECT_EQ(records[2].fields, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(records[3].fields, (std::vector<std::string>{"last"}));

  // The error names the line where the quoted field opens, not the end of the input where the
  // parser gives up.
  EXPECT_FALSE(ParseCsv("a\n\"open,b\n", ',', records, error));
  EXPECT_EQ(error, "line 2: a quoted field is not closed");
  ASSERT_TRUE(ParseCsv("a\nהו\"ק ביטוח,b\"c\n", ',', records, error));  // quotes inside a field
  // The earlier call left four records in the same vector, so this also shows that the parser
  // replaces its output instead of appending.
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"הו\"ק ביטוח", "b\"c"}));
  EXPECT_FALSE(ParseCsv("\"a\"b\n", ',', records, error));
  EXPECT_EQ(error, "line 1: text after the closing quote of a field");

  // A comma, a quote, a leading blank or a line break makes the writer quote a field. The empty
  // last field stays bare, which leaves the comma before the CRLF.
  EXPECT_EQ(CsvLine({"plain", "a,b", "say \"hi\"", " pad", "two\nlines", ""}),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\" pad\",\"two\nlines\",\r\n");
  ASSERT_TRUE(ParseCsv(CsvLine({"a,b", "say \"hi\"", " pad"}), ',', records, error));
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a,b", "say \"hi\"", " pad"}));
}

TEST(StatementFields, Dates) {
  // The day comes first unless a four-digit year leads. Two-digit years fall in either century: 24
  // becomes 2024 and 99 becomes 1999. A time after the date is ignored, and the calendar is
  // checked, so 29/02 passes in 2024 but not in 2023.
  const struct {
    const char* text;
    int year, month, day;  // 0 = refused
  } cases[] = {
      {"16/03/2024", 2024, 3, 16}, {"16/03/24", 2024, 3, 16}, {"6/3/24", 2024, 3, 6},
      {"16.03.2024", 2024, 3, 16}, {"16-03-2024", 2024, 3, 16}, {"2024-03-16", 2024, 3, 16},
      {"01/01/99", 1999, 1, 1},    {"29/02/2024 00:00", 2024, 2, 29},
      {"29/02/2023", 0, 0, 0},     {"32/01/2024", 0, 0, 0}, {"16/13/2024", 0, 0, 0},
      {"2024/3", 0, 0, 0},         {"", 0, 0, 0},           {"16/03/024", 0, 0, 0}, {"a/b/c", 0, 0, 0},
  };
  for (const auto& c : cases) {
    int y = 0, m = 0, d = 0;
    std::string why;
    EXPECT_EQ(ParseStatementDate(c.text, y, m, d, why), c.year != 0) << c.text;
    if (c.year != 0) {
      EXPECT_EQ(y, c.year) << c.text;
      EXPECT_EQ(m, c.month) << c.text;
      EXPECT_EQ(d, c.day) << c.text;
    } else {
      // Even an empty date must come with a reason, unlike an empty amount in the next test.
      EXPECT_FALSE(why.empty()) << c.text;
    }
  }
}

TEST(StatementFields, Amounts) {
  // A minus may lead, trail, be typographic or be written as brackets, so "250.00-" is -250 and
  // "(12.50)" is -12.5. Commas must group by threes: "1,234,567" reads, "1,23" does not. Three
  // decimals or eleven whole digits are refused.
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12.5", true, 12.5},          {"-342.70", true, -342.70},   {"1,234.50", true, 1234.50},
      {"-1,204.35", true, -1204.35}, {"1,234,567", true, 1234567}, {"250.00-", true, -250.0},
      {"(12.50)", true, -12.5},      {"₪ 99.90", true, 99.90},     {"99.90 ₪", true, 99.90},
      {"+5", true, 5},               {"−7.90", true, -7.90},       {".5", true, 0.5},
      {"-0", true, 0.0},             {"12.345", false, 0},         {"1,23", false, 0},
      {"12,3456.00", false, 0},      {"12.3.4", false, 0},         {"abc", false, 0},
      {"12345678901", false, 0},     {"", false, 0},
  };
  for (const auto& c : cases) {
    double value = 0.0;
    std::string why;
    EXPECT_EQ(ParseStatementAmount(c.text, value, why), c.ok) << c.text;
    if (c.ok) {
      // The comparison is exact, so "1,234.50" must give the same double as the literal 1234.50,
      // with no rounding error gathered on the way.
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_FALSE(value == 0.0 && std::signbit(value)) << c.text;  // never a negative zero
    } else {
      // A blank amount fails with an empty reason, which lets a caller tell a missing amount from
      // a malformed one.
      EXPECT_EQ(why.empty(), std::string(c.text).empty()) << c.text;  // only "" has no reason
    }
  }
}

TEST(StatementText, EncodingsFoundOrChosen) {
  // 0xF9 cannot occur in UTF-8, so detection has to settle on Windows-1255 for these bytes.
  const std::string hebrew1255 = "\xF9\xEC\xE5\xED \xA4";  // שלום ₪
  std::string utf8, used, error;
  ASSERT_TRUE(DecodeStatement(hebrew1255, StatementEncoding::Detect, utf8, used, error)) << error;
  EXPECT_EQ(utf8, "שלום ₪");
  EXPECT_EQ(used, "Windows-1255");
  // The three leading bytes are the UTF-8 byte order mark, which must not reach the decoded text.
  ASSERT_TRUE(DecodeStatement("\xEF\xBB\xBFשלום", StatementEncoding::Detect, utf8, used, error));
  EXPECT_EQ(utf8, "שלום");
  EXPECT_EQ(used, "UTF-8");
  // A chosen encoding is binding: the bytes that detection read as Windows-1255 are an error here,
  // with no falling back.
  EXPECT_FALSE(DecodeStatement(hebrew1255, StatementEncoding::Utf8, utf8, used, error));
  EXPECT_EQ(error, "the file is not valid UTF-8 (--encoding windows-1255 reads Windows-1255)");
  EXPECT_FALSE(DecodeStatement("a\nb\xDB", StatementEncoding::Windows1255, utf8, used, error));
  EXPECT_EQ(error, "line 2: byte 0xDB is not a character of Windows-1255");
  // Every Hebrew letter of the code page.
  std::string letters;
  // The range holds 27 codes, the 22 letters and the five final forms.
  for (int b = 0xE0; b <= 0xFA; ++b) letters.push_back(static_cast<char>(b));
  ASSERT_TRUE(DecodeStatement(letters, StatementEncoding::Windows1255, utf8, used, error));
  EXPECT_EQ(utf8, "אבגדהוזחטיךכלםמןנסעףפץצקרשת");
}

TEST(StatementText, PlainForms) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  a   b  ", "a b"},
      {"ח\u05F4ן", "ח\"ן"},               // gershayim
      {"צ\u05F3יק", "צ'יק"},              // geresh
      {"\u201Cx\u201D \u2018y\u2019", "\"x\" 'y'"},
      {"a\u2013b\u2014c\u2212d", "a-b-c-d"},
      {"\u200Fשלום\u200E 12", "שלום 12"},  // direction marks
      {"a\u00A0b\tc", "a b c"},
      {"wait\u2026", "wait..."},
  };
  // The length may change either way: the ellipsis grows into three dots, while direction marks
  // vanish without leaving a blank.
  for (const auto& c : cases) EXPECT_EQ(PlainText(c.in), c.out) << c.in;
}

TEST(ImportRulesFile, FirstMatchWinsAndTheDefault) {
  ImportRules rules;
  std::string error;
  // Consecutive "if" lines share the block that follows, so either shop name gives 17. Order
  // decides between overlapping rules: "דלק 77" fits both the expression and the plain "דלק" and
  // gets 23 from the earlier one. "תחנת דלק" misses the ^ anchor and falls to 24.
  ASSERT_TRUE(ParseImportRules("# comment\n"
                               "if שופרסל\n"
                               "if Rami Levy\n"
                               "  category 17\n"
                               "if /^(פז|דלק) [0-9]+/\n"
                               "  category 23\n"
                               "if דלק\n"
                               "  category 24\n"
                               "if /^העברה/\n"
                               "  skip\n"
                               "category 60\n",
                               rules, error))
      << error;
  const struct {
    const char* description;
    int category;
  } cases[] = {
      {"שופרסל דיל", 17}, {"RAMI LEVY ת\"א", 17}, {"פז 1234", 23}, {"דלק 77", 23},
      {"תחנת דלק", 24},   {"פז", 60},             {"", 60},
      {"העברה לכרטיס", kSkipLine}, {"זיכוי העברה", 60},
  };
  // Plain patterns match anywhere and ignore Latin case, as RAMI LEVY shows. A skip rule comes
  // back as kSkipLine in place of a category.
  for (const auto& c : cases) EXPECT_EQ(CategoryOf(rules, c.description), c.category) << c.description;

  // An "if" left without an action is reported at its own line, while a bad category is reported
  // at the category's line.
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"if\n", "rules line 1: \"if\" needs a text or a /regular expression/"},
      {"if a\n", "rules line 1: the \"if\" has no indented \"category N\" or \"skip\" after it"},
      {"if a\n  category 0\n", "rules line 2: a category is a number from 1 to 100"},
      {"  category 5\n", "rules line 1: an indented \"category\" belongs under an \"if\""},
      {"skip\n", "rules line 1: \"skip\" belongs under an \"if\""},
      {"if /(/\n  category 5\n", "rules line 1: the regular expression /(/ cannot be read"},
      {"when a\n", "rules line 1: expected \"if PATTERN\", an indented \"category N\" or \"skip\", or \"category N\""},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(ParseImportRules(c.text, rules, error)) << c.text;
    // Only the opening of the message is compared, so further detail may follow the expected text.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
  }
}

}  // namespace
