// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front end's output: attribute bytes to terminal styles, the
// screen sent as a difference (checked by replaying it on a small model
// terminal), its size for a one-cell change, and the right-to-left modes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/terminal/terminal_output.h"

namespace {

// ---------------------------------------------------------------------------
// Attribute -> style

struct StyleCase {
  // A PC text attribute: the low four bits are the foreground, bits 4 to 6 the background and bit
  // 7 blink.
  uint8_t attr;
  bool mono;
  // How many colours the terminal offers; 0 stands for one without any.
  int colours;
  TerminalStyle style;
};

// Takes colour numbers in ANSI order, with 8 to 15 for bright foregrounds. Fields not set here
// keep their defaults, so a stray underline or reverse is caught as well.
TerminalStyle Colour(int fg, int bg, bool bold = false, bool blink = false) {
  TerminalStyle s;
  s.foreground = static_cast<int8_t>(fg);
  s.background = static_cast<int8_t>(bg);
  s.bold = bold;
  s.blink = blink;
  return s;
}

// Leaves both colours at their defaults, so the comparison also fails if a monochrome style picks
// a colour.
TerminalStyle Mono(bool bold, bool underline, bool reverse, bool blink = false) {
  TerminalStyle s;
  s.bold = bold;
  s.underline = underline;
  s.reverse = reverse;
  s.blink = blink;
  return s;
}

TerminalStyle Hidden() {
  TerminalStyle s;
  s.hidden = true;
  return s;
}

// PC colours have blue in bit 0 and red in bit 2, ANSI the other way round. So 0x4E, foreground 14
// on background 4, becomes 11 on 1: 14 is 8 + 6, the 6 turns into 3, and the 4 into 1. With 8
// colours the bright bit becomes bold instead, so 0x1F is 7 on 4 in bold.
TEST(TerminalOutput, AttributesMapToTerminalStyles) {
  const StyleCase cases[] = {
      // 16 colours: PC order blue=1, brown=6 ... to ANSI order; bright fg 8..15.
      {0x07, false, 256, Colour(7, 0)},
      {0x1F, false, 256, Colour(15, 4)},    // white on blue
      {0x5F, false, 16, Colour(15, 5)},     // white on magenta (first window)
      {0x6F, false, 16, Colour(15, 3)},     // white on brown
      {0x30, false, 16, Colour(0, 6)},      // black on cyan
      {0x4E, false, 16, Colour(11, 1)},     // yellow on red
      {0x0C, false, 16, Colour(9, 0)},      // light red
      {0x01, false, 16, Colour(4, 0)},      // blue
      {0x06, false, 16, Colour(3, 0)},      // brown
      {0x8F, false, 16, Colour(15, 0, false, true)},  // blinking white
      {0xF0, false, 16, Colour(0, 7, false, true)},   // background takes 3 bits
      // 8 colours: bright foregrounds through bold.
      {0x1F, false, 8, Colour(7, 4, true)},
      {0x0E, false, 8, Colour(3, 0, true)},
      {0x07, false, 8, Colour(7, 0)},
      // Monochrome display (video mode 7).
      {0x07, true, 256, Mono(false, false, false)},
      {0x0F, true, 256, Mono(true, false, false)},
      {0x01, true, 256, Mono(false, true, false)},
      {0x09, true, 256, Mono(true, true, false)},
      {0x70, true, 256, Mono(false, false, true)},
      {0x78, true, 256, Mono(true, false, true)},   // 0x07 inverted by PaintRegion
      {0x7E, true, 256, Mono(true, false, true)},   // 0x01 inverted: not underlined
      {0x87, true, 256, Mono(false, false, false, true)},
      {0x00, true, 256, Hidden()},
      {0x80, true, 256, Hidden()},
      // A terminal without colours shows colour attributes the monochrome way.
      {0x70, false, 0, Mono(false, false, true)},
      {0x0F, false, 0, Mono(true, false, false)},
  };
  for (const StyleCase& c : cases) {
    // The attribute is converted to int because a uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << "attr 0x" << std::hex << int(c.attr) << " mono "
                                    << c.mono << " colours " << std::dec << c.colours);
    TerminalStyle s = StyleOfAttribute(c.attr, c.mono, c.colours);
    // Fields are compared one by one, so a failure names the one that is off.
    EXPECT_EQ(s.foreground, c.style.foreground);
    EXPECT_EQ(s.background, c.style.background);
    EXPECT_EQ(s.bold, c.style.bold);
    EXPECT_EQ(s.blink, c.style.blink);
    EXPECT_EQ(s.underline, c.style.underline);
    EXPECT_EQ(s.reverse, c.style.reverse);
    EXPECT_EQ(s.hidden, c.style.hidden);
  }
}

