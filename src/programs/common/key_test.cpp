// The key test screen, written with the emulated PC's services only.
#include "programs/common/key_test.h"

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

const char* ExtendedName(uint8_t scan) {
  static char buffer[16];
  switch (scan) {
    case 72: return "Up";
    case 80: return "Down";
    case 75: return "Left";
    case 77: return "Right";
    case 73: return "PgUp";
    case 81: return "PgDn";
    case 71: return "Home";
    case 79: return "End";
    case 82: return "Ins";
    case 83: return "Del";
    default: break;
  }
  if (scan >= 59 && scan <= 68) std::snprintf(buffer, sizeof buffer, "F%d", scan - 58);
  else if (scan >= 84 && scan <= 93) std::snprintf(buffer, sizeof buffer, "Shift+F%d", scan - 83);
  else if (scan >= 94 && scan <= 103) std::snprintf(buffer, sizeof buffer, "Ctrl+F%d", scan - 93);
  else if (scan >= 104 && scan <= 113) std::snprintf(buffer, sizeof buffer, "Alt+F%d", scan - 103);
  else if (scan >= 120 && scan <= 129)
    std::snprintf(buffer, sizeof buffer, "Alt+%d", scan == 129 ? 0 : scan - 119);
  else {
    static const char kRow1[] = "QWERTYUIOP";  // scan 16..25
    static const char kRow2[] = "ASDFGHJKL";   // 30..38
    static const char kRow3[] = "ZXCVBNM";     // 44..50
    char letter = 0;
    if (scan >= 16 && scan <= 25) letter = kRow1[scan - 16];
    if (scan >= 30 && scan <= 38) letter = kRow2[scan - 30];
    if (scan >= 44 && scan <= 50) letter = kRow3[scan - 44];
    if (!letter) return "";
    std::snprintf(buffer, sizeof buffer, "Alt+%c", letter);
  }
  return buffer;
}

const char* CharacterName(uint8_t c) {
  switch (c) {
    case 13: return "Enter";
    case 27: return "Esc";
    case 8: return "Backspace";
    case 9: return "Tab";
    case 32: return "Space";
    default: return "";
  }
}

}  // namespace

int RunKeyTest() {
  TextMode(3);
  TextColor(15);
  TextBackground(1);
  Window(1, 1, 80, 3);
  ClrScr();
  Write(" ZORVIK key test: press keys to see the BIOS code the program receives.\r\n");
  Write(" An extended key arrives as 0 and then its scan code. Press Esc twice to end.");
  Window(1, 4, 80, 25);
  SetTextAttr(0x07);
  ClrScr();
  int escapes = 0;
  while (escapes < 2) {
    uint8_t c = ReadKey();
    char line[96];
    if (c == 0) {
      uint8_t scan = ReadKey();
      std::snprintf(line, sizeof line, " extended   0 %3u   %s\r\n", scan, ExtendedName(scan));
      escapes = 0;
    } else {
      const char* name = CharacterName(c);
      if (*name) std::snprintf(line, sizeof line, " character %3u       %s\r\n", c, name);
      else std::snprintf(line, sizeof line, " character %3u       '", c);
      escapes = c == 27 ? escapes + 1 : 0;
    }
    Write(line);
    if (c != 0 && !*CharacterName(c)) {
      WriteChar(c);  // the glyph as the screen shows it
      Write("'\r\n");
    }
  }
  TextMode(3);
  return 0;
}
