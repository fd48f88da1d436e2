// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/amounts/today.h"

#include "platform/clock.h"

namespace {

// Until ReadToday sets this, the three parts below hold 0, which is no date.
bool dateKnown = false;
uint16_t todayYear = 0;
uint8_t todayMonth = 0;
uint8_t todayDay = 0;

void EnsureDate() {
  if (!dateKnown) ReadToday();
}

}  // namespace

// All three parts come from one GetDate result, so midnight cannot mix two days.
void ReadToday() {
  const DosDate date = GetDate();
  todayYear = date.year;
  todayMonth = date.month;
  todayDay = date.day;
  dateKnown = true;
}

uint16_t TodayYear() {
  EnsureDate();
  return todayYear;
}

uint8_t TodayMonth() {
  EnsureDate();
  return todayMonth;
}

uint8_t TodayDay() {
  EnsureDate();
  return todayDay;
}