// A byte in video memory is a picture, not a control code: 0x18 shows an arrow, and 0 shows as a
// blank so that the cell is still drawn over.
TEST(TerminalOutput, GlyphsAreUtf8OfThePcCharacters) {
  EXPECT_EQ(GlyphUtf8(0x00), " ");
  EXPECT_EQ(GlyphUtf8('A'), "A");
  EXPECT_EQ(GlyphUtf8(0x80), "\u05D0");  // alef
  EXPECT_EQ(GlyphUtf8(0x9A), "\u05EA");  // tav
  EXPECT_EQ(GlyphUtf8(0xC9), "\u2554");  // double frame corner
  EXPECT_EQ(GlyphUtf8(0x18), "\u2191");  // up arrow glyph of a control byte
  EXPECT_EQ(GlyphUtf8(0x7F), "\u2302");  // house
  EXPECT_EQ(GlyphUtf8(0xFF), "\u00A0");
}

// ---------------------------------------------------------------------------
// A model of an ANSI terminal, enough to replay what RenderScreen sends:
// cursor addressing, SGR, clear, cursor visibility, UTF-8 text, no
// automatic wrap.

struct ModelCell {
  // The default cell is a blank in the default style, which is also what a clear leaves behind.
  std::string glyph = " ";
  TerminalStyle style;
};

// Replays terminal output into a grid of cells so that tests compare what a user would see, not
// exact bytes. Anything it does not know goes into errors, which ExpectShows checks first; a new
// kind of sequence in the renderer must therefore be taught to the model too. Rows and columns
// count from 0 here, from 1 in the sequences.
struct ModelTerminal {
  std::array<ModelCell, 80 * 25> cells;
  int row = 0, column = 0;
  TerminalStyle style;
  bool cursorShown = true;
  std::vector<std::string> errors;

  // Parameters act from left to right on the current style, so 0;1;93;41 resets and then gives
  // bold, foreground 93 - 90 + 8 = 11 and background 1. No code switches a single attribute off,
  // so the renderer has to drop bold or blink through a 0.
  void Sgr(const std::vector<int>& params) {
    for (int p : params) {
      if (p == 0) style = TerminalStyle{};
      else if (p == 1) style.bold = true;
      else if (p == 4) style.underline = true;
      else if (p == 5) style.blink = true;
      else if (p == 7) style.reverse = true;
      else if (p >= 30 && p <= 37) style.foreground = static_cast<int8_t>(p - 30);
      else if (p >= 90 && p <= 97) style.foreground = static_cast<int8_t>(p - 90 + 8);
      else if (p >= 40 && p <= 47) style.background = static_cast<int8_t>(p - 40);
      else errors.push_back("SGR " + std::to_string(p));
    }
  }

