// SPDX-License-Identifier: GPL-3.0-or-later
// The help file HELP.DOC as the build makes it, and the tool that makes it.
//
// The help viewer finds page n at line 21 * n + 1 and shows lines of at most
// 76 characters as they are stored, so the file must hold whole pages of 21
// CR LF lines of code page 862 text in visual order.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp862.h"
#include "support/tool_run.h"

namespace {

constexpr std::size_t kPageLines = 21;
constexpr std::size_t kWidth = 76;
constexpr std::size_t kPages = 13;  // pages 0..12: the program and its screens

const char* const kHelpDoc = ZORVIK_BUILD_DIR "/help/HELP.DOC";
const char* const kTool = ZORVIK_BUILD_DIR "/help/make_help_doc";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits at CR LF. Sets ok to false if a CR or LF stands anywhere else or the
// last line is not ended.
std::vector<std::string> SplitCrLf(const std::string& bytes, bool& ok) {
  std::vector<std::string> lines;
  ok = true;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ok = false;
      lines.push_back(bytes.substr(start));
      break;
    }
    std::string line = bytes.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string::npos) ok = false;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

bool IsTextByte(unsigned char b) {
  return (b >= 0x20 && b <= 0x7E) || (b >= 0x80 && b <= 0x9A);  // ASCII, Hebrew letters
}

class HelpDocFile : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = ReadAll(kHelpDoc);
    ASSERT_FALSE(bytes_.empty()) << kHelpDoc << " is missing or empty";
    lines_ = SplitCrLf(bytes_, crLfOnly_);
  }
  const std::string& Line(std::size_t page, std::size_t lineOfPage) const {
    return lines_[page * kPageLines + lineOfPage - 1];
  }
  std::string bytes_;
  std::vector<std::string> lines_;
  bool crLfOnly_ = false;
};

TEST_F(HelpDocFile, IsWholePagesOfCrLfLines) {
  EXPECT_TRUE(crLfOnly_) << "every line must end with CR LF, and no CR or LF may stand alone";
  EXPECT_EQ(lines_.size() % kPageLines, 0u) << lines_.size() << " lines";
  EXPECT_GE(lines_.size(), kPages * kPageLines);
}

TEST_F(HelpDocFile, LinesFitTheWindowAndHoldOnlyCodePage862Text) {
  ASSERT_EQ(lines_.size() % kPageLines, 0u);
  const std::string rule(kWidth, '\xC4');  // ─, the separator line the viewer skips
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    const std::size_t lineOfPage = i % kPageLines + 1;
    EXPECT_LE(line.size(), kWidth) << "line " << i + 1;
    if (lineOfPage == kPageLines) {
      EXPECT_EQ(line, rule) << "line " << i + 1;
      continue;
    }
    for (unsigned char b : line)
      ASSERT_TRUE(IsTextByte(b)) << "line " << i + 1 << " holds byte " << int(b);
    // Text lines read from the window's right edge, as Hebrew does (an
    // indented line keeps its indent there).
    if (lineOfPage > 1 && !line.empty()) {
      EXPECT_EQ(line.size(), kWidth) << "line " << i + 1 << " is not right-aligned";
    }
  }
}

// Each screen opens its own page; the title must be the one of that screen,
// its Hebrew stored letter-reversed as the viewer writes it left to right.
TEST_F(HelpDocFile, EachScreenFindsItsPageInVisualOrder) {
  ASSERT_GE(lines_.size(), kPages * kPageLines);
  struct Case {
    std::size_t page;
    std::string_view titleText;  // visual order
  };
  const Case cases[] = {
      {0, "תיבה תונובשח לוהינ - ZORVIK"_cp},
      {1, "יוביגו דדמל הדמצה"_cp},
      {2, "ישארה טירפתה"_cp},
      {3, "תויפסכה תועונתה תמישר"_cp},
      {4, "םימוכיסה טירפת"_cp},
      {5, "תוכייש יפל תוחוד"_cp},
      {6, "ישדוחה דדמה תמישר"_cp},
      {7, "תויוכיישה תמישר"_cp},
      {8, "הרתי ןוכדע"_cp},
      {9, "הנכות תקוזחת"_cp},
      {10, "תויוחד תועונת"_cp},
      {11, "עבק תוארוה"_cp},
      {12, "םיפרג"_cp},
  };
  for (const Case& c : cases) {
    const std::string& title = Line(c.page, 1);
    EXPECT_NE(title.find(c.titleText), std::string::npos) << "page " << c.page;
    // Centred in the window's width, as the viewer centres a title.
    const std::size_t first = title.find_first_not_of(' ');
    const std::size_t last = title.find_last_not_of(' ');
    ASSERT_NE(first, std::string::npos) << "page " << c.page << " has no title";
    const std::size_t before = first, after = title.size() - 1 - last;
    EXPECT_TRUE(before == after || before == after + 1) << "page " << c.page;
  }
}

