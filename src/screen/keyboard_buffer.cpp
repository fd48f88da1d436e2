#include "screen/keyboard_buffer.h"

#include <cstring>

#include "platform/video.h"

void FlushKeyboard() {
  uint8_t* bios = BiosData();
  bios[0x1A] = bios[0x1C];  // head := tail: nothing waits any more
  std::memset(bios + 0x1E, 0, 0x3D - 0x1E + 1);
}
