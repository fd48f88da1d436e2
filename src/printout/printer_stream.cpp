// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the LPT1 byte stream apart the way an Epson-compatible printer
// reads it.
#include <algorithm>
#include <cstdint>

#include "platform/cp862.h"
#include "printout/printout.h"

namespace {

constexpr unsigned char kEsc = 0x1B;

struct StreamState {
  Printout out;
  // Paper position.
  int x = 0;
  int column = 0;
  int y = 0;
  int lineSpacing = kPrintDefaultLineSpacing;
  int pageLength = kPrintDefaultPageLength;
  // The current page may still swallow a form feed: nothing has been
  // printed on it since the stream began or since the paper ran on to it.
  bool atTopOfForm = true;
  // Print modes.
  int basePitch = 12;  // 10 cpi; 10 = 12 cpi, 8 = 15 cpi
  bool condensed = false;
  bool emphasised = false;
  bool doubleStrike = false;
  bool doubleWidth = false;
  bool lineDoubleWidth = false;  // until the end of the line
  bool underline = false;
  // The line being printed.
  PrintLine line;
  bool lineOpen = false;
};

int Pitch(const StreamState& s) {
  int pitch = s.basePitch;
  if (s.condensed) pitch = s.basePitch == 12 ? 7 : s.basePitch == 10 ? 6 : s.basePitch;
  if (s.doubleWidth || s.lineDoubleWidth) pitch *= 2;
  return pitch;
}

PrintPage& CurrentPage(StreamState& s) { return s.out.pages.back(); }

// Hands the line being printed to its page.
void CloseLine(StreamState& s) {
  if (!s.lineOpen) return;
  CurrentPage(s).lines.push_back(std::move(s.line));
  s.line = PrintLine{};
  s.lineOpen = false;
}

void OpenLine(StreamState& s) {
  if (s.lineOpen) return;
  s.line = PrintLine{};
  s.line.y = s.y;
  s.lineOpen = true;
}

void StartPage(StreamState& s, bool byFormFeed) {
  PrintPage page;
  page.length = s.pageLength;
  s.out.pages.push_back(std::move(page));
  s.atTopOfForm = !byFormFeed;
}

// Moves the paper on by `units`; running past the end of the form carries
// on at the top of the next page.
void FeedPaper(StreamState& s, int units) {
  int length = CurrentPage(s).length;
  s.y += units;
  if (s.y < 0) s.y = 0;
  if (s.y >= length) {
    s.y -= length;
    if (s.y >= s.pageLength) s.y = 0;
    StartPage(s, false);
  }
}

void CarriageReturn(StreamState& s) {
  s.x = 0;
  s.column = 0;
}

void LineFeed(StreamState& s) {
  OpenLine(s);  // an empty line is a line too
  CloseLine(s);
  s.lineDoubleWidth = false;
  // A bare line feed also returns the carriage, so text with Unix line ends
  // prints as intended instead of as a staircase.
  CarriageReturn(s);
  FeedPaper(s, s.lineSpacing);
}

void FormFeed(StreamState& s) {
  CloseLine(s);
  CarriageReturn(s);
  s.lineDoubleWidth = false;
  if (s.atTopOfForm && CurrentPage(s).lines.empty()) {
    // Already at the top of a fresh page: nothing to throw out.
    s.y = 0;
    s.atTopOfForm = false;
    return;
  }
  s.y = 0;
  StartPage(s, true);
}

void PrintCharacter(StreamState& s, unsigned char byte) {
  if (s.x > 0 && s.x + Pitch(s) > kPrintMaxLineWidth) LineFeed(s);
  int pitch = Pitch(s);  // the line feed may have ended one-line double width
  OpenLine(s);
  bool bold = s.emphasised || s.doubleStrike;
  bool wide = s.doubleWidth || s.lineDoubleWidth;
  std::vector<PrintRun>& runs = s.line.runs;
  bool extend = false;
  if (!runs.empty()) {
    const PrintRun& last = runs.back();
    int count = static_cast<int>(last.bytes.size());
    extend = last.pitch == pitch && last.condensed == s.condensed && last.emphasised == bold &&
             last.doubleWidth == wide && last.underline == s.underline &&
             last.x + count * last.pitch == s.x && last.column + count == s.column;
  }
  if (!extend) {
    PrintRun run;
    run.x = s.x;
    run.column = s.column;
    run.pitch = pitch;
    run.condensed = s.condensed;
    run.emphasised = bold;
    run.doubleWidth = wide;
    run.underline = s.underline;
    runs.push_back(std::move(run));
  }
  char c = static_cast<char>(byte);
  runs.back().bytes.push_back(c);
  runs.back().text += cp862::ToUtf8(std::string_view(&c, 1));
  s.x += pitch;
  s.column += 1;
  s.atTopOfForm = false;
}

void MoveTo(StreamState& s, int x) {
  s.x = std::clamp(x, 0, kPrintMaxLineWidth);
  s.column = s.x / Pitch(s);
}

void ResetModes(StreamState& s) {
  s.basePitch = 12;
  s.condensed = false;
  s.emphasised = false;
  s.doubleStrike = false;
  s.doubleWidth = false;
  s.lineDoubleWidth = false;
  s.underline = false;
  s.lineSpacing = kPrintDefaultLineSpacing;
  s.pageLength = kPrintDefaultPageLength;
}

bool SwitchOn(unsigned char n) { return n == 1 || n == '1' || n == 2 || n == '2'; }

// Bytes a parameter field of `count` bytes ending a NUL takes, at most `max`.
std::size_t UntilNul(std::string_view b, std::size_t from, std::size_t max) {
  std::size_t i = from;
  while (i < b.size() && i - from < max) {
    if (b[i++] == 0) break;
  }
  return i - from;
}

// Acts on the ESC sequence that starts at b[i] and returns how many bytes it
// takes. Sequences the printer does not know take ESC and one byte.
std::size_t Escape(StreamState& s, std::string_view b, std::size_t i) {
  std::size_t left = b.size() - i;
  if (left < 2) return left;
  unsigned char cmd = static_cast<unsigned char>(b[i + 1]);
  auto param = [&](std::size_t k) -> unsigned char {
    return i + 1 + k < b.size() ? static_cast<unsigned char>(b[i + 1 + k]) : 0;
  };
  auto take = [&](std::size_t n) { return std::min(n, left); };
  auto word = [&](std::size_t k) { return static_cast<std::size_t>(param(k)) + 256 * param(k + 1); };
  switch (cmd) {
    // Print modes without parameters.
    case 'E': s.emphasised = true; return 2;
    case 'F': s.emphasised = false; return 2;
    case 'G': s.doubleStrike = true; return 2;
    case 'H': s.doubleStrike = false; return 2;
    case 'P': s.basePitch = 12; return 2;
    case 'M': s.basePitch = 10; return 2;
    case 'g': s.basePitch = 8; return 2;
    case 0x0F: s.condensed = true; return 2;
    case 0x0E: s.lineDoubleWidth = true; return 2;
    case '@': ResetModes(s); return 2;
    case '0': s.lineSpacing = 27; return 2;  // 1/8 inch
    case '1': s.lineSpacing = 21; return 2;  // 7/72 inch
    case '2': s.lineSpacing = kPrintDefaultLineSpacing; return 2;
    // Print modes with one parameter.
    case 'W': if (left >= 3) s.doubleWidth = SwitchOn(param(1)); return take(3);
    case '-': if (left >= 3) s.underline = SwitchOn(param(1)); return take(3);
    case '!':
      if (left >= 3) {
        unsigned char n = param(1);
        s.basePitch = (n & 0x01) ? 10 : 12;
        s.condensed = (n & 0x04) != 0;
        s.emphasised = (n & 0x08) != 0;
        s.doubleStrike = (n & 0x10) != 0;
        s.doubleWidth = (n & 0x20) != 0;
        s.underline = (n & 0x80) != 0;
      }
      return take(3);
    // Line spacing and paper movement.
    case '3': if (left >= 3) s.lineSpacing = param(1); return take(3);
    case 'A': if (left >= 3) s.lineSpacing = 3 * param(1); return take(3);
    case '+': if (left >= 3) s.lineSpacing = (param(1) * 3 + 2) / 5; return take(3);  // n/360
    case 'J':
      if (left >= 3) {
        CloseLine(s);
        FeedPaper(s, param(1));
      }
      return take(3);
    case 'j':
      if (left >= 3) {
        CloseLine(s);
        s.y = std::max(0, s.y - param(1));
      }
      return take(3);
    case 'C': {  // form length in lines, or ESC C 0 m in inches
      if (left < 3) return left;
      std::size_t used = 3;
      if (param(1) != 0) {
        s.pageLength = param(1) * s.lineSpacing;
      } else {
        if (left < 4) return left;
        s.pageLength = param(2) * kPrintUnitsPerInchY;
        used = 4;
      }
      if (s.pageLength <= 0) s.pageLength = kPrintDefaultPageLength;
      s.pageLength = std::min(s.pageLength, kPrintMaxPageLength);
      // The page under way keeps what is already on it.
      CurrentPage(s).length = std::max(s.pageLength, s.y + 1);
      return used;
    }
    // Horizontal position.
    case '$': if (left >= 4) MoveTo(s, 2 * static_cast<int>(word(1))); return take(4);  // 1/60 inch
    case '\\':
      if (left >= 4) MoveTo(s, s.x + static_cast<int16_t>(static_cast<uint16_t>(word(1))));
      return take(4);
    // Other settings with one parameter: skipped.
    case 'N': case 'Q': case 'l': case 'S': case 'U': case 'x': case 'k': case 't':
    case 'R': case 'p': case ' ': case 'a': case 'w': case 'q': case 'r': case 'I':
    case 'i': case 's': case 0x19: case '/': case '%':
      return take(3);
    case 'e': case 'f': case '?': case 'c':
      return take(4);
    case ':':
      return take(5);
    // Bit images and other data blocks: skipped whole.
    case 'K': case 'L': case 'Y': case 'Z':
      return take(4 + word(1));
    case '*': {
      unsigned char mode = param(1);
      std::size_t perColumn = mode >= 32 ? 3 : 1;
      return take(5 + perColumn * word(2));
    }
    case '^':
      return take(5 + 2 * word(2));
    case '(':
      return take(5 + word(2));
    case 'D':
      return 2 + UntilNul(b, i + 2, 33);
    case 'B':
      return 2 + UntilNul(b, i + 2, 17);
    case 'b':
      return take(3) < 3 ? left : 3 + UntilNul(b, i + 3, 17);
    default:
      // Unknown, or a code without parameters that does not change the
      // look of the text (italics, unidirectional printing, ...).
      return 2;
  }
}

bool PageIsBlank(const PrintPage& page) {
  for (const PrintLine& line : page.lines)
    for (const PrintRun& run : line.runs)
      for (char c : run.bytes)
        if (c != ' ' && c != '\xFF') return false;
  return true;
}

}  // namespace

