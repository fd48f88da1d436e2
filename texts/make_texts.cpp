// SPDX-License-Identifier: GPL-3.0-or-later
// make_texts: turns a table of screen texts, written in reading (logical)
// order, into a C++ header of their stored bytes: code page 862, visual order.
//
//     make_texts TABLE NAME OUTPUT
//
// The table is UTF-8 text:
//
//     # a comment line; blank lines are skipped
//     [standing_screen]                     a section: the file that shows them
//     kTitle "הוראות קבע"                   a text, laid out right to left
//     kLabel ltr "║ גרסה ZORVIK "           laid out as a left-to-right line
//     kAsk "האם להמשיך (כ/ל)"              a text stored otherwise than FriBidi
//         visual "(ל/כ) ךישמהל םאה"         lays it out: its stored form
//
// Inside the quotes, \" stands for a quotation mark and \\ for a backslash.
// A text is laid out by GNU FriBidi as one line (paragraph) of the given
// direction: the visual order in which the screen writes it from left to
// right, brackets mirrored. A text whose stored form FriBidi does not
// reproduce carries that form on the line after it ("visual"); it must hold
// the same characters (a bracket may stand mirrored), and a visual form that
// FriBidi would make anyway is refused, so that every such form in a table is
// one that is needed.
//
// The header (OUTPUT) holds, in namespace texts::<section>, one
//     inline constexpr std::string_view kTitle
// a text, and texts::k<Name>Table, every text with its section and name, for
// the test that holds them against the bytes they replaced. The program needs
// no FriBidi when it runs: its texts are bytes by then.

#include <fribidi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "layout_tool.h"
#include "platform/cp862.h"

namespace {

using layout_tool::Fail;

struct Text {
  int line = 0;
  std::string section;
  std::string name;
  bool leftToRight = false;
  std::string logical;  // UTF-8, as written in the table
  std::string visual;   // UTF-8, the explicit stored form; empty when none
  bool hasVisual = false;
  std::string bytes;    // code page 862, visual order
};

bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

void SkipBlanks(const std::string& s, std::size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
}

std::string Word(const std::string& s, std::size_t& i) {
  const std::size_t start = i;
  while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '"') ++i;
  return s.substr(start, i - start);
}

// Reads "..." from s[i]; returns false when the quotes are not closed or
// something follows them.
bool Quoted(const std::string& s, std::size_t& i, std::string& out) {
  out.clear();
  if (i >= s.size() || s[i] != '"') return false;
  ++i;
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '"' && s[i + 1] != '\\')) return false;
      ++i;
    }
    out.push_back(s[i++]);
  }
  if (i >= s.size()) return false;
  ++i;
  SkipBlanks(s, i);
  return i == s.size();
}

// The code page 862 bytes of a text; false, with the character, when the
// code page lacks one.
bool ToBytes(const std::u32string& text, std::string& bytes, char32_t& missing) {
  bytes.clear();
  for (char32_t c : text) {
    const int b = (c < 0x20 || c == 0x7F) ? -1 : cp862::ByteOf(c);
    if (b < 0) {
      missing = c;
      return false;
    }
    bytes.push_back(static_cast<char>(b));
  }
  return true;
}

