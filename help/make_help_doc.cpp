// SPDX-License-Identifier: GPL-3.0-or-later
// make_help_doc: builds HELP.DOC, the program's help file, from its readable
// source.
//
//     make_help_doc SOURCE OUTPUT
//
// The source is UTF-8 text in reading (logical) order:
//
//     # a comment line
//     @page 0
//     Title of page 0
//     first line of text
//     ...
//     @page 1
//     ...
//
// Pages are numbered from 0 in order. The line after "@page N" is the page's
// title; the lines after it (at most 19, trailing blank lines dropped) are its
// text. A line may hold ASCII and Hebrew letters only, at most 76 characters.
//
// HELP.DOC is what the help viewer reads: code page 862, lines ended by
// CR LF, pages of exactly 21 lines. Each line is stored in visual order (the
// order in which the viewer writes it left to right), as GNU FriBidi lays out
// a right-to-left line. Line 1 of a page is the title, centred in 76 columns;
// lines 2 to 20 are the text, right-aligned in 76 columns so that it reads
// from the window's right edge; line 21, which the viewer does not show,
// holds a rule that separates the pages when the file is printed.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "layout_tool.h"

namespace {

using layout_tool::CodePointName;
using layout_tool::DecodeUtf8;
using layout_tool::Fail;

constexpr int kPageLines = 21;  // lines of a page in HELP.DOC
constexpr int kTextLines = 19;  // text lines of a page (lines 2 to 20)
constexpr int kWidth = 76;      // columns the viewer shows of a line
constexpr unsigned char kRuleByte = 0xC4;  // ─ in code page 862

struct SourceLine {
  int number = 0;       // line number in the source, for messages
  std::u32string text;  // logical order, trailing blanks removed
};

struct Page {
  int markerLine = 0;
  SourceLine title;
  std::vector<SourceLine> text;
};

bool IsHebrewLetter(char32_t c) { return c >= 0x05D0 && c <= 0x05EA; }
bool IsPrintableAscii(char32_t c) { return c >= 0x20 && c <= 0x7E; }

// Code page 862 byte of an accepted character.
unsigned char Cp862Byte(char32_t c) {
  if (IsHebrewLetter(c)) return static_cast<unsigned char>(0x80 + (c - 0x05D0));
  return static_cast<unsigned char>(c);
}

// Checks that a line holds only characters the help file can carry.
bool CheckCharacters(const std::string& path, const SourceLine& line) {
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    const char32_t c = line.text[i];
    if (IsHebrewLetter(c) || IsPrintableAscii(c)) continue;
    return Fail(path, line.number,
                "character " + CodePointName(c) + " at column " + std::to_string(i + 1) +
                    " cannot be written to the help file (code page 862 text takes "
                    "Hebrew letters and printable ASCII only)");
  }
  return true;
}

void TrimRight(std::u32string& s) {
  while (!s.empty() && s.back() == U' ') s.pop_back();
}

void TrimLeft(std::u32string& s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == U' ') ++n;
  s.erase(0, n);
}

std::string ToCp862(const std::u32string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char32_t c : text) bytes.push_back(static_cast<char>(Cp862Byte(c)));
  return bytes;
}

// "@page N": returns N, or -1 when the line is not a well-formed marker.
int PageMarkerNumber(const std::u32string& line) {
  const std::u32string prefix = U"@page ";
  if (line.compare(0, prefix.size(), prefix) != 0) return -1;
  std::u32string rest = line.substr(prefix.size());
  TrimLeft(rest);
  if (rest.empty() || rest.size() > 4) return -1;
  int n = 0;
  for (char32_t c : rest) {
    if (c < U'0' || c > U'9') return -1;
    n = n * 10 + static_cast<int>(c - U'0');
  }
  return n;
}

bool IsMarker(const std::u32string& line) { return line.rfind(U"@", 0) == 0; }

