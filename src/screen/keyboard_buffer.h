// Emptying the keyboard's type-ahead buffer.
#pragma once

// Discards every key waiting in the BIOS keyboard buffer.
void FlushKeyboard();
