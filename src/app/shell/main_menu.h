// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: ten items, run one at a time until the user leaves.
#pragma once

#include <cstdint>

// Runs the main menu with its key legend until Esc is confirmed by the exit
// question, and closes its windows.
void MainMenu();

// The exit question. Returns the key that decides what happens: Esc (27)
// when the user confirmed (F, f or כ), 28 after Esc (stay), otherwise the
// key as read (an extended key as its scan code, never 27).
uint8_t ExitQuestion();