  // Cursor and style carry over between calls, so successive outputs can be applied one after
  // another. Each output has to end on a whole sequence, because an unfinished one is recorded as
  // an error and not continued.
  void Apply(const std::string& out) {
    size_t i = 0;
    while (i < out.size()) {
      unsigned char c = static_cast<unsigned char>(out[i]);
      if (c == 0x1b) {
        if (i + 1 < out.size() && out[i + 1] == '[') {
          size_t j = i + 2;
          std::string params;
          while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == '?'))
            params += out[j++];
          if (j >= out.size()) {
            errors.push_back("cut sequence");
            return;
          }
          char final = out[j];
          std::vector<int> nums;
          bool priv = !params.empty() && params[0] == '?';
          std::string body = priv ? params.substr(1) : params;
          size_t k = 0;
          // Splits at semicolons, and an empty part counts as 0. An empty body still yields one 0,
          // so ESC [m acts as a reset and nums[0] exists for the tests below.
          while (k <= body.size()) {
            size_t semi = body.find(';', k);
            std::string part = body.substr(k, semi == std::string::npos ? std::string::npos : semi - k);
            nums.push_back(part.empty() ? 0 : std::stoi(part));
            if (semi == std::string::npos) break;
            k = semi + 1;
          }
          if (final == 'H' && !priv) {
            // A missing or zero coordinate means 1, and the model then counts from 0: 13;41
            // becomes row 12, column 40.
            row = (nums.size() > 0 && nums[0] > 0 ? nums[0] : 1) - 1;
            column = (nums.size() > 1 && nums[1] > 0 ? nums[1] : 1) - 1;
          } else if (final == 'J' && nums[0] == 2) {
            for (ModelCell& cell : cells) cell = ModelCell{};
          } else if (final == 'm') {
            Sgr(nums);
          } else if (priv && nums[0] == 25) {
            cursorShown = final == 'h';
          } else if (priv && nums[0] == 7) {
            // auto wrap on/off: the model never wraps
          } else {
            errors.push_back(std::string("CSI ") + params + final);
          }
          i = j + 1;
          continue;
        }
        errors.push_back("bare ESC");
        ++i;
        continue;
      }
      // The lead byte tells how many bytes the glyph has, so 0xE2 begins a three-byte character
      // that fills one cell.
      size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
      // Control bytes count as errors, so the renderer has to move by cursor addressing, not by
      // newlines or backspaces.
      if (c < 0x20) {
        errors.push_back("control byte " + std::to_string(c));
        ++i;
        continue;
      }
      if (row < 0 || row >= 25 || column < 0 || column >= 80) {
        errors.push_back("write outside the screen");
      } else {
        ModelCell& cell = cells[static_cast<size_t>(row * 80 + column)];
        cell.glyph = out.substr(i, len);
        cell.style = style;
        // A glyph sent after column 79 without a new address would overwrite that column and show
        // up as a mismatch.
        if (column < 79) ++column;  // no automatic wrap: stays in the last column
      }
      i += len;
    }
  }
};

struct Screen {
  std::array<uint8_t, 4001> video{};
  // Starts as 2000 blanks in attribute 0x07, each a character byte followed by its attribute byte.
  Screen() {
    for (int i = 0; i < 2000; ++i) {
      video[static_cast<size_t>(2 * i)] = ' ';
      video[static_cast<size_t>(2 * i + 1)] = 0x07;
    }
  }
  // Row 12, column 40 is cell 1000, so its bytes are 2000 and 2001. Positions are not checked:
  // rows run from 0 to 24 and columns from 0 to 79.
  void Put(int row, int column, uint8_t ch, uint8_t attr) {
    video[static_cast<size_t>(2 * (row * 80 + column))] = ch;
    video[static_cast<size_t>(2 * (row * 80 + column) + 1)] = attr;
  }
};

// Checks that the model terminal shows exactly the screen.
void ExpectShows(const ModelTerminal& term, const Screen& screen, bool mono, int colours) {
  ASSERT_TRUE(term.errors.empty()) << term.errors.front();
  int mismatches = 0;
  // Stops after five mismatches, so one misplaced run does not flood the log.
  for (int i = 0; i < 2000 && mismatches < 5; ++i) {
    uint8_t ch = screen.video[static_cast<size_t>(2 * i)];
    uint8_t attr = screen.video[static_cast<size_t>(2 * i + 1)];
    // The wanted style comes from StyleOfAttribute itself, so this checks the drawing; the mapping
    // has its own test above.
    TerminalStyle want = StyleOfAttribute(attr, mono, colours);
    std::string glyph(GlyphUtf8(ch));
    // Hidden text is expected as a plain blank in the default style, since the model knows no code
    // for concealed text.
    if (want.hidden) {
      want = TerminalStyle{};
      glyph = " ";
    }
    const ModelCell& got = term.cells[static_cast<size_t>(i)];
    if (got.glyph != glyph || !(got.style == want)) {
      ++mismatches;
      ADD_FAILURE() << "cell row " << i / 80 << " column " << i % 80;
    }
  }
}

class RenderTest : public testing::Test {
 protected:
  TerminalCaps caps = AnsiTerminalCaps(16);
  // Remembers what has been sent, and term holds what that produced; the two agree only if all
  // output drawn with this view is applied to term.
  TerminalView view;
  ModelTerminal term;
  Screen screen;

