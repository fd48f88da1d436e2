// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/introduction.h"

#include <string>

#include "platform/console.h"
#include "platform/cp862.h"
#include "platform/keyboard.h"
#include "screen/cursor.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/window_stack.h"

namespace {

struct IntroductionLine {
  int column;
  int row;
  std::string_view text;
};

constexpr IntroductionLine kLines[] = {
    {2, 7, "                       ZORVIK תנכות םע חילצהל דציכ"_cp},
    {2, 8, "          .ןושארה שדוחב שאיתהל אל-אוה ,הנכותה םע הדובעב החלצהה דוס"_cp},
    {2, 9, " טעומה וקלחו ,תינקדקד םינותנ תסנכהל ובור שדקוי הנכותה םע הדובעב ןושארה שדוחה"_cp},
    {2, 10, ".םינותנ קיפסמ ןיידע ורבצינ אלש הביסהמ תאזו .םינותנהמ תילכלכ היצמרופניא תלבקל"_cp},
    {2, 11, "       ,םינותנה תסנכה תכאלמב טולשת התא,\"ךפהתי לגלגה\",תוחפל שדוחכ רחאל"_cp},
    {2, 12, "    לש תיתלחתה היצמרופניא קיפהל לכות תרבצש םינותנהמ .תולק רתיב תאז עצבתו"_cp},
    {2, 13, "  םינותנ רתויו רתוי רוגאתו ןמזה קחריש לוככ  .םיילכלכ םיחקלו תואוושה,םימוכיס"_cp},
    {2, 14, "             . ZORVIK תנכותמ ,תלעותל היצמרופניא תקפה לש קלחה לדגי"_cp},
    {3, 16, "                                .רבחמה   החלצהב      "_cp},
};

}  // namespace

void ShowIntroduction() {
  WindowLevel = 2;
  ManageWindow(kOpenWindow, kDoubleFrame, 2, 6, 77, 17);
  Window(1, 1, 80, 25);
  FlushKeyboard();
  SetCursor(1);
  for (const IntroductionLine& line : kLines) {
    GotoXY(line.column, line.row);
    Write(line.text);
  }
  WaitForKey();
  LastKey = ReadKeyCode();
  FlushKeyboard();
  ManageWindow(kCloseWindow, 0, 1, 1, 80, 25);
  WindowLevel = 0;
}
