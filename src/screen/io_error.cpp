// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/io_error.h"

#include <algorithm>
#include <string>

#include "platform/bios_keys.h"
#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/dos_results.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/text_layout.h"
#include "screen/window_stack.h"

namespace {

// By I/O result: DOS error codes, then the run-time library's codes.
constexpr IOErrorText kMessages[] = {
    {kNoSuchFile, " אצמנ אל ץבוק"_cp},
    {kNoSuchPath, " אצמנ אל ביתנ"_cp},
    {kTooManyOpenFiles, " םיחותפ םיצבק ידמ רתוי"_cp},
    {kAccessDenied, " ץבוקל השיג ןיא"_cp},
    {kBadHandle, " ןוכנ אל םיצבק להנמ"_cp},
    {kBadAccessCode, " ןוכנ אל ץבוקל השיג דוק"_cp},
    {kBadDrive, " ןוכנ אל םינקתהה להנמ רפסמ"_cp},
    {kCannotRemoveDirectory, " תינרותה הירפסה תא קוחמל רשפא יא"_cp},
    {kNotSameDevice, " םינוש םיננוכב תומש יוניש עצבל רשפא יא"_cp},
    {kReadError, " קסידהמ האירק תאיגש"_cp},
    {kWriteError, " קסידה לע הביתכ תאיגש"_cp},
    {kNotAssigned, " ASSIGN ידי לע רדגוה אל ץבוקה"_cp},
    {kNotOpen, " חותפ וניא ץבוקה"_cp},
    {kNotOpenForInput, " טלקל חותפ וניא ץבוקה"_cp},
    {kNotOpenForOutput, " טלפל חותפ וניא ץבוקה"_cp},
    {kBadNumber, " היוגש תירמונ הרוצת"_cp},
    {kWriteProtected, " הביתכ ינפמ ןגומ קסידה"_cp},
    {kUnknownUnit, " תרכומ יתלב הדיחי"_cp},
    {kNotReady, " ןכומ וניא ןנוכה"_cp},
    {kUnknownCommand, " תרכומ אל הדוקפ"_cp},
    {kCrcError, " םינותנב CRC תאיגש"_cp},
    {kBadRequestLength, " ןנוכ תורדגה לש ןוכנ אל הנבמ"_cp},
    {kSeekError, " קסידב שופיח תאיגש"_cp},
    {kUnknownMedia, " רכומ אל יעצמא"_cp},
    {kSectorNotFound, " אצמנ אל עטק"_cp},
    {kOutOfPaper, " תספדמב ריינ ןיא"_cp},
    {kWriteFault, " ןקתהב הביתכ תאיגש"_cp},
    {kReadFault, " ןקתהמ האירק תאיגש"_cp},
    {kHardwareFault, "הרומח הלקת"_cp},
};

constexpr std::string_view kUndefinedFault = "תרדגומ יתליב הלקת"_cp;
constexpr std::string_view kErrorNumber = " רפסמ הלקת "_cp;
constexpr std::string_view kPressEscape = "האיצל ESC ץחל"_cp;

// Reads keys until a plain Esc; extended keys (0 and a scan code) are read
// whole, so a scan code that happens to be 27 (Esc's character) does not count as Esc.
void WaitForEscape() {
  for (;;) {
    const uint8_t key = ReadKey();
    if (key == 0) {
      ReadKey();
      continue;
    }
    if (key == kKeyEsc) return;
  }
}

}  // namespace

std::span<const IOErrorText> IOErrorMessages() { return kMessages; }

std::string_view IOErrorMessage(int code) {
  for (const IOErrorText& entry : kMessages)
    if (entry.code == code) return entry.text;
  return kUndefinedFault;
}

void ReportIOError(int code, int left, int top, int beep) {
  if (code == 0) return;
  if (beep == 1) WriteChar(7);
  std::string_view message = IOErrorMessage(code);
  message = message.substr(0, std::min<std::size_t>(message.size(), 40));
  const int n = static_cast<int>(message.size());

  ManageWindow(kOpenWindow, kDoubleFrame, left, top, left + n + 14, top + 1);
  // Read from right to left: error number, the number, the message. With a
  // three-digit code the row is full and only the last blank falls off.
  std::string first(message);
  first += ' ';
  first += std::to_string(code);
  first += kErrorNumber;
  GotoXY(2, 1);
  Write(first);
  GotoXY(1, 2);
  Write(RightAligned(kPressEscape, HalfRounded(n + 26)));
  if (!IsColourDisplay()) PaintRegion(15, 0, 1, 0, 0, left, top, left + n + 15, top + 1);

  WaitForEscape();
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
}
