// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/keyboard_buffer.h"

#include <cstring>

#include "platform/keyboard.h"
#include "platform/video.h"

void FlushKeyboard() {
  uint8_t* bios = BiosData();
  bios[0x1A] = bios[0x1C];  // head := tail: nothing waits any more
  std::memset(bios + 0x1E, 0, 0x3D - 0x1E + 1);
}

uint8_t ReadKeyCode() {
  const uint8_t c = ReadKey();
  return c == 0 ? ReadKey() : c;
}
