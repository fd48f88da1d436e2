// SPDX-License-Identifier: GPL-3.0-or-later
// The screen texts made at build time from the tables in texts/: every one
// holds, byte for byte, what the program showed when the texts were written
// in their stored (visual) order in the code (stored_texts.tsv, captured
// from those sources by scripts/capture-text-bytes.py); and the tool that
// makes them lays a text out, takes a stored form given beside it, and
// refuses a table it cannot carry.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp862.h"
#include "support/tool_run.h"
#include "texts/amounts_texts.h"
#include "texts/app_texts.h"
#include "texts/chart_texts.h"
#include "texts/launcher_texts.h"
#include "texts/platform_texts.h"
#include "texts/screen_texts.h"
#include "texts/store_texts.h"

namespace {

// Checks the built-in screen texts and the tool that makes them. The first test gathers the
// compiled tables into one map keyed by section and name, reads the reference file into a second,
// and compares the two in both directions. The other tests write small tables to a temporary
// folder, run the tool on them, and look at the header it wrote or the message it refused with.
// Reference bytes come out of hex digits and header bytes out of octal escapes, so both end as
// plain strings that can be compared.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes two digits at a time: "80414" gives 0x80 and 0x41, and the odd last digit is dropped. A
// pair such as "zz" makes std::stoi throw.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// section::name -> stored bytes, from the reference file.
std::map<std::string, std::string> StoredTexts() {
  std::map<std::string, std::string> stored;
  std::istringstream in(ReadAll(ZORVIK_SOURCE_DIR "/tests/texts/stored_texts.tsv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string section, name, hex;
    std::getline(fields, section, '\t');
    std::getline(fields, name, '\t');
    std::getline(fields, hex, '\t');
    stored[section + "::" + name] = FromHex(hex);
  }
  return stored;
}

template <std::size_t N>
void Collect(const texts::TextEntry (&table)[N], std::map<std::string, std::string>& made,
             std::vector<std::string>& twice) {
  for (const texts::TextEntry& entry : table) {
    const std::string key = std::string(entry.section) + "::" + std::string(entry.name);
    // emplace leaves an entry that is already there, so the first table's bytes stay and the
    // repeated key is reported.
    if (!made.emplace(key, std::string(entry.bytes)).second) twice.push_back(key);
  }
}

TEST(TextTables, EveryTextHoldsTheBytesItReplaced) {
  const std::map<std::string, std::string> stored = StoredTexts();
  // ReadAll gives an empty string for a file that does not open; without this floor the first loop
  // below would then compare nothing.
  ASSERT_GT(stored.size(), 300u);
  std::map<std::string, std::string> made;
  std::vector<std::string> twice;
  Collect(texts::kPlatformTable, made, twice);
  Collect(texts::kAmountsTable, made, twice);
  Collect(texts::kStoreTable, made, twice);
  Collect(texts::kScreenTable, made, twice);
  Collect(texts::kAppTable, made, twice);
  Collect(texts::kLauncherTable, made, twice);
  Collect(texts::kChartTable, made, twice);
  // gtest evaluates the streamed part only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(twice.empty()) << "named in two tables: " << twice.front();

  for (const auto& [key, bytes] : stored) {
    const auto found = made.find(key);
    if (found == made.end()) {
      ADD_FAILURE() << key << " is in no table";
      continue;
    }
    EXPECT_EQ(found->second, bytes) << key << " is laid out as \"" << cp862::ToUtf8(found->second)
                                    << "\"; it was stored as \"" << cp862::ToUtf8(bytes) << "\"";
  }
  for (const auto& [key, bytes] : made)
    EXPECT_TRUE(stored.count(key))
        << key << " has no stored form in tests/texts/stored_texts.tsv: add the bytes it is to "
                  "show there (\"" << cp862::ToUtf8(bytes) << "\")";
}

// The bytes of text `name` in a header make_texts wrote: the octal escapes
// of its literal read back.
std::string BytesIn(const std::string& header, const std::string& name) {
  // The leading space and the opening bracket make the match a whole name: a search for kRight
  // does not stop at kTopRight.
  const std::string start = " " + name + "(\"";
  std::size_t i = header.find(start);
  if (i == std::string::npos) return "<missing>";
  i += start.size();
  std::string bytes;
  while (i < header.size() && header[i] != '"') {
    // An octal escape is taken as a backslash and exactly three digits, so \200 becomes the byte
    // 0x80 and i moves on by four.
    if (header[i] == '\\' && header[i + 1] >= '0' && header[i + 1] <= '7') {
      bytes.push_back(static_cast<char>(std::stoi(header.substr(i + 1, 3), nullptr, 8)));
      i += 4;
    } else {
      // For other escapes only the backslash is dropped. The character after it is kept, so an
      // escaped quote does not end the loop.
      if (header[i] == '\\') ++i;
      bytes.push_back(header[i++]);
    }
  }
  return bytes;
}

class TextTool : public ToolRunTest {
 protected:
  void SetUp() override {
    ToolRunTest::SetUp();
    table_ = dir_ + "/sample.txt";
    header_ = dir_ + "/sample_texts.h";
  }
  // Runs the tool on a table; returns its exit status, its messages in messages.
  int Run(const std::string& table, std::string& messages) {
    WriteText(table_, table);
    return RunCommand(std::string("'") + MAKE_TEXTS_BIN + "' '" + table_ + "' sample '" + header_ + "'", messages);
  }
  std::string table_, header_;
};

TEST_F(TextTool, LaysOutTextsAndTakesTheStoredFormGivenBesideOne) {
  std::string messages;
  ASSERT_EQ(Run("# sample\n"
                "[first]\n"
                "kRight  \"F1 - עזרה (כ/ל) \"\n"
                "kLeft   ltr \"ZORVIK גרסה:\"\n"
                "kQuote  \"אמר \\\"שלום\\\"\"\n"
                "\n"
                "[second]\n"
                "kRight  \"האם להמשיך (כ/ל)\"\n"
                "        visual \")ל/כ( ךישמהל םאה\"\n",
                messages),
            0)
      << messages;
  const std::string header = ReadAll(header_);
  EXPECT_EQ(BytesIn(header, "kRight"), " (ל/כ) הרזע - F1"_cp);  // brackets mirrored
  EXPECT_EQ(BytesIn(header, "kLeft"), "ZORVIK הסרג:"_cp);
  EXPECT_EQ(BytesIn(header, "kQuote"), "\"םולש\" רמא"_cp);
  // Both sections have a kRight and BytesIn returns the first it finds, so the search for the
  // second starts at its namespace.
  const std::size_t second = header.find("namespace second");
  ASSERT_NE(second, std::string::npos);
  // The brackets stand as the table gave them. Laid out from the text they would be mirrored, as
  // in the first kRight, so this shows that the stored form was taken.
  EXPECT_EQ(BytesIn(header.substr(second), "kRight"), ")ל/כ( ךישמהל םאה"_cp);
  EXPECT_NE(header.find("{\"second\", \"kRight\", second::kRight}"), std::string::npos);
}

TEST_F(TextTool, RefusesWhatItCannotCarry) {
  struct Case {
    const char* what;
    std::string table;
    const char* message;  // part of the message it must give
  };
  const Case cases[] = {
      {"a stored form FriBidi makes anyway", "[s]\nkA \"כן (ל)\"\n  visual \"(ל) ןכ\"\n",
       "sample.txt:3: error: FriBidi lays kA out as its stored form"},
      {"a stored form of other characters", "[s]\nkA \"כן\"\n  visual \"ןכ!\"\n",
       "sample.txt:3: error: the stored form of kA does not hold the same characters"},
      {"a character code page 862 lacks", "[s]\nkA \"מחיר €\"\n", "U+20AC"},
      {"a control character", "[s]\nkA \"א\tב\"\n", "U+0009"},
      {"a name given twice", "[s]\nkA \"א\"\nkA \"ב\"\n", "sample.txt:3: error: s::kA is named"},
      {"a text before any section", "kA \"א\"\n", "sample.txt:1: error: a text before"},
      {"quotes left open", "[s]\nkA \"א\n", "sample.txt:2: error: the text is written in quotes"},
      {"a stored form on its own", "[s]\n  visual \"א\"\n", "sample.txt:2: error: a stored form"},
      {"bytes that are not UTF-8", "[s]\nkA \"\xD7\"\n", "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rounds share one header path, so a file left from an earlier round must go before the
    // last check can speak for this run.
    std::filesystem::remove(header_);
    std::string messages;
    EXPECT_EQ(Run(c.table, messages), 1);
    EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    EXPECT_FALSE(std::filesystem::exists(header_));
  }
}

}  // namespace
