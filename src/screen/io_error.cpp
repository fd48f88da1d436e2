#include "screen/io_error.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "screen/colours.h"
#include "screen/text_layout.h"
#include "screen/window_stack.h"

namespace {

// By I/O result: DOS error codes, then the run-time library's codes.
constexpr IOErrorText kMessages[] = {
    {2, " אצמנ אל ץבוק"_cp},
    {3, " אצמנ אל ביתנ"_cp},
    {4, " םיחותפ םיצבק ידמ רתוי"_cp},
    {5, " ץבוקל השיג ןיא"_cp},
    {6, " ןוכנ אל םיצבק להנמ"_cp},
    {12, " ןוכנ אל ץבוקל השיג דוק"_cp},
    {15, " ןוכנ אל םינקתהה להנמ רפסמ"_cp},
    {16, " תינרותה הירפסה תא קוחמל רשפא יא"_cp},
    {17, " םינוש םיננוכב תומש יוניש עצבל רשפא יא"_cp},
    {100, " קסידהמ האירק תאיגש"_cp},
    {101, " קסידה לע הביתכ תאיגש"_cp},
    {102, " ASSIGN ידי לע רדגוה אל ץבוקה"_cp},
    {103, " חותפ וניא ץבוקה"_cp},
    {104, " טלקל חותפ וניא ץבוקה"_cp},
    {105, " טלפל חותפ וניא ץבוקה"_cp},
    {106, " היוגש תירמונ הרוצת"_cp},
    {150, " הביתכ ינפמ ןגומ קסידה"_cp},
    {151, " תרכומ יתלב הדיחי"_cp},
    {152, " ןכומ וניא ןנוכה"_cp},
    {153, " תרכומ אל הדוקפ"_cp},
    {154, " םינותנב CRC תאיגש"_cp},
    {155, " ןנוכ תורדגה לש ןוכנ אל הנבמ"_cp},
    {156, " קסידב שופיח תאיגש"_cp},
    {157, " רכומ אל יעצמא"_cp},
    {158, " אצמנ אל עטק"_cp},
    {159, " תספדמב ריינ ןיא"_cp},
    {160, " ןקתהב הביתכ תאיגש"_cp},
    {161, " ןקתהמ האירק תאיגש"_cp},
    {162, "הרומח הלקת"_cp},
};

constexpr std::string_view kUndefinedFault = "תרדגומ יתליב הלקת"_cp;
constexpr std::string_view kErrorNumber = " רפסמ הלקת "_cp;
constexpr std::string_view kPressEscape = "האיצל ESC ץחל"_cp;

// Reads keys until a plain Esc; extended keys (0 and a scan code) are read
// whole, so a scan code that happens to be 27 does not count as Esc.
void WaitForEscape() {
  for (;;) {
    const uint8_t key = ReadKey();
    if (key == 0) {
      ReadKey();
      continue;
    }
    if (key == 27) return;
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
