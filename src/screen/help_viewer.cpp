// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/help_viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screen/cursor.h"
#include "screen/file_exists.h"
#include "screen/io_error.h"
#include "screen/keyboard_buffer.h"
#include "screen/print_session.h"
#include "screen/titled_window.h"
#include "screen/window_stack.h"
#include "texts/screen_texts.h"

namespace {

constexpr std::string_view kHelpFile = "HELP.DOC";
constexpr int kTextRows = 19;   // page lines 2..20
constexpr int kLineWidth = 76;
constexpr int kPrintWidth = 80;

// "PgDn and PgUp scroll down and up, ALT+P prints the explanation file, ESC
// leaves."
constexpr std::string_view kLegend = texts::help_viewer::kLegend;

// Keeps the last failed step's I/O result.
void Collect(int& code) {
  const int result = IOResult();
  if (result != 0) code = result;
}

// A help line as shown: control characters become blanks, cut and padded to
// the window's width.
std::string DisplayLine(std::string line) {
  for (char& ch : line)
    if (static_cast<uint8_t>(ch) < 32) ch = ' ';
  line.resize(kLineWidth, ' ');
  return line;
}

// Reads and discards up to count lines; returns how many there were.
int SkipLines(DosFile& f, int count, int& ioCode) {
  std::string line;
  int read = 0;
  while (read < count && ReadLine(f, line)) ++read;
  Collect(ioCode);
  return read;
}

// Opens the help file positioned at the start of the page. A page beyond the
// end of the file becomes the last page. False when the file cannot be read
// or holds no line at all.
bool OpenAtPage(DosFile& f, int& page, int& ioCode) {
  Assign(f, kHelpFile);
  ResetText(f);
  Collect(ioCode);
  if (f.fd < 0) return false;
  const int wanted = page * kHelpPageLines;
  const int skipped = SkipLines(f, wanted, ioCode);
  if (skipped == wanted && !EofText(f)) return true;
  Close(f);
  Collect(ioCode);
  if (skipped == 0) return false;
  page = (skipped - 1) / kHelpPageLines;
  ResetText(f);
  Collect(ioCode);
  if (f.fd < 0) return false;
  SkipLines(f, page * kHelpPageLines, ioCode);
  return true;
}

// Reads the page at the file's position and shows it, replacing the page
// already on the screen.
void ShowPage(DosFile& f, bool& windowOpen, int& ioCode) {
  std::string title;
  std::string line;
  if (!ReadLine(f, title)) title.clear();
  std::vector<std::string> display;
  for (int i = 0; i < kTextRows; ++i) {
    if (!ReadLine(f, line)) line.clear();
    display.push_back(DisplayLine(line));
  }
  ReadLine(f, line);  // the page's last line is not shown
  Collect(ioCode);
  for (char& ch : title)
    if (static_cast<uint8_t>(ch) < 32) ch = ' ';
  display.push_back(std::string(kLineWidth, static_cast<char>(0xC4)));
  display.push_back(std::string(kLegend));

  if (windowOpen) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  TitledWindow(1, 1, 21, 76, 21, 1, 0, 7, kDoubleFrame, title, display);
  windowOpen = true;
}

// One command key: an extended key by its scan code, any other by its
// character (so a typed I or Q acts as PgUp or PgDn).
uint8_t ReadCommand(int page) {
  for (;;) {
    FlushKeyboard();
    const uint8_t c = ReadKeyCode();
    if ((c == kKeyPgUp && page > 0) || c == kKeyPgDn || c == kKeyEsc || c == kKeyAltP) return c;
  }
}

}  // namespace

void ShowHelp(uint16_t firstPage) {
  const uint8_t savedLevel = WindowLevel;
  const uint8_t savedAttr = TextAttr();
  const int savedX = WhereX();
  const int savedY = WhereY();
  const bool cursorWasHidden = CursorHidden();
  WindowLevel = 2;

  if (!FileExists(kHelpFile)) {
    WindowLevel = savedLevel;
    return;
  }

  int ioCode = 0;
  int page = firstPage;
  DosFile f;
  if (!OpenAtPage(f, page, ioCode)) {
    WindowLevel = savedLevel;
    if (ioCode != 0) ReportIOError(ioCode, 10, 10, 1);
    SetTextAttr(savedAttr);
    return;
  }

  bool windowOpen = false;
  ShowPage(f, windowOpen, ioCode);

  for (;;) {
    const uint8_t command = ReadCommand(page);
    if (command == kKeyEsc) break;
    if (command == kKeyPgDn) {
      if (EofText(f)) continue;  // the last page stays
      ++page;
      ShowPage(f, windowOpen, ioCode);
      continue;
    }
    if (command == kKeyPgUp) --page;
    else PrintHelpFile();  // Alt+P
    Close(f);
    Collect(ioCode);
    if (!OpenAtPage(f, page, ioCode)) break;
    ShowPage(f, windowOpen, ioCode);
  }

  if (f.fd >= 0) Close(f);
  Collect(ioCode);
  if (windowOpen) ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  ReportIOError(ioCode, 10, 10, 1);
  WindowLevel = savedLevel;
  SetTextAttr(savedAttr);
  GotoXY(savedX, savedY);
  SetCursor(cursorWasHidden ? 1 : 2);
}

void PrintHelpFile() {
  if (!WaitForPrinter()) return;

  int readCode = 0;
  DosFile f;
  Assign(f, kHelpFile);
  ResetText(f);
  Collect(readCode);
  if (f.fd >= 0) {
    std::string line;
    while (ReadLine(f, line)) {
      Collect(readCode);
      if (line.size() > kPrintWidth) line.resize(kPrintWidth);
      PrinterSendLine(line);
      Delay(10);
      if (PrintStopRequested()) break;
    }
    Collect(readCode);
    Close(f);
    Collect(readCode);
  }

  const int printCode = TakePrinterResult();
  ReportIOError(printCode != 0 ? printCode : readCode, 10, 10, 1);
}
