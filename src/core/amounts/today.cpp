#include "core/amounts/today.h"

#include "platform/clock.h"

namespace {

bool dateKnown = false;
uint16_t todayYear = 0;
uint8_t todayMonth = 0;
uint8_t todayDay = 0;

void EnsureDate() {
  if (!dateKnown) ReadToday();
}

}  // namespace

void ReadToday() {
  const DosDate date = GetDate();
  SetToday(date.year, date.month, date.day);
}

void SetToday(uint16_t year, uint8_t month, uint8_t day) {
  todayYear = year;
  todayMonth = month;
  todayDay = day;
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