// The characters of a text, each bracket taken as its left form, sorted: two
// texts that are one another's reordering have the same.
std::u32string Characters(const std::u32string& text) {
  std::u32string out;
  for (char32_t c : text) {
    FriBidiChar mirror = 0;
    if (fribidi_get_mirror_char(c, &mirror) && mirror < c) c = mirror;
    out.push_back(c);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool Parse(const std::string& path, const std::string& source, std::vector<Text>& texts) {
  std::istringstream in(source);
  std::string raw;
  int number = 0;
  std::string section;
  std::map<std::string, int> seen;  // section + name -> line
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::size_t i = 0;
    SkipBlanks(raw, i);
    if (i == raw.size() || raw[i] == '#') continue;
    if (raw[i] == '[') {
      const std::size_t end = raw.find(']', i);
      section = end == std::string::npos ? "" : raw.substr(i + 1, end - i - 1);
      if (!IsIdentifier(section) || raw.find_first_not_of(" \t", end + 1) != std::string::npos)
        return Fail(path, number, "a section is written [name], name a C++ identifier");
      continue;
    }
    const bool indented = i > 0;
    std::string word = Word(raw, i);
    if (indented) {
      if (word != "visual")
        return Fail(path, number, "an indented line gives a stored form: visual \"...\"");
      if (texts.empty() || texts.back().line != number - 1 || texts.back().hasVisual)
        return Fail(path, number, "a stored form follows the text it belongs to");
      SkipBlanks(raw, i);
      if (!Quoted(raw, i, texts.back().visual))
        return Fail(path, number, "the stored form is written in quotes: visual \"...\"");
      texts.back().hasVisual = true;
      texts.back().line = number;  // its messages point here from now on
      continue;
    }
    if (section.empty()) return Fail(path, number, "a text before the first [section]");
    Text text;
    text.line = number;
    text.section = section;
    text.name = word;
    if (!IsIdentifier(word)) return Fail(path, number, "a text starts with its name, a C++ identifier");
    SkipBlanks(raw, i);
    if (raw.compare(i, 3, "ltr") == 0) {
      text.leftToRight = true;
      i += 3;
      SkipBlanks(raw, i);
    }
    if (!Quoted(raw, i, text.logical))
      return Fail(path, number, "the text is written in quotes after its name: kName \"...\"");
    const std::string key = section + "::" + text.name;
    if (seen.count(key))
      return Fail(path, number, key + " is named already on line " + std::to_string(seen[key]));
    seen[key] = number;
    texts.push_back(text);
  }
  return true;
}

bool LayOutAll(const std::string& path, std::vector<Text>& texts) {
  for (Text& text : texts) {
    std::u32string logical;
    std::u32string visual;
    if (!layout_tool::DecodeUtf8(text.logical, logical) ||
        (text.hasVisual && !layout_tool::DecodeUtf8(text.visual, visual)))
      return Fail(path, text.line, "the line is not valid UTF-8");
    std::u32string laidOut;
    if (!layout_tool::LayOut(logical, text.leftToRight, laidOut) || laidOut.size() != logical.size())
      return Fail(path, text.line, text.name + " could not be laid out");
    if (text.hasVisual) {
      if (Characters(visual) != Characters(logical))
        return Fail(path, text.line,
                    "the stored form of " + text.name +
                        " does not hold the same characters as its text");
      if (visual == laidOut)
        return Fail(path, text.line,
                    "FriBidi lays " + text.name + " out as its stored form: drop the visual line");
    } else {
      visual = laidOut;
    }
    char32_t missing = 0;
    if (!ToBytes(visual, text.bytes, missing))
      return Fail(path, text.line,
                  text.name + " holds " + layout_tool::CodePointName(missing) +
                      ", which code page 862 text cannot carry");
  }
  return true;
}

// A C++ string literal of the bytes: printable ASCII as it is, the rest in
// octal (three digits, so that no following digit joins the escape).
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out += buffer;
    }
  }
  return out + "\"";
}

std::string Header(const std::string& table, const std::string& name, const std::vector<Text>& texts) {
  std::string tableName = name;
  tableName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(tableName[0])));
  std::ostringstream out;
  out << "// Generated by make_texts from " << table << ": edit the table, not this file.\n"
      << "// Each text is given in reading order; its bytes are code page 862 in visual order.\n"
      << "#pragma once\n\n#include <string_view>\n\nnamespace texts {\n\n"
      << "#ifndef ZORVIK_TEXT_ENTRY\n#define ZORVIK_TEXT_ENTRY\n"
      << "struct TextEntry {\n  std::string_view section;\n  std::string_view name;\n"
      << "  std::string_view bytes;\n};\n#endif\n";
  std::string section;
  for (const Text& text : texts) {
    if (text.section != section) {
      if (!section.empty()) out << "\n}  // namespace " << section << "\n";
      section = text.section;
      out << "\nnamespace " << section << " {\n\n";
    }
    out << "// \"" << text.logical << "\"\n"
        << "inline constexpr std::string_view " << text.name << "(" << Literal(text.bytes) << ", "
        << text.bytes.size() << ");\n";
  }
  if (!section.empty()) out << "\n}  // namespace " << section << "\n";
  out << "\ninline constexpr TextEntry k" << tableName << "Table[] = {\n";
  for (const Text& text : texts)
    out << "    {\"" << text.section << "\", \"" << text.name << "\", " << text.section
        << "::" << text.name << "},\n";
  if (texts.empty()) out << "    {\"\", \"\", \"\"},\n";
  out << "};\n\n}  // namespace texts\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || !IsIdentifier(argv[2])) {
    std::fprintf(stderr, "usage: make_texts TABLE NAME OUTPUT\n");
    return 2;
  }
  const std::string table = argv[1];
  std::string source;
  std::vector<Text> texts;
  if (!layout_tool::ReadWholeFile(table, "the text table", source)) return 1;
  if (!Parse(table, source, texts)) return 1;
  if (!LayOutAll(table, texts)) return 1;
  std::string shownPath = table;
  const std::size_t slash = shownPath.rfind('/');
  if (slash != std::string::npos) {
    const std::size_t before = shownPath.rfind('/', slash - 1);
    shownPath = shownPath.substr(before == std::string::npos ? 0 : before + 1);
  }
  if (!layout_tool::WriteReplacing(argv[3], "the header", Header(shownPath, argv[2], texts))) return 1;
  return 0;
}
