// SPDX-License-Identifier: GPL-3.0-or-later
// The diskette drive of backup, restore and the system diskette, and the
// prompt that asks for a diskette until the drive is ready.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bios_keys.h"

// B when the current drive is A, otherwise A.
char DisketteDrive();

// The drive letter followed by a colon, the prefix of a file on that drive.
std::string DrivePrefix(char drive);

// One key, an extended key taken whole (its scan code in `code`).
struct WholeKey {
  uint8_t code = 0;
  bool extended = false;
};
WholeKey ReadWholeKey();
inline bool IsEscKey(WholeKey k) { return !k.extended && k.code == kKeyEsc; }

// Asks for a diskette in `drive`: empties the keyboard buffer, shows
// `prompt` (row 10, single frame) until a key is pressed and reads that key
// (into LastKey when keepKey). Esc gives up: returns false. When the
// drive's free space cannot be read the drive is not ready: `notReady` is
// shown for `seconds` with a beep and the prompt comes back; so it is when
// another program holds the drive's folder (LockDrive). Returns true when
// the drive is ready; the drive is then locked for this program until the
// caller's UnlockDrive(drive).
bool AskForDiskette(char drive, std::string_view prompt, std::string_view notReady,
                    uint8_t seconds, bool keepKey);
