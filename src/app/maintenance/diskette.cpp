// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/maintenance/diskette.h"

#include "core/store/books_lock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/keyboard_buffer.h"
#include "screen/last_key.h"
#include "screen/message_box.h"

char DisketteDrive() { return CurrentDrive() == 'A' ? 'B' : 'A'; }

std::string DrivePrefix(char drive) { return std::string(1, drive) + ":"; }

WholeKey ReadWholeKey() {
  WholeKey k;
  k.code = ReadKey();
  if (k.code == 0) {
    k.code = ReadKey();
    k.extended = true;
  }
  return k;
}

bool AskForDiskette(char drive, std::string_view prompt, std::string_view notReady,
                    uint8_t seconds, bool keepKey) {
  for (;;) {
    FlushKeyboard();
    MessageBox(10, kSingleFrame, kWaitForKey, 0, prompt);
    const WholeKey key = ReadWholeKey();
    if (keepKey) LastKey = key.code;
    if (IsEscKey(key)) return false;
    // A folder that another program holds (its books, or its own backup
    // under way) is as busy as a drive that is not ready.
    if (DiskFree(static_cast<uint8_t>(drive - 'A' + 1)) >= 0 && LockDrive(drive)) return true;
    MessageBox(10, kSingleFrame, seconds, 1, notReady);
  }
}
