// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 862 text: the byte encoding of every screen text, file text and
// printer line of the program. Hebrew is kept in visual order.
//
// Texts without Hebrew (box lines, key names) are written in the source as
// UTF-8, exactly as they appear on the screen, and turned into CP862 bytes at
// compile time:
//
//     constexpr std::string_view kRule = "──────"_cp;
//
// A character that CP862 lacks makes the program fail to compile. Hebrew
// texts are written in reading order in the tables of texts/ and laid out
// into CP862 bytes at build time (texts/make_texts.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp862 {

// Unicode code point of each CP862 byte as the PC shows it on screen
// (bytes below 0x20 and 0x7F are the PC's glyphs; byte 0 is a blank).
extern const char32_t kGlyph[256];

// The Unicode code points of bytes 0x80..0xFF, usable at compile time.
inline constexpr char32_t kHigh[128] = {
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,  // 80
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF,  // 88
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7,  // 90
    0x05E8, 0x05E9, 0x05EA, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// CP862 byte of a code point, or -1 when the code page lacks it. ASCII maps to
// itself; the PC glyphs of the control bytes are not accepted in texts.
constexpr int ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

// Decodes one UTF-8 sequence starting at s[i]; advances i. Returns
// 0xFFFFFFFF for a malformed sequence.
constexpr char32_t DecodeUtf8(const char* s, std::size_t n, std::size_t& i) {
  const char32_t kBad = 0xFFFFFFFF;
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
  else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
  else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
  else return kBad;
  for (int k = 0; k < extra; ++k) {
    if (i >= n) return kBad;
    unsigned char d = static_cast<unsigned char>(s[i++]);
    if ((d & 0xC0) != 0x80) return kBad;
    cp = (cp << 6) | (d & 0x3F);
  }
  return cp;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// Called only when a text holds a character that CP862 lacks; being not
// constexpr, it stops the compilation there.
void CharacterNotInCodePage862();

template <std::size_t N>
struct Encoded {
  char bytes[N]{};
  std::size_t length = 0;
};

template <std::size_t N>
constexpr Encoded<N> Encode(const Utf8Literal<N>& lit) {
  Encoded<N> out{};
  std::size_t i = 0;
  const std::size_t n = N - 1;  // without the terminating NUL
  while (i < n) {
    char32_t cp = DecodeUtf8(lit.text, n, i);
    int b = cp == 0xFFFFFFFF ? -1 : ByteOf(cp);
    if (b < 0) CharacterNotInCodePage862();
    out.bytes[out.length++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal L>
inline constexpr Encoded<sizeof(L.text)> kEncoded = Encode(L);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// Run-time conversions, for tests, tools and the front ends.
std::string ToUtf8(std::string_view cp862Bytes);    // every byte through kGlyph
std::string FromUtf8(std::string_view utf8);         // unknown characters become '?'

}  // namespace cp862

// "text"_cp: the CP862 bytes of a UTF-8 literal, as a static string_view.
template <cp862::Utf8Literal L>
constexpr std::string_view operator""_cp() {
  return std::string_view(cp862::kEncoded<L>.bytes, cp862::kEncoded<L>.length);
}
