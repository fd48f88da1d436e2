// SPDX-License-Identifier: GPL-3.0-or-later
// Back to power-on state between runs of the program in one process.
#include "platform/console.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/video.h"

void ResetPlatform() {
  ResetVideo();
  ResetConsole();
  ResetKeyboard();
  ResetFiles();
  ResetPrinter();
  ResetTermination();
}
