// PLACEHOLDER until the start-up and main menu are written: delete this file
// when RunZorvik gets its real definition. Shows an empty screen that ends
// on Esc.
#include "app/shell/zorvik.h"
#include "platform/console.h"
#include "platform/keyboard.h"

int RunZorvik() {
  TextMode(2);
  ClrScr();
  for (;;) {
    uint8_t key = ReadKey();
    if (key == 27) return 0;
    if (key == 0) ReadKey();
  }
}
