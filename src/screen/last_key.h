// SPDX-License-Identifier: GPL-3.0-or-later
// LastKey: the program-wide byte holding the key that ended the last menu,
// editor or key loop. An extended key is held as its scan code, any other
// key as its character (Enter 13, Esc 27, F1..F10 59..68, Alt+F1 104,
// Alt+P 25, ...).
//
// Menus that run a chosen screen add 1 to LastKey afterwards, so that the Esc
// that closed the screen does not also close the menu.
#pragma once

#include <cstdint>

extern uint8_t LastKey;
