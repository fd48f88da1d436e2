// SPDX-License-Identifier: GPL-3.0-or-later
// The key test screen, written with the emulated PC's services only.
#include "programs/common/key_test.h"

#include <cstdio>
#include <string>

#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

// Shows what ReadKey delivers, one line a key, until Esc comes twice running. RunKeyTest takes a 0
// as the mark of an extended key, reads the scan code behind it and has ExtendedName name it;
// other bytes go through CharacterName. ExtendedName may return its static buffer, so a name must
// be used before the next call.
const char* ExtendedName(uint8_t scan) {
  static char buffer[16];
  switch (scan) {
    case kKeyUp: return "Up";
    case kKeyDown: return "Down";
    case kKeyLeft: return "Left";
    case kKeyRight: return "Right";
    case kKeyPgUp: return "PgUp";
    case kKeyPgDn: return "PgDn";
    case kKeyHome: return "Home";
    case kKeyEnd: return "End";
    case kKeyIns: return "Ins";
    case kKeyDel: return "Del";
    default: break;
  }
  struct Shifted {
    const char* prefix;
    uint8_t f1;
  };
  // Each group is taken as ten scan codes in a row: kKeyF1 + 4 gives 4 + 1, "F5".
  for (Shifted s : {Shifted{"", kKeyF1}, Shifted{"Shift+", kKeyShiftF1}, Shifted{"Ctrl+", kKeyCtrlF1},
                    Shifted{"Alt+", kKeyAltF1}}) {
    if (scan >= s.f1 && scan < s.f1 + 10) {
      std::snprintf(buffer, sizeof buffer, "%sF%d", s.prefix, scan - s.f1 + 1);
      return buffer;
    }
  }
  if (scan >= kKeyAlt1 && scan <= kKeyAlt0) {
    // The 0 key ends the row of digits, so it is singled out; kKeyAlt1 + 2 gives "Alt+3".
    std::snprintf(buffer, sizeof buffer, "Alt+%d", scan == kKeyAlt0 ? 0 : scan - kKeyAlt1 + 1);
    return buffer;
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The table from letter to scan code is searched backwards, for the letter whose key has this
    // code.
    if (ScanCodeOfAscii(static_cast<uint8_t>(letter)) != scan) continue;
    std::snprintf(buffer, sizeof buffer, "Alt+%c", letter);
    return buffer;
  }
  return "";
}

const char* CharacterName(uint8_t c) {
  switch (c) {
    case kKeyEnter: return "Enter";
    case kKeyEsc: return "Esc";
    case kKeyBackspace: return "Backspace";
    case kKeyTab: return "Tab";
    case kKeySpace: return "Space";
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
  // The list has its own window from row 4, so clearing it leaves the heading in rows 1 to 3
  // alone.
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
      // Only neighbouring Esc keys count: Esc, A, Esc leaves escapes at 1.
      escapes = c == kKeyEsc ? escapes + 1 : 0;
    }
    Write(line);
    // For a character without a name the line so far ends in an open quote; the byte and the
    // closing quote follow here.
    if (c != 0 && !*CharacterName(c)) {
      WriteChar(c);  // the glyph as the screen shows it
      Write("'\r\n");
    }
  }
  TextMode(3);
  return 0;
}
