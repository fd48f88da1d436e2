// SPDX-License-Identifier: GPL-3.0-or-later
// The system date and delays.
#include "platform/clock.h"

#include <ctime>

#include "platform/calendar_rule.h"
#include "platform/front_end.h"

namespace {

// While gOverride is set, GetDate returns gDate and never asks the system clock; clearing the flag
// alone brings the clock back.
bool gOverride = false;
DosDate gDate;

// 0 = Sunday (Sakamoto's method).
uint8_t DayOfWeek(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day falls at that year's end: 29
  // February 2024 gives 2023 + 505 - 20 + 5 + 3 + 29 = 2545, and 2545 % 7 = 4, Thursday.
  if (m < 3) y -= 1;
  return static_cast<uint8_t>((y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7);
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  // Stopping at 2099 keeps out 2100, which IsCalendarDay takes for a leap year but DayOfWeek does
  // not.
  return year >= 1980 && year <= 2099 && IsCalendarDay(year, month, day);
}

bool SetDateOverride(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return false;
  gOverride = true;
  gDate.year = static_cast<uint16_t>(year);
  gDate.month = static_cast<uint8_t>(month);
  gDate.day = static_cast<uint8_t>(day);
  gDate.dayOfWeek = DayOfWeek(year, month, day);
  return true;
}

void ClearDateOverride() { gOverride = false; }

DosDate GetDate() {
  if (gOverride) return gDate;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DosDate d;
  d.year = static_cast<uint16_t>(local.tm_year + 1900);
  d.month = static_cast<uint8_t>(local.tm_mon + 1);
  d.day = static_cast<uint8_t>(local.tm_mday);
  d.dayOfWeek = static_cast<uint8_t>(local.tm_wday);
  return d;
}

void Delay(uint32_t milliseconds) {
  CheckTermination();
  const FrontEnd* fe = CurrentFrontEnd();
  if (fe && fe->delay) {
    fe->delay(milliseconds);
  } else {
    timespec ts{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal can cut the sleep short; nanosleep then leaves the remaining time in ts, and the
    // loop sleeps on for just that.
    while (nanosleep(&ts, &ts) != 0) {
    }
  }
  CheckTermination();
}
