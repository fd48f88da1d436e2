// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/import/statement_text.h"

#include <cstdio>

#include "platform/cp862.h"
#include "tools/common/visual_text.h"

namespace {

// Windows-1255, bytes 0x80..0xFF; 0 where the code page has no character.
constexpr char32_t kWindows1255[128] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,            // 80
    0x02C6, 0x2030, 0, 0x2039, 0, 0, 0, 0,                                // 88
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,            // 90
    0x02DC, 0x2122, 0, 0x203A, 0, 0, 0, 0,                                // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6, 0x00A7,       // A0
    0x00A8, 0x00A9, 0x00D7, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,       // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,       // B0
    0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,       // B8
    0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7,       // C0
    0x05B8, 0x05B9, 0x05BA, 0x05BB, 0x05BC, 0x05BD, 0x05BE, 0x05BF,       // C8
    0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3,       // D0
    0x05F4, 0, 0, 0, 0, 0, 0, 0,                                          // D8
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,       // E0
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,       // E8
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,       // F0
    0x05E8, 0x05E9, 0x05EA, 0, 0, 0x200E, 0x200F, 0,                      // F8
};


// Besides the marks of direction this takes in U+FEFF and the soft hyphen U+00AD, which have no
// visible form inside a field either.
bool IsDirectionMark(char32_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0xFEFF || c == 0x00AD;
}

// Maps one character to one character. The ellipsis needs three, so PlainText writes it before
// calling here and the 0 does not reach its output.
char32_t PlainForm(char32_t c) {
  switch (c) {
    case 0x00A0: case 0x2007: case 0x202F: case 0x2009: return U' ';
    case 0x05F3: case 0x2018: case 0x2019: case 0x201A: return U'\'';
    case 0x05F4: case 0x201C: case 0x201D: case 0x201E: return U'"';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: case 0x05BE: return U'-';
    case 0x2026: return 0;  // handled by the caller as "..."
    default: return c;
  }
}

}  // namespace

bool ParseStatementEncoding(const std::string& name, StatementEncoding& encoding) {
  std::string n;
  // Lowers ASCII letters by hand, so the result does not depend on the locale. For an unknown name
  // the caller's encoding keeps its value.
  for (char c : name) n.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  if (n == "auto") encoding = StatementEncoding::Detect;
  else if (n == "utf-8" || n == "utf8") encoding = StatementEncoding::Utf8;
  else if (n == "windows-1255" || n == "cp1255" || n == "1255") encoding = StatementEncoding::Windows1255;
  else return false;
  return true;
}

bool Windows1255ToUtf8(std::string_view bytes, std::string& utf8, size_t& badOffset) {
  utf8.clear();
  // A Hebrew letter takes one byte in Windows-1255 and two in UTF-8. A few signs, such as the
  // euro, take three, and then the string simply grows.
  utf8.reserve(bytes.size() * 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      utf8.push_back(static_cast<char>(b));
      continue;
    }
    const char32_t cp = kWindows1255[b - 0x80];
    // On failure badOffset is the index of the byte in the input, and utf8 holds the text
    // converted before it. On success badOffset is not written.
    if (cp == 0) {
      badOffset = i;
      return false;
    }
    cp862::AppendUtf8(utf8, cp);
  }
  return true;
}

bool DecodeStatement(std::string_view bytes, StatementEncoding encoding, std::string& utf8, std::string& used,
                     std::string& error) {
  const bool bom = bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
  // A byte-order mark settles on UTF-8 even when later bytes are not valid, so such a file is
  // refused below instead of being read as Windows-1255. Plain ASCII counts as UTF-8, and both
  // encodings read it alike.
  if (encoding == StatementEncoding::Detect)
    encoding = bom || IsValidUtf8(bytes) ? StatementEncoding::Utf8 : StatementEncoding::Windows1255;
  if (encoding == StatementEncoding::Utf8) {
    used = "UTF-8";
    if (bom) bytes.remove_prefix(3);
    if (!IsValidUtf8(bytes)) {
      error = "the file is not valid UTF-8 (--encoding windows-1255 reads Windows-1255)";
      return false;
    }
    utf8.assign(bytes);
    return true;
  }
  used = "Windows-1255";
  size_t bad = 0;
  if (!Windows1255ToUtf8(bytes, utf8, bad)) {
    int line = 1;
    for (size_t i = 0; i < bad; ++i)
      if (bytes[i] == '\n') ++line;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[bad]));
    error = "line " + std::to_string(line) + ": byte " + hex + " is not a character of Windows-1255";
    return false;
  }
  return true;
}

std::string PlainText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  // Starting as true makes leading blanks look like the rest of a run. Two blanks, "a", a blank, a
  // no-break space, "b" and a blank come out as "a b": the second of the inner blanks is skipped
  // and the last one is removed after the loop.
  bool blank = true;  // drops blanks at the start and runs of blanks
  while (i < utf8.size()) {
    // Nothing else in the loop advances i, so the loop relies on this call to move it past what it
    // read, also when it returns 0xFFFFFFFF.
    char32_t c = cp862::DecodeUtf8(utf8.data(), utf8.size(), i);
    if (c == 0xFFFFFFFF) continue;
    // Dropped before the blanks are looked at, so a mark between two blanks does not break their
    // run.
    if (IsDirectionMark(c)) continue;
    if (c == U'\t' || c == U'\r' || c == U'\n') c = U' ';
    // Must come before PlainForm, which can return just one character.
    if (c == 0x2026) {
      out += "...";
      blank = false;
      continue;
    }
    c = PlainForm(c);
    if (c == U' ') {
      if (blank) continue;
      blank = true;
    } else {
      blank = false;
    }
    cp862::AppendUtf8(out, c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}