  // Clears through the view and the model alike, so that both start from the same blank screen.
  void SetUp() override {
    ForgetTerminalView(view);
    std::string out;
    ClearTerminal(view, caps, out);
    term.Apply(out);
  }
  // Draws the screen, applies the bytes to the model and returns them, so a test can check both
  // the picture and the cost.
  std::string Render(bool mono = false, int row = 0, int column = 0, bool cursor = false) {
    std::string out;
    RenderScreen(view, caps, screen.video.data(), mono, row, column, cursor, out);
    term.Apply(out);
    return out;
  }
};

TEST_F(RenderTest, FirstPresentationDrawsTheWholeScreen) {
  screen.Put(0, 0, 0xC9, 0x5F);
  // The last cell of the screen, where automatic wrap on a real terminal could scroll the picture.
  screen.Put(24, 79, 0xBC, 0x5F);
  screen.Put(12, 40, 0x80, 0x1E);
  Render();
  ExpectShows(term, screen, false, 16);
}

TEST_F(RenderTest, NothingChangedSendsNothing) {
  Render(false, 5, 5, true);
  EXPECT_EQ(Render(false, 5, 5, true), "");
  EXPECT_EQ(Render(false, 5, 5, true), "");
}

TEST_F(RenderTest, OneCellChangeSendsOnlyThatCell) {
  struct Case {
    const char* name;
    uint8_t ch, attr;
    bool cursor;
  };
  const Case cases[] = {
      {"same colours, cursor hidden", 'x', 0x07, false},
      {"new colours and blink", 0x94, 0xCE, false},
      {"new colours, cursor shown", 0x94, 0x1F, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings the terminal up to date first, so that the one cell is the only difference in the
    // next output.
    Render(false, 10, 70, c.cursor);
    screen.Put(12, 40, c.ch, c.attr);
    std::string out = Render(false, 10, 70, c.cursor);
    EXPECT_LT(out.size(), 64u) << out;
    EXPECT_NE(out.find(std::string(GlyphUtf8(c.ch))), std::string::npos);
    EXPECT_NE(out.find("\x1b[13;41H"), std::string::npos);
    ExpectShows(term, screen, false, 16);
    EXPECT_EQ(term.cursorShown, c.cursor);
    // Drawing moved the cursor to the changed cell, so it has to be put back where the program has
    // it.
    if (c.cursor) {
      EXPECT_EQ(term.row, 10);
      EXPECT_EQ(term.column, 70);
    }
    // The cell is set back and sent, so each case starts from the same picture.
    screen.Put(12, 40, ' ', 0x07);
    Render(false, 10, 70, c.cursor);
  }
}

TEST_F(RenderTest, CursorFollowsTheHardwareCursorAndHides) {
  Render(false, 3, 7, true);
  EXPECT_TRUE(term.cursorShown);
  EXPECT_EQ(term.row, 3);
  EXPECT_EQ(term.column, 7);
  std::string moved = Render(false, 3, 8, true);
  // An exact match: the cursor is already visible, so only its new address may be sent, and 3, 8
  // becomes 4;9.
  EXPECT_EQ(moved, "\x1b[4;9H");
  std::string hidden = Render(false, 3, 8, false);
  EXPECT_EQ(hidden, "\x1b[?25l");
  EXPECT_FALSE(term.cursorShown);
  // Out-of-range positions hide the cursor rather than address outside.
  Render(false, 25, 80, true);
  EXPECT_FALSE(term.cursorShown);
}

TEST_F(RenderTest, MonochromeModeSwitchRedrawsEveryCell) {
  screen.Put(0, 0, 'A', 0x70);
  Render(false);
  std::string out = Render(true);
  // The same bytes mean other styles in monochrome, so all 2000 cells are sent again, at one byte
  // or more each.
  EXPECT_GT(out.size(), 2000u);
  ExpectShows(term, screen, true, 16);
}

TEST_F(RenderTest, RandomChangesAlwaysLeaveTheTerminalShowingTheScreen) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937 rng(862);
  const uint8_t attrs[] = {0x07, 0x5F, 0x6F, 0x1F, 0x0F, 0x70, 0x4E, 0x8F, 0x30};
  for (int round = 0; round < 60; ++round) {
    const int changes = round % 3 == 0 ? 1 : static_cast<int>(rng() % 200);
    for (int k = 0; k < changes; ++k) {
      int row = static_cast<int>(rng() % 25);
      int column = static_cast<int>(rng() % 80);
      // Runs along a row, as text is written, and single cells.
      int run = static_cast<int>(rng() % 6) + 1;
      uint8_t attr = attrs[rng() % std::size(attrs)];
      for (int r = 0; r < run && column + r < 80; ++r)
        screen.Put(row, column + r, static_cast<uint8_t>(rng() % 256), attr);
    }
    // The first 40 rounds are in colour and the last 20 in monochrome, so the switch also happens
    // over a screen full of changes.
    const bool mono = round >= 40;
    Render(mono, static_cast<int>(rng() % 25), static_cast<int>(rng() % 80), rng() % 2 == 0);
    ExpectShows(term, screen, mono, 16);
    // Later rounds build on this picture and would only repeat the same failure.
    if (HasFailure()) return;
  }
}