// A month-and-year field closes by itself on its last digit. An ENTER typed
// after it reaches the screen beneath: the summary menu then opens the table
// under its bar, the transaction list moves on a cell. The pages of the two
// screens that ask for a month must say so and never ask for that ENTER.
TEST_F(HelpDocFile, MonthFieldsAreExplainedAsClosingOnTheirLastDigit) {
  ASSERT_GE(lines_.size(), kPages * kPageLines);
  const std::string_view monthAndYear = "הנשו שדוח"_cp;      // "month and year"
  const std::string_view pressEnter = "וצחלו"_cp;           // "and press"
  const std::string_view lastDigit = "הנורחאה הרפסה"_cp;  // "the last digit"
  for (std::size_t page : {3u, 4u}) {
    bool explained = false;
    for (std::size_t l = 2; l < kPageLines; ++l) {
      const std::string& line = Line(page, l);
      if (line.find(lastDigit) != std::string::npos) explained = true;
      if (line.find(monthAndYear) != std::string::npos) {
        EXPECT_EQ(line.find(pressEnter), std::string::npos) << "page " << page << " line " << l;
      }
    }
    EXPECT_TRUE(explained) << "page " << page << " does not say the field closes on its last digit";
  }
}

TEST_F(HelpDocFile, EveryScreenPageExplainsItsKeys) {
  ASSERT_GE(lines_.size(), kPages * kPageLines);
  for (std::size_t page = 2; page < kPages; ++page) {
    std::size_t textLines = 0;
    bool mentionsEsc = false;
    for (std::size_t l = 2; l < kPageLines; ++l) {
      const std::string& line = Line(page, l);
      if (!line.empty()) ++textLines;
      if (line.find("ESC") != std::string::npos) mentionsEsc = true;
    }
    EXPECT_GE(textLines, 8u) << "page " << page;
    EXPECT_TRUE(mentionsEsc) << "page " << page << " does not say how to leave";
  }
}

// The tool that turns the readable source into HELP.DOC.
class HelpDocTool : public ToolRunTest {
 protected:
  void SetUp() override {
    ToolRunTest::SetUp();
    source_ = dir_ + "/pages.txt";
    output_ = dir_ + "/HELP.DOC";
  }
  // Runs the tool on text; returns its exit status, its messages in messages.
  int Run(const std::string& text, std::string& messages) {
    WriteText(source_, text);
    return RunCommand(std::string("'") + kTool + "' '" + source_ + "' '" + output_ + "'", messages);
  }
  std::string source_, output_;
};

TEST_F(HelpDocTool, LaysOutLinesRightToLeftWithMirroredBrackets) {
  std::string messages;
  ASSERT_EQ(Run("# comment\n@page 0\nTitle שלום\n(כן) ABC 12\n\n@page 1\nב\n", messages), 0)
      << messages;
  bool ok = false;
  const std::vector<std::string> lines = SplitCrLf(ReadAll(output_), ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(lines.size(), 2 * kPageLines);
  const std::string_view title = "םולש Title"_cp;  // 10 characters, 66 spare
  EXPECT_EQ(lines[0], std::string(33, ' ') + std::string(title) + std::string(33, ' '));
  EXPECT_EQ(lines[1], std::string(65, ' ') + std::string("ABC 12 (ןכ)"_cp));
  for (std::size_t i = 2; i < 20; ++i) EXPECT_EQ(lines[i], "") << "line " << i + 1;
  EXPECT_EQ(lines[20], std::string(kWidth, '\xC4'));
  EXPECT_EQ(lines[21], std::string(38, ' ') + std::string("ב"_cp) + std::string(37, ' '));
}

TEST_F(HelpDocTool, RefusesSourceTheViewerCannotShow) {
  struct Case {
    const char* what;
    std::string text;
    const char* where;  // the line the message must name
  };
  std::string tooManyLines = "@page 0\nT\n";
  for (int i = 0; i < 20; ++i) tooManyLines += "שורה\n";
  const Case cases[] = {
      {"a character code page 862 lacks", "@page 0\nכותרת\nמחיר 5\u20AC\n", ":3:"},
      {"Hebrew vowel points", "@page 0\nכותרת\nש\u05B8לום\n", ":3:"},
      {"a tab", "@page 0\nכותרת\nא\tב\n", ":3:"},
      {"a line wider than the window", "@page 0\nT\n" + std::string(77, 'x') + "\n", ":3:"},
      {"more text lines than a page shows", tooManyLines, ":22:"},
      {"pages out of order", "@page 0\nT\n@page 2\nT\n", ":3:"},
      {"text before the first page", "hello\n@page 0\nT\n", ":1:"},
      {"a page without a title", "@page 0\n\n", ":2:"},
      {"malformed UTF-8", "@page 0\nT\n\xD7\n", ":3:"},
  };
  for (const Case& c : cases) {
    std::string messages;
    EXPECT_NE(Run(c.text, messages), 0) << c.what;
    EXPECT_NE(messages.find(c.where), std::string::npos) << c.what << ": " << messages;
    EXPECT_NE(messages.find("error"), std::string::npos) << c.what << ": " << messages;
    EXPECT_FALSE(std::filesystem::exists(output_)) << c.what << " left a help file behind";
  }
}

}  // namespace
