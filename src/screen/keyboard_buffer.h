// SPDX-License-Identifier: GPL-3.0-or-later
// Emptying the keyboard's type-ahead buffer, and reading a key as one code.
#pragma once

#include <cstdint>

// Discards every key waiting in the BIOS keyboard buffer.
void FlushKeyboard();

// Waits for a key and gives it as one code: the character of an ordinary
// key, the scan code of an extended one.
uint8_t ReadKeyCode();