Printout ParsePrinterStream(std::string_view bytes) {
  StreamState s;
  StartPage(s, false);
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == kEsc) {
      i += Escape(s, bytes, i);
      continue;
    }
    ++i;
    if (c >= 0x20 && c != 0x7F) {
      PrintCharacter(s, c);
      continue;
    }
    switch (c) {
      case 0x0D: CarriageReturn(s); break;
      case 0x0A: case 0x0B: LineFeed(s); break;
      case 0x0C: FormFeed(s); break;
      case 0x08:
        if (s.column > 0) {
          s.column -= 1;
          s.x = std::max(0, s.x - Pitch(s));
        }
        break;
      case 0x09: {
        int next = (s.column / 8 + 1) * 8;  // a tab stop every 8 characters
        int x = s.x + (next - s.column) * Pitch(s);
        if (x <= kPrintMaxLineWidth) {
          s.x = x;
          s.column = next;
        }
        break;
      }
      case 0x0E: s.lineDoubleWidth = true; break;
      case 0x14: s.lineDoubleWidth = false; break;
      case 0x0F: s.condensed = true; break;
      case 0x12: s.condensed = false; break;
      default: break;  // NUL, bell, DEL and the rest: nothing to print
    }
  }
  CloseLine(s);
  // The closing form feed (and its line end) of the last printout leaves a
  // blank page behind; so may a stream that holds nothing printable.
  while (!s.out.pages.empty() && PageIsBlank(s.out.pages.back())) s.out.pages.pop_back();
  return s.out;
}

int PrintoutWidth(const Printout& printout) {
  int width = 0;
  for (const PrintPage& page : printout.pages)
    for (const PrintLine& line : page.lines)
      for (const PrintRun& run : line.runs)
        width = std::max(width, run.x + static_cast<int>(run.bytes.size()) * run.pitch);
  return width;
}
