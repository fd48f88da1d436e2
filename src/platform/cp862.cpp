// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 862: byte <-> Unicode tables and run-time conversions.
#include "platform/cp862.h"

namespace cp862 {

namespace {

// The PC shows the control bytes as these glyphs.
constexpr char32_t kControlGlyph[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};

// A constexpr function cannot return a built-in array, so the 256 glyphs travel inside a struct.
struct GlyphTable {
  char32_t glyph[256];
};

// Fills the table in four ranges that together cover each byte once: control glyphs, plain ASCII,
// the house at 127, and kHigh from 128 up. Byte 0x80, for example, takes kHigh[0], which is
// 0x05D0.
constexpr GlyphTable MakeGlyphs() {
  GlyphTable t{};
  for (int b = 0; b < 32; ++b) t.glyph[b] = kControlGlyph[b];
  for (int b = 32; b < 127; ++b) t.glyph[b] = static_cast<char32_t>(b);
  t.glyph[127] = 0x2302;  // house
  for (int b = 128; b < 256; ++b) t.glyph[b] = kHigh[b - 128];
  return t;
}

constexpr GlyphTable kTable = MakeGlyphs();

}  // namespace

// Picks the sequence length from the size of the code point and puts the high bits first. 0x05D0
// takes two bytes: 0x05D0 >> 6 is 0x17, giving 0xD7, and the low six bits 0x10 give 0x90.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Each G8(b) expands to eight neighbouring entries, so the 32 uses must stay in order and in steps
// of 8 for the index to remain the byte value.
const char32_t kGlyph[256] = {
#define G8(b) kTable.glyph[b], kTable.glyph[b + 1], kTable.glyph[b + 2], kTable.glyph[b + 3], \
              kTable.glyph[b + 4], kTable.glyph[b + 5], kTable.glyph[b + 6], kTable.glyph[b + 7]
    G8(0),   G8(8),   G8(16),  G8(24),  G8(32),  G8(40),  G8(48),  G8(56),
    G8(64),  G8(72),  G8(80),  G8(88),  G8(96),  G8(104), G8(112), G8(120),
    G8(128), G8(136), G8(144), G8(152), G8(160), G8(168), G8(176), G8(184),
    G8(192), G8(200), G8(208), G8(216), G8(224), G8(232), G8(240), G8(248),
#undef G8
};

std::string ToUtf8(std::string_view cp862Bytes) {
  std::string out;
  out.reserve(cp862Bytes.size() * 2);
  // char may be signed, so without the cast byte 0x80 would index the table at -128.
  for (char c : cp862Bytes) AppendUtf8(out, kGlyph[static_cast<unsigned char>(c)]);
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // DecodeUtf8 moves i on by at least one byte even when the sequence is malformed, so the loop
    // always ends.
    char32_t cp = DecodeUtf8(utf8.data(), utf8.size(), i);
    int b = cp == 0xFFFFFFFF ? -1 : ByteOf(cp);
    if (b < 0) {
      // The PC glyphs of the control bytes come back as those bytes.
      for (int k = 1; k < 32 && b < 0; ++k)
        if (kControlGlyph[k] == cp) b = k;
      // Byte 0 does not survive a round trip: its glyph is a space, which ByteOf has already
      // mapped to 0x20.
      if (b < 0 && cp == 0x2302) b = 0x7F;
    }
    out.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  return out;
}

}  // namespace cp862
