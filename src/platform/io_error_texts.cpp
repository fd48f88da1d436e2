// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io_error_texts.h"

#include <algorithm>

#include "platform/cp862.h"
#include "platform/dos_results.h"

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

}  // namespace

std::span<const IOErrorText> IOErrorMessages() { return kMessages; }

std::string_view IOErrorMessage(int code) {
  for (const IOErrorText& entry : kMessages)
    if (entry.code == code) return entry.text;
  return kUndefinedFault;
}

std::string IOErrorLine(int code) {
  const std::string_view message = IOErrorMessage(code);
  std::string line(message.substr(0, std::min<std::size_t>(message.size(), 40)));
  line += ' ';
  line += std::to_string(code);
  line += kErrorNumber;
  return line;
}
