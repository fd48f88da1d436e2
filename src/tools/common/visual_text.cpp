// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/visual_text.h"

#include <fribidi.h>

#include <cstdio>
#include <vector>

#include "platform/cp862.h"

namespace {

constexpr char32_t kBadSequence = 0xFFFFFFFF;


// Decodes UTF-8 strictly: no overlong forms, no surrogates, nothing past
// U+10FFFF. False on the first bad sequence.
bool DecodeUtf8(std::string_view in, std::u32string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < in.size()) {
    const std::size_t at = i;
    const char32_t cp = cp862::DecodeUtf8(in.data(), in.size(), i);
    if (cp == kBadSequence) return false;
    const std::size_t used = i - at;
    const char32_t least = used == 1 ? 0 : used == 2 ? 0x80 : used == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
  }
  return true;
}

void TrimBlanks(std::u32string& s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == U' ') --end;
  std::size_t begin = 0;
  while (begin < end && s[begin] == U' ') ++begin;
  s = s.substr(begin, end - begin);
}

// The line laid out as a right-to-left paragraph: logical order in, visual
// order out. Applied to a visual line it gives the logical order back, as
// the layout of such a line reverses it and turns the left-to-right runs
// (numbers, Latin words) around again.
std::u32string LayOutRightToLeft(const std::u32string& text) {
  if (text.empty()) return text;
  std::vector<FriBidiChar> in(text.begin(), text.end());
  std::vector<FriBidiChar> out(in.size() + 1, 0);
  FriBidiParType base = FRIBIDI_PAR_RTL;
  if (fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base, out.data(), nullptr,
                      nullptr, nullptr) == 0)
    return text;
  return std::u32string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(in.size()));
}

}  // namespace

std::string LogicalText(std::string_view visualCp862) {
  std::u32string text;
  text.reserve(visualCp862.size());
  for (char c : visualCp862) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Control bytes never belong in a text; they come out as blanks.
    text.push_back(b < 0x20 || b == 0x7F ? U' ' : cp862::kGlyph[b]);
  }
  TrimBlanks(text);
  const std::u32string logical = LayOutRightToLeft(text);
  std::string out;
  out.reserve(logical.size() * 2);
  for (char32_t cp : logical) cp862::AppendUtf8(out, cp);
  return out;
}

VisualText StoredText(std::string_view logicalUtf8) {
  VisualText result;
  std::u32string text;
  if (!DecodeUtf8(logicalUtf8, text)) {
    result.fault = TextFault::NotUtf8;
    return result;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t cp = text[i];
    if (cp < 0x20 || cp == 0x7F || cp862::ByteOf(cp) < 0) {
      result.fault = TextFault::NotInCodePage;
      result.column = static_cast<int>(i + 1);
      result.character = cp;
      return result;
    }
  }
  TrimBlanks(text);
  for (char32_t cp : LayOutRightToLeft(text)) {
    // Mirroring only swaps brackets, which the code page holds both of.
    const int b = cp862::ByteOf(cp);
    result.cp862.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  return result;
}

std::string TextFaultMessage(const VisualText& text) {
  switch (text.fault) {
    case TextFault::None:
      return "";
    case TextFault::NotUtf8:
      return "the text is not valid UTF-8";
    case TextFault::NotInCodePage: {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(text.character));
      std::string shown;
      if (text.character >= 0x20 && text.character != 0x7F) {
        shown = " '";
        cp862::AppendUtf8(shown, text.character);
        shown += "'";
      }
      return std::string("character ") + code + shown + " (column " + std::to_string(text.column) +
             ") is not in code page 862";
    }
  }
  return "";
}

bool IsValidUtf8(std::string_view bytes) {
  std::u32string ignored;
  return DecodeUtf8(bytes, ignored);
}