bool ParseSource(const std::string& path, const std::string& source, std::vector<Page>& pages) {
  std::istringstream in(source);
  std::string raw;
  int number = 0;
  bool expectTitle = false;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    SourceLine line;
    line.number = number;
    if (!DecodeUtf8(raw, line.text)) return Fail(path, number, "the line is not valid UTF-8");
    if (!line.text.empty() && line.text[0] == U'#') continue;
    TrimRight(line.text);

    if (IsMarker(line.text)) {
      const int n = PageMarkerNumber(line.text);
      if (n < 0) return Fail(path, number, "a page starts with \"@page N\", N its number");
      if (n != static_cast<int>(pages.size()))
        return Fail(path, number,
                    "page " + std::to_string(n) + " found where page " +
                        std::to_string(pages.size()) + " comes next (pages go 0, 1, 2, ...)");
      if (expectTitle) return Fail(path, number, "the page before has no title");
      pages.push_back(Page{});
      pages.back().markerLine = number;
      expectTitle = true;
      continue;
    }
    if (pages.empty()) {
      if (line.text.empty()) continue;
      return Fail(path, number, "text before the first \"@page 0\"");
    }
    if (!CheckCharacters(path, line)) return false;
    if (line.text.size() > static_cast<std::size_t>(kWidth))
      return Fail(path, number,
                  "the line has " + std::to_string(line.text.size()) +
                      " characters; the help window shows " + std::to_string(kWidth));
    if (expectTitle) {
      TrimLeft(line.text);
      if (line.text.empty()) return Fail(path, number, "the page title is empty");
      pages.back().title = line;
      expectTitle = false;
      continue;
    }
    pages.back().text.push_back(line);
  }
  if (expectTitle) return Fail(path, number, "the last page has no title");
  if (pages.empty()) return Fail(path, 0, "the source holds no page");

  for (Page& page : pages) {
    while (!page.text.empty() && page.text.back().text.empty()) page.text.pop_back();
    if (page.text.size() > static_cast<std::size_t>(kTextLines))
      return Fail(path, page.text[kTextLines].number,
                  "page starting at line " + std::to_string(page.markerLine) + " has " +
                      std::to_string(page.text.size()) + " text lines; a page shows " +
                      std::to_string(kTextLines));
  }
  return true;
}

bool BuildHelpDoc(const std::string& path, const std::vector<Page>& pages, std::string& doc) {
  const std::string kLineEnd = "\r\n";
  doc.clear();
  std::u32string visual;
  for (const Page& page : pages) {
    if (!layout_tool::LayOut(page.title.text, false, visual))
      return Fail(path, page.title.number, "the line could not be laid out");
    const std::size_t spare = kWidth - visual.size();
    const std::size_t left = (spare + 1) / 2;  // as the viewer centres: halves to the right
    doc += std::string(left, ' ') + ToCp862(visual) + std::string(spare - left, ' ') + kLineEnd;

    for (int i = 0; i < kTextLines; ++i) {
      if (i < static_cast<int>(page.text.size()) && !page.text[i].text.empty()) {
        if (!layout_tool::LayOut(page.text[i].text, false, visual))
          return Fail(path, page.text[i].number, "the line could not be laid out");
        doc += std::string(kWidth - visual.size(), ' ') + ToCp862(visual);
      }
      doc += kLineEnd;
    }
    doc += std::string(kWidth, static_cast<char>(kRuleByte)) + kLineEnd;
  }
  static_assert(kTextLines + 2 == kPageLines);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_help_doc SOURCE OUTPUT\n");
    return 2;
  }
  const std::string sourcePath = argv[1];
  const std::string outputPath = argv[2];
  std::string source;
  std::vector<Page> pages;
  std::string doc;
  if (!layout_tool::ReadWholeFile(sourcePath, "the help source", source)) return 1;
  if (!ParseSource(sourcePath, source, pages)) return 1;
  if (!BuildHelpDoc(sourcePath, pages, doc)) return 1;
  if (!layout_tool::WriteReplacing(outputPath, "the help file", doc)) return 1;
  return 0;
}