TEST_F(RenderTest, EightColourTerminalUsesBoldForBrightColours) {
  caps = AnsiTerminalCaps(8);
  std::string out;
  // SetUp cleared with the 16-colour capabilities, so the view has to start over after caps is
  // replaced.
  ClearTerminal(view, caps, out);
  term.Apply(out);
  screen.Put(1, 1, 'B', 0x1E);  // yellow on blue
  // Both cells come out as colour 3 on 4 and differ only in bold, so a comparison of colours alone
  // would miss the change.
  screen.Put(1, 2, 'C', 0x16);  // brown on blue: bold must go
  Render();
  ExpectShows(term, screen, false, 8);
  EXPECT_TRUE(term.cells[81].style.bold);
  EXPECT_FALSE(term.cells[82].style.bold);
}

TEST(TerminalOutputSize, ForgottenViewIsRepaintedAfterClear) {
  TerminalCaps caps = AnsiTerminalCaps(16);
  TerminalView view;
  ForgetTerminalView(view);
  Screen screen;
  std::string out;
  RenderScreen(view, caps, screen.video.data(), false, 0, 0, false, out);
  // The first drawing is thrown away, so the view believes in a picture that the model never
  // received; ClearTerminal must make it forget that.
  out.clear();
  ClearTerminal(view, caps, out);
  RenderScreen(view, caps, screen.video.data(), false, 0, 0, false, out);
  ModelTerminal term;
  term.Apply(out);
  ExpectShows(term, screen, false, 16);
}

TEST(TerminalOutputModes, BidiSequencesAndTheirTmuxPassthrough) {
  EXPECT_EQ(BidiModeSequence(true, false), "\x1b[8l\x1b[1 k\x1b[?1243l");
  EXPECT_EQ(BidiModeSequence(false, false), "\x1b[8h\x1b[0 k");
  EXPECT_EQ(BidiModeSequence(true, true),
            "\x1b[8l\x1b[1 k\x1b[?1243l"
            "\x1bPtmux;\x1b\x1b[8l\x1b\x1b[1 k\x1b\x1b[?1243l\x1b\\");
  EXPECT_EQ(BidiModeSequence(false, true),
            "\x1b[8h\x1b[0 k\x1bPtmux;\x1b\x1b[8h\x1b\x1b[0 k\x1b\\");
}

TEST(TerminalOutputModes, SmallTerminalNoticeFitsTheWindow) {
  TerminalCaps caps = AnsiTerminalCaps(16);
  TerminalView view;
  std::string out;
  RenderSmallTerminalNotice(view, caps, 3, 20, out);
  EXPECT_EQ(out.find("\x1b[H\x1b[2J"), 3u);  // after the style reset
  // Three rows of at most 20 characters.
  std::string text = out.substr(out.find("\x1b[2J") + 4);
  // Cuts the text at the next sequence, so only visible characters and line breaks are measured.
  text = text.substr(0, text.find("\x1b["));
  int rows = 1, width = 0, widest = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      ++rows;
      width = 0;
      ++i;
      continue;
    }
    // UTF-8 continuation bytes, 10xxxxxx, add no width, so a Hebrew letter of two bytes counts as
    // one column.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) widest = std::max(widest, ++width);
  }
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(widest, 20);
  // A roomy window gets the whole notice, Hebrew included.
  out.clear();
  RenderSmallTerminalNotice(view, caps, 24, 60, out);
  EXPECT_NE(out.find("80 x 25"), std::string::npos);
  // The call takes rows first, 24 and then 60, but the notice names columns first.
  EXPECT_NE(out.find("(now 60 x 24)"), std::string::npos);
  EXPECT_NE(out.find("\u05D0\u05E0"), std::string::npos);
}

}  // namespace
